#pragma once

#include <QString>

class Connection;
struct sqlite3;

// One save of the user's as one transaction: begun with BEGIN IMMEDIATE, so that the write lock is
// taken before anything is read for the save and a check made inside it still holds at the commit;
// rolled back when it goes out of scope without commit(). Waiting for another process's lock is
// bounded once, at the begin; inside the transaction nothing waits again.
class Transaction
{
public:
    // A save on a window's connection; failures become the connection's last error (a database
    // another process held for the whole wait reads "database is locked").
    explicit Transaction(Connection& connection);
    // A save on an engine handle of its own (the print-settings record file); nothing when db is null.
    explicit Transaction(sqlite3* db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True while the transaction is open: it began and is neither committed nor rolled back.
    bool isActive() const { return m_active; }
    // True when everything written since the begin is stored.
    bool commit();
    void rollback();
    // Why the begin or the commit failed, as the engine said it ("database is locked" when another
    // process held the database for the whole wait); "" when neither failed.
    const QString& errorMessage() const { return m_errorMessage; }

private:
    void begin(sqlite3* db);
    sqlite3* handle() const;
    void fail(const QString& error);
    void finish(const char* sql);

    Connection* m_connection = nullptr;
    sqlite3* m_db = nullptr;
    bool m_active = false;
    QString m_errorMessage;
};
