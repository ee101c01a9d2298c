#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/EngineHandle.h"
#include "db/Statement.h"

#include <sqlcipher/sqlite3.h>

Transaction::Transaction(Connection& connection) : m_connection(&connection)
{
    begin(connection.handle());
}

Transaction::Transaction(sqlite3* db) : m_db(db)
{
    begin(db);
}

void Transaction::begin(sqlite3* db)
{
    if (!db) {
        fail(QStringLiteral("no database"));
        return;
    }
    if (!sqlite3_get_autocommit(db)) {
        // A save never runs inside another; a transaction left open would swallow this one.
        fail(QStringLiteral("a transaction is already open"));
        reportEngineFailure(QStringLiteral("a transaction is already open"));
        return;
    }
    sqlite3_busy_timeout(db, engineBusyTimeoutMs);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        fail(error);
        reportEngineFailure(error + QStringLiteral(" [BEGIN IMMEDIATE]"));
        return;
    }
    // The lock is held: the statements of the save do not wait again.
    sqlite3_busy_timeout(db, 0);
    m_active = true;
}

Transaction::~Transaction()
{
    rollback();
}

sqlite3* Transaction::handle() const
{
    // A window's connection may have been closed under the save (the program's end).
    return m_connection ? m_connection->handle() : m_db;
}

void Transaction::fail(const QString& error)
{
    m_errorMessage = error;
    if (m_connection)
        m_connection->noteEngineError(error);
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    sqlite3* db = handle();
    if (!db) {
        m_active = false;
        return false;
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        fail(error);
        reportEngineFailure(error + QStringLiteral(" [COMMIT]"));
        finish("ROLLBACK");
        return false;
    }
    finish(nullptr);
    return true;
}

void Transaction::rollback()
{
    if (m_active)
        finish("ROLLBACK");
}

void Transaction::finish(const char* sql)
{
    m_active = false;
    sqlite3* db = handle();
    if (!db)
        return;
    // A failed statement may already have ended the transaction; a rollback then has nothing to do.
    if (sql && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, engineBusyTimeoutMs);
}
