#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class Connection;
struct sqlite3_stmt;

// The rows a recordset read, kept compactly: one 8-byte value and one 4-byte type-and-length word
// per cell, and the texts in one UTF-8 pool, so that reading thousands of rows costs a few
// allocations, not one per value, and a million rows fit in a few hundred megabytes.
class RowStore
{
public:
    void reset(int columnCount);
    int rowCount() const { return m_columnCount ? int(m_meta.size() / m_columnCount) : 0; }
    // Copies the statement's current row (its columns 1.., column 0 being the rowid) as a new row
    // or over an existing one.
    void appendRow(sqlite3_stmt* stmt);
    void replaceRow(int row, sqlite3_stmt* stmt);
    // NULL as an invalid QVariant, integers as qint64, reals as double, texts as QString.
    QVariant value(int row, int column) const;

    // The engine's type of a cell (SQLITE_INTEGER .. SQLITE_BLOB), 0 for NULL or no such cell.
    int type(int row, int column) const;
    qint64 integer(int row, int column) const { return m_values.at(cellIndex(row, column)); }
    double real(int row, int column) const;
    // The bytes of a text or blob cell.
    QByteArrayView bytes(int row, int column) const;

private:
    qsizetype cellIndex(int row, int column) const { return qsizetype(row) * m_columnCount + column; }
    bool holds(int row, int column) const
    {
        return row >= 0 && row < rowCount() && column >= 0 && column < m_columnCount;
    }
    void copyRow(qsizetype first, sqlite3_stmt* stmt);

    int m_columnCount = 0;
    // An integer, the bits of a real, or the pool offset of a text or blob.
    QVector<qint64> m_values;
    // The type in the low 3 bits, the byte length above them; a length too long for that is
    // written in front of the bytes in the pool.
    QVector<quint32> m_meta;
    QByteArray m_pool;
};

// What a recordset read when it opened: the columns as the table declares them, and the rows with
// their rowids. The field reads of the recordset are these reads on its current row; a list that
// shows the rows may keep them (they are shared, not copied) and read any row by column position.
class RecordRows
{
public:
    int rowCount() const { return m_rows.rowCount(); }
    int columnCount() const { return int(m_columns.size()); }
    // The position of a column (names match without regard to letter case), -1 for none. Resolve
    // it once, then read by position.
    int position(const QString& column) const;
    QString columnName(int position) const { return m_columns.value(position); }
    bool isDateColumn(int position) const { return m_dateColumns.value(position); }
    qint64 rowid(int row) const { return m_rowids.at(row); }

    // The reads of a field: a text (a date column as toText gives a date-time), a whole number
    // (truncated toward zero), a real, a date-time (invalid when unset). A row or position out of
    // range reads as "", 0 or the invalid date-time.
    QString text(int row, int position) const;
    int integer(int row, int position) const;
    double real(int row, int position) const;
    QDateTime dateTime(int row, int position) const;
    // The same reads on a value a recordset holds for a write not yet stored.
    static QString text(const QVariant& value, bool dateColumn);
    static double real(const QVariant& value);
    static QDateTime dateTime(const QVariant& value);

private:
    friend class Recordset;
    QStringList m_columns;             // as the table declares them, rowid excluded
    QHash<QString, int> m_exactIndex;  // by the names as written
    QHash<QString, int> m_columnIndex; // by case-folded names
    QVector<bool> m_dateColumns;
    QVector<qint64> m_rowids;
    RowStore m_rows;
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

    // `source` is a table name followed by a where and/or order by clause. Values the user typed go
    // in `params`, bound to the "?" of the clause.
    // Opening a recordset that is still open drops what it held. True when the rows were read.
    bool openRecordset(const QString& source, const QVariantList& params = {});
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

    // The position of a column, -1 when the recordset is not open or has no such column; the reads
    // by position skip the look-up by name, for loops over many rows.
    int fieldPosition(const QString& column) const;
    QString readTextField(int position) const;
    int readIntegerField(int position) const;
    double readRealField(int position) const;
    QDateTime readDateTimeField(int position) const;

    // The rows read, shared: they stay as they are for whoever keeps them, whatever the recordset
    // does next. Null when not open.
    std::shared_ptr<const RecordRows> rows() const;
    // The number of the current row (recordCount() past the last one).
    int currentRow() const { return m_current; }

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
    // The value of a write not yet stored for the column, or null.
    const QVariant* pendingValue(int position, const QString& column) const;
    bool readsStoredRow() const;
    // The table's own spelling of a column name (names match without regard to letter case).
    QString columnName(const QString& column) const;
    bool hasRowToWrite() const;
    void writeField(const QString& column, const QVariant& value);
    bool insertNewRow();
    bool updateCurrentRow();
    bool readRow(qint64 rowid, int row);
    RecordRows& writableRows();
    QString quotedTable() const;
    void fail(const QString& message);
    void succeed();

    Connection* m_connection = nullptr;
    bool m_open = false;
    QString m_table;
    std::shared_ptr<RecordRows> m_rows; // null when not open
    int m_current = 0;
    bool m_adding = false;
    QHash<QString, QVariant> m_pendingWrites;
};
