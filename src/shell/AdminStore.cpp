/*
 * Checks and sets the sign-in password in table admin through Recordset over the shared
 * connection. checkPassword compares the typed text against every row, while setPassword writes
 * only row 1 inside a Transaction and commits only after the update succeeded.
 */
#include "shell/AdminStore.h"

#include "db/Recordset.h"
#include "db/Transaction.h"
#include "platform/PasswordHash.h"

std::optional<bool> AdminStore::checkPassword(const QString& typed)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("admin")))
        return std::nullopt;
    // The column's position is looked up once and reused for each row as the cursor moves.
    const int column = recordset.fieldPosition(QStringLiteral("adminpass"));
    // The loop runs recordCount times, advancing after each compare; the first match returns true,
    // and a table with no rows gives false.
    for (int i = 0, n = recordset.recordCount(); i < n; ++i, recordset.moveNext()) {
        if (passwordMatches(typed, recordset.readTextField(column)))
            return true;
    }
    return false;
}

SaveResult AdminStore::setPassword(const QString& passwordHash)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("admin where id=1")))
        return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
    if (recordset.recordCount() != 1)
        return SaveResult::refused(SaveRefusal::RecordGone);
    recordset.writeTextField(QStringLiteral("adminpass"), passwordHash);
    if (!recordset.updateRecord())
        return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
    if (!transaction.commit())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    // The id reported is 1, the only row this method writes.
    return SaveResult::stored(1);
}
