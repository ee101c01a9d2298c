#include "shell/AdminStore.h"

#include "db/Connection.h"

SaveStatus AdminStore::setPassword(const QString& passwordHash)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return beginFailure(transaction);
    if (!m_connection.executeSql(QStringLiteral("update admin set adminpass = ? where id = 1"), {passwordHash}) ||
        m_connection.changedRows() != 1)
        return SaveStatus::Failed;
    return transaction.commit() ? SaveStatus::Stored : SaveStatus::Failed;
}
