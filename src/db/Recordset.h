#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Connection;
struct sqlite3_stmt;

// The rows a recordset read, kept compactly: one cell per value in one array, and the texts in
// one UTF-8 pool, so that reading thousands of rows costs a few allocations, not one per value.
class RowStore
{
public:
    void reset(int columnCount);
    int rowCount() const { return m_columnCount ? int(m_cells.size() / m_columnCount) : 0; }
    // Copies the statement's current row (its columns 1.., column 0 being the rowid) as a new row
    // or over an existing one.
    void appendRow(sqlite3_stmt* stmt);
    void replaceRow(int row, sqlite3_stmt* stmt);
    // NULL as an invalid QVariant, integers as qint64, reals as double, texts as QString.
    QVariant value(int row, int column) const;

private:
    struct Cell
    {
        int type = 0; // the engine's column type; 0 for NULL
        int length = 0;
        union {
            qint64 integer;
            double real;
            qint64 offset;
        };
    };
    void copyRow(Cell* cells, sqlite3_stmt* stmt);

    int m_columnCount = 0;
    QVector<Cell> m_cells;
    QByteArray m_pool;
};

// A window's recordset: the rows that "SELECT * FROM <source>" selects, read when it opens, with a
// current row and buffered field writes. Every operation on a recordset that is not open does
// nothing; reads without a current row give "", 0 or the zero (invalid) date-time.
class Recordset
{
public:
    Recordset() = default;

    // Drops whatever the recordset held; the text is ignored.
    void resetRecordset(const QString& = QString());
    void attachConnection(Connection& connection);

    // `source` is a table name followed by a where and/or order by clause; kind 2 is the table
    // command. Values the user typed go in `params`, bound to the "?" of the clause.
    // Opening a recordset that is still open drops what it held. True when the rows were read.
    bool openRecordset(const QString& source, int kind = 2, const QVariantList& params = {});
    bool isOpen() const { return m_open; }
    void closeRecordset();

    // The exact number of rows selected; 0 when not open.
    int recordCount() const;
    // True when there is no current row (past the last one, or nothing selected).
    bool atEnd() const;
    void moveNext();

    QString readTextField(const QString& column) const;
    int readIntegerField(const QString& column) const;
    double readRealField(const QString& column) const;
    QDateTime readDateTimeField(const QString& column) const; // invalid when unset

    void writeTextField(const QString& column, const QString& value);
    void writeIntegerField(const QString& column, int value);
    void writeRealField(const QString& column, double value);
    void writeDateTimeField(const QString& column, const QDateTime& value); // invalid stores no date

    // Starts a new row; updateRecord stores it (or the changed current row) at once.
    void addNewRecord();
    // True when the row was stored; false (and a line on stderr) otherwise, or when there was
    // nothing to store.
    bool updateRecord();

private:
    QVariant currentValue(const QString& column) const;
    bool isDateColumn(const QString& column) const;
    // The table's own spelling of a column name (names match without regard to letter case).
    QString columnName(const QString& column) const;
    bool hasRowToWrite() const;
    void writeField(const QString& column, const QVariant& value);
    bool insertNewRow();
    bool updateCurrentRow();
    bool readRow(qint64 rowid, int row);
    int columnIndex(const QString& column) const;
    QString quotedTable() const;
    void fail(const QString& message);
    void succeed();

    Connection* m_connection = nullptr;
    bool m_open = false;
    QString m_table;
    QStringList m_columns;            // as the table declares them, rowid excluded
    QHash<QString, int> m_exactIndex; // by the names as written
    QHash<QString, int> m_columnIndex; // by case-folded names
    QVector<bool> m_dateColumns;
    QVector<qint64> m_rowids;
    RowStore m_rows;
    int m_current = 0;
    bool m_adding = false;
    QHash<QString, QVariant> m_pendingWrites;
};
