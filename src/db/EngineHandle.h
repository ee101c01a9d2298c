#pragma once

#include <QString>
#include <memory>

struct sqlite3;

// One open, keyed SQLCipher handle with the program's SQL functions registered. Deriving the key
// costs tens of milliseconds, so the handles are kept per (file, password) for the whole process and
// shared by every Connection that opens the same file with the same password.
class EngineHandle
{
public:
    explicit EngineHandle(sqlite3* db);
    ~EngineHandle();
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    sqlite3* db() const { return m_db; }

private:
    sqlite3* m_db;
};

// The handle of an existing database file opened with the password and verified by a first read.
// Null when the file is missing or the password does not open it; `error` then holds the engine's
// message. Never creates a file.
std::shared_ptr<EngineHandle> acquireEngineHandle(const QString& path, const QString& password, QString* error);

// Closes the cached handles that no Connection holds any longer.
void releaseIdleEngineHandles();
