#include "shell/AdminStore.h"

#include "db/Connection.h"
#include "db/Transaction.h"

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
