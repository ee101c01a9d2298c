#pragma once

#include <QString>
#include <memory>

struct sqlite3;

// One open SQLCipher handle, closed with its owner.
class EngineHandle
{
public:
    explicit EngineHandle(sqlite3* db);
    ~EngineHandle();
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    // Null once the handle is closed.
    sqlite3* db() const { return m_db; }
    // Folds the log into the database file and closes the handle; every Connection that still holds
    // it then acts as one that is not open.
    void close();
    // Set once the file has shown that it is the herd database.
    void markVerified() { m_verified = true; }

private:
    sqlite3* m_db;
    bool m_verified = false;
};

enum class MissingFile { Refuse, Create };

// A handle of its own on the SQLCipher file at `path`, keyed with the password (a null password sets
// no key) and verified by a first read, as a wrong key shows only then. Null when that fails, with
// the engine's message in `error`. A missing file is refused, or created empty with Create.
std::unique_ptr<EngineHandle> openKeyedFile(const QString& path, const QString& password, MissingFile missing,
                                            QString* error);

// The handle of an existing database file opened with the password and verified by a first read,
// with the program's SQL functions registered. Null when the file is missing or the password does
// not open it; `error` then holds the engine's message. Never creates a file. Deriving the key costs
// tens of milliseconds, so the handles are kept per (file, password) for the whole process and
// shared by every Connection that opens the same file with the same password.
std::shared_ptr<EngineHandle> acquireEngineHandle(const QString& path, const QString& password, QString* error);

// Closes the cached handles that no Connection holds any longer.
void releaseIdleEngineHandles();

// Closes every engine handle of the process, in use or not, each after folding the log into its
// database file (wal_checkpoint(TRUNCATE)), so that the file alone holds every stored change.
void closeAllEngineHandles();

// How long a save waits for another process's write lock before it gives up.
inline constexpr int engineBusyTimeoutMs = 3000;
