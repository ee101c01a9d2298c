#pragma once

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;
class EngineHandle;

// The engine layer (this folder) is used from the GUI thread only. Its engine handles are opened
// without the engine's own locking and shared by every connection, and its caches (the kept handles,
// the recordsets' spare memory blocks) take no locks.

// A window's connection to the herd database. It never creates a file: openConnection succeeds only
// for an existing file that opens with its password. Operations on a connection that is not open
// do nothing.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // True when open; false when the file is missing or the password is wrong.
    // Opening a connection that is already open succeeds again.
    bool openConnection(const QString& path, const QString& password);
    // The herd database of the run directory, with the database password setting: what every window opens.
    bool openHerdDatabase();
    bool isOpen() const;

    // Runs one statement (the windows run DELETE and UPDATE) in the windows' dialect, committed at once.
    // A text with more than one statement is refused.
    // Values the user typed go in `params`, bound to the "?" of the statement.
    // True when the statement ran; false (and a line on stderr) otherwise.
    bool executeSql(const QString& statement, const QVariantList& params = {});

    // The engine's own message for the last operation on this connection that failed (what stderr got
    // too); "" when the last operation succeeded. A store's refusal of a save never comes here: it
    // travels back to the window in the save's SaveResult.
    QString engineError() const;
    // The statements and transactions of the engine layer record the engine's message here.
    void noteEngineError(const QString& message);

    // For the recordset and the backup: the engine handle, null when not open.
    sqlite3* handle() const;

    // The rowid of the row this connection's engine handle inserted last, 0 when none.
    qint64 lastInsertRowId() const;
    // The number of rows the last statement changed.
    int changedRows() const;
    // Frees the engine's cached pages that no statement uses, so that the next read goes to the file.
    void releaseCachedPages();

    // The engine handles are kept for the whole process, one per file and password, so that a window
    // opening the database does not derive the key again. This closes the kept handles that no open
    // Connection uses (for instance before the file is replaced, or between tests).
    static void dropIdleEngineHandles();

    // At the program's end: closes every connection of the process and folds the log into the
    // database file, so that a copy of the file alone holds everything. Connections act as not open
    // afterwards.
    static void closeAllConnections();

private:
    std::shared_ptr<EngineHandle> m_engine;
    QString m_path;
    QString m_password;
    QString m_engineError;
};
