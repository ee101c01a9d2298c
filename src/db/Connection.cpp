/*
 * Wraps one shared engine handle that acquireEngineHandle gives out per file and password,
 * remembering the path and password it was opened with. Every other method checks isOpen first and
 * does nothing, or gives null or 0, when the connection is not open. A failure stores the engine's
 * message in m_engineError and a success clears it.
 */
#include "db/Connection.h"

#include "db/EngineHandle.h"
#include "db/SqlDialect.h"
#include "db/Statement.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <sqlcipher/sqlite3.h>

Connection::Connection() = default;
Connection::~Connection() = default;

bool Connection::openConnection(const QString& path, const QString& password)
{
    // Reopening with the same path and password keeps the handle and only clears the last error.
    if (isOpen() && path == m_path && password == m_password) {
        m_engineError.clear();
        return true;
    }
    // The old handle, path and password are dropped first, so a failed open leaves the connection
    // not open.
    m_engine.reset();
    m_path.clear();
    m_password.clear();
    QString error;
    m_engine = acquireEngineHandle(path, password, &error);
    if (!m_engine) {
        noteEngineError(error);
        reportEngineFailure(error + QStringLiteral(" [") + path + QLatin1Char(']'));
        return false;
    }
    m_path = path;
    m_password = password;
    m_engineError.clear();
    return true;
}

bool Connection::openHerdDatabase()
{
    return openConnection(databaseFilePath(), settings().databasePassword);
}

bool Connection::isOpen() const
{
    // A kept handle whose database was closed by closeAllConnections has a null db, so it counts
    // as not open.
    return m_engine != nullptr && m_engine->db() != nullptr;
}

bool Connection::executeSql(const QString& statement, const QVariantList& params)
{
    if (!isOpen())
        return false;
    // The statement is first turned from the windows' dialect into the engine's, then bound and
    // run.
    Statement sql(m_engine->db(), translateSql(statement));
    if (sql.bind(params) && sql.run()) {
        m_engineError.clear();
        return true;
    }
    noteEngineError(sql.errorMessage());
    return false;
}

QString Connection::engineError() const
{
    return m_engineError;
}

sqlite3* Connection::handle() const
{
    return isOpen() ? m_engine->db() : nullptr;
}

void Connection::releaseCachedPages()
{
    if (isOpen())
        sqlite3_db_release_memory(m_engine->db());
}

qint64 Connection::lastInsertRowId() const
{
    return isOpen() ? qint64(sqlite3_last_insert_rowid(m_engine->db())) : 0;
}

int Connection::changedRows() const
{
    return isOpen() ? sqlite3_changes(m_engine->db()) : 0;
}

void Connection::closeAllConnections()
{
    closeAllEngineHandles();
}

void Connection::dropIdleEngineHandles()
{
    releaseIdleEngineHandles();
}

void Connection::noteEngineError(const QString& message)
{
    m_engineError = message;
}
