#include "shell/AdminStore.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Transaction.h"
#include "platform/PasswordHash.h"

std::optional<bool> AdminStore::checkPassword(const QString& typed)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("admin")))
        return std::nullopt;
    const int column = recordset.fieldPosition(QStringLiteral("adminpass"));
    for (int i = 0, n = recordset.recordCount(); i < n; ++i, recordset.moveNext()) {
        if (passwordMatches(typed, recordset.readTextField(column)))
            return true;
    }
    return false;
}

bool AdminStore::setPassword(const QString& passwordHash)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    if (!m_connection.executeSql(QStringLiteral("update admin set adminpass = ? where id = 1"), {passwordHash}))
        return false;
    if (m_connection.changedRows() != 1) {
        m_connection.setLastError(QStringLiteral("the database has no password row"));
        return false;
    }
    return transaction.commit();
}
