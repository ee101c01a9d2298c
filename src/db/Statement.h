#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A text as the engine stores it (UTF-8), every character kept: a leading byte-order mark is part of
// what was typed, so two card numbers that differ only by it never read back alike.
QString engineText(const char* data, qsizetype size);

// One prepared statement on an engine handle, finalized when it goes out of scope.
// A text holding more than one statement is refused.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isPrepared() const { return m_stmt != nullptr; }
    // Binds the values to the "?" in order; their number must match.
    bool bind(const QVariantList& params);
    // True for a row; false at the end or on failure (see failed()).
    bool step();
    // Runs the statement to its end; true when it succeeded.
    bool run();
    bool failed() const { return !m_error.isEmpty(); }
    QString errorMessage() const { return m_error; }

    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclaredType(int column) const;
    // NULL as an invalid QVariant, integers as qint64, reals as double, texts as QString.
    QVariant value(int column) const;
    // For readers that copy the row themselves.
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    void fail(const QString& message);

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    QString m_error;
};

// Prepares one statement, binds the values and runs it to its end; true when it succeeded.
bool runStatement(sqlite3* db, const QString& sql, const QVariantList& params = {});

// Writes one line about an engine failure to stderr.
void reportEngineFailure(const QString& message);
