#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Connection;
struct sqlite3_stmt;

// The rows a recordset read, kept compactly: per row its rowid, one 8-byte value and one 4-byte
// type-and-length word per cell, and the texts in a pool, so that reading thousands of rows costs a
// few allocations, not one per value, and a million rows fit in a few hundred megabytes. The memory
// comes in blocks of one size that are never moved or grown: a read never copies what it already
// holds, and the blocks a store lets go of serve the next read without the system handing out (and
// clearing) fresh pages again.
class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore& other);
    RowStore& operator=(const RowStore& other);
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;
    ~RowStore() = default;

    void reset(int columnCount);
    // Frees the blocks kept for the next read, beyond the first `keep` of them, and hands the heap's free
    // pages back to the system; called when a window whose reads needed many rows closes. A window keeps
    // what others kept before it let go of its rows: reserveSize() then, releaseReserve(that) after.
    static void releaseReserve(std::size_t keep = 0);
    static std::size_t reserveSize();
    int rowCount() const { return m_rowCount; }
    // Copies the statement's current row (its column 0 the rowid, its columns 1.. the cells) as a
    // new row or over an existing one.
    void appendRow(sqlite3_stmt* stmt);
    void replaceRow(int row, sqlite3_stmt* stmt);
    // NULL as an invalid QVariant, integers as qint64, reals as double, texts as QString.
    QVariant value(int row, int column) const;

    qint64 rowid(int row) const { return *rowStart(row); }
    // The engine's type of a cell (SQLITE_INTEGER .. SQLITE_BLOB), 0 for NULL or no such cell.
    int type(int row, int column) const;
    qint64 integer(int row, int column) const { return rowStart(row)[1 + column]; }
    double real(int row, int column) const;
    // The bytes of a text or blob cell.
    QByteArrayView bytes(int row, int column) const;

private:
    // A block of memory; blocks of the common size go back to a shared reserve when dropped.
    class Block
    {
    public:
        explicit Block(qsizetype size);
        Block(Block&& other) noexcept : m_data(std::exchange(other.m_data, nullptr)), m_size(other.m_size) {}
        Block& operator=(Block&& other) noexcept
        {
            std::swap(m_data, other.m_data);
            std::swap(m_size, other.m_size);
            return *this;
        }
        ~Block();
        char* data() const { return m_data; }
        qsizetype size() const { return m_size; }

    private:
        char* m_data;
        qsizetype m_size;
    };

    bool holds(int row, int column) const
    {
        return row >= 0 && row < m_rowCount && column >= 0 && column < m_columnCount;
    }
    // A row is its rowid, the values of its cells, then one byte per cell: the engine's type in the
    // low 3 bits; a text or blob of up to 8 bytes is kept in the value itself, flagged by bit 3,
    // with its length in the high 4 bits.
    qsizetype rowBytes() const { return qsizetype(m_columnCount + 1) * 8 + (qsizetype(m_columnCount) + 7) / 8 * 8; }
    qint64* rowStart(int row) const
    {
        return reinterpret_cast<qint64*>(m_cellBlocks[row / m_rowsPerBlock].data() +
                                         (row % m_rowsPerBlock) * rowBytes());
    }
    quint8* typesStart(int row) const { return reinterpret_cast<quint8*>(rowStart(row) + 1 + m_columnCount); }
    // Room for `size` bytes of text in the pool; `at` gets their place as stored in a cell.
    char* poolSpace(qsizetype size, qint64* at);
    void copyRow(int row, sqlite3_stmt* stmt);

    int m_columnCount = 0;
    int m_rowCount = 0;
    int m_rowsPerBlock = 1;
    std::vector<Block> m_cellBlocks;
    // Texts and blobs longer than 8 bytes; a cell holds the block number, the offset and the length
    // (see pooledText). A text too large for a block gets a block of its own.
    std::vector<Block> m_poolBlocks;
    qsizetype m_poolUsed = 0; // in the last pool block
};

// While one lives, the recordset reads of this thread tell it how many rows they have read so far, every
// few thousand rows and once at their end, so that a window can show that a long read goes on without the
// engine layer showing anything. Scopes nest; a read tells every live scope, the innermost first.
class ReadProgress
{
public:
    explicit ReadProgress(std::function<void(qint64 rowsRead)> report);
    ~ReadProgress();
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    // Called by the reads.
    static void report(qint64 rowsRead);

private:
    std::function<void(qint64)> m_report;
    ReadProgress* m_outer;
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
    qint64 rowid(int row) const { return m_rows.rowid(row); }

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

    // The engine's message for the last operation of this recordset that failed (what stderr got
    // too); "" once one has succeeded since. A store hands it back with the save it refused.
    const QString& errorMessage() const { return m_errorMessage; }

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
    // A failure the engine already wrote to stderr.
    void noteFailure(const QString& message);
    void succeed();

    Connection* m_connection = nullptr;
    bool m_open = false;
    QString m_table;
    std::shared_ptr<RecordRows> m_rows; // null when not open
    int m_current = 0;
    bool m_adding = false;
    QHash<QString, QVariant> m_pendingWrites;
    QString m_errorMessage;
};
