#pragma once

struct sqlite3;

// A write transaction on an engine handle, begun with BEGIN IMMEDIATE so that it holds the write lock
// from its first statement. What is written while it stands is stored by commit() all at once; when
// the guard goes out of scope without a commit, everything it covered is rolled back.
class ImmediateTransaction
{
public:
    explicit ImmediateTransaction(sqlite3* db);
    ~ImmediateTransaction();
    ImmediateTransaction(const ImmediateTransaction&) = delete;
    ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;

    // False when it could not begin (no handle, another transaction open, the file locked).
    bool isActive() const { return m_db != nullptr; }
    // True when everything written since the beginning is stored; on failure it is rolled back.
    bool commit();

private:
    sqlite3* m_db = nullptr;
};
