#include "db/ImmediateTransaction.h"

#include "db/Statement.h"

#include <sqlcipher/sqlite3.h>

namespace {
// Some failures end the transaction in the engine already; only one still open is rolled back.
void rollBackIfOpen(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db))
        runStatement(db, QStringLiteral("ROLLBACK"));
}
} // namespace

ImmediateTransaction::ImmediateTransaction(sqlite3* db)
{
    if (db && runStatement(db, QStringLiteral("BEGIN IMMEDIATE")))
        m_db = db;
}

ImmediateTransaction::~ImmediateTransaction()
{
    if (m_db)
        rollBackIfOpen(m_db);
}

bool ImmediateTransaction::commit()
{
    if (!m_db)
        return false;
    const bool committed = runStatement(m_db, QStringLiteral("COMMIT"));
    // A commit that failed (a busy file, a full disk) may leave the transaction open.
    if (!committed)
        rollBackIfOpen(m_db);
    m_db = nullptr;
    return committed;
}
