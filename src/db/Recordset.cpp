/*
 * Reads the rows of a SELECT into a compact in-memory store, lets a caller walk them and read
 * typed fields, and writes changes back one row at a time. openRecordset runs "SELECT rowid, *
 * FROM" on the Connection's handle, records each column's name, case-folded key and whether its
 * declared type looks like a date in a shared RecordRows, and copies each stepped row into its
 * RowStore while telling every open ReadProgress scope how far it has got. RowStore packs one
 * fixed-width cell per column into 256 KiB blocks, keeps texts of up to eight bytes inside the
 * cell and longer ones in a pool of blocks, and hands full-size blocks to a process-wide reserve
 * for the next read. Field writes wait as pending values keyed by column name, and reads see them
 * before stored values; updateRecord turns them into one INSERT or UPDATE and reads the stored row
 * back, first copying the rows when someone else still shares them.
 */
#include "db/Recordset.h"

#include "db/Connection.h"
#include "db/SqlDialect.h"
#include "db/Statement.h"
#include "platform/Text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <sqlcipher/sqlite3.h>

namespace {

// Doubles each double quote and wraps the whole in double quotes, so a"b becomes "a""b", a name
// the engine reads as an identifier and never as SQL.
QString quoted(const QString& identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Case-folded so that a lookup ignores case: "Weight" and "WEIGHT" give the same key.
QString columnKey(const QString& column)
{
    return column.toCaseFolded();
}

// A few milliseconds of reading between two reports.
constexpr int reportEveryRows = 4096;
// The most recently begun ReadProgress that has not yet ended; each scope links to the one it
// replaced, so together they form a stack.
ReadProgress* innermostProgress = nullptr;

} // namespace

namespace {
// The low three bits of a cell's type byte hold the engine's type code; NULL and any other type
// are stored as 0.
constexpr quint8 typeMask = 0x7;
// Set when a text's or blob's bytes sit in the cell itself rather than in the pool.
constexpr quint8 inlineFlag = 0x8;
// An inline length sits in the high four bits of the type byte; the largest, 8, gives 8 << 4 =
// 128, which still fits in the byte.
constexpr int inlineLengthShift = 4;
// A pooled text's cell: the block number in the high 24 bits, the offset in the block in the next
// 18 bits (blocks are 256 KiB), the length in the low 22 bits. A length this large or larger is
// written in front of the bytes, in a block of their own.
constexpr int offsetBits = 18;
// 22 length bits, 18 offset bits and 24 block bits make up the 64 bits of one cell.
constexpr int lengthBits = 22;
// 4,194,303: a length field holding exactly this value means the true length is stored in the
// eight bytes in front of the data.
constexpr qint64 longLength = (qint64(1) << lengthBits) - 1;

// The common size of a row store's blocks, and how many dropped blocks are kept for the next read:
// enough for a ledger of some hundred thousand rows, little next to what such a ledger holds.
constexpr qsizetype blockSize = qsizetype(1) << offsetBits;
// At most 160 blocks of 256 KiB, 40 MiB in all, wait in the reserve.
constexpr std::size_t reserveBlocks = 160;

// The blocks handed back by destroyed stores, taken again by the next store that needs a full-size
// block.
std::vector<char*>& reserve()
{
    // Never destroyed: rows that outlive static objects may still hand their blocks back, and the kept
    // blocks stay reachable until the process ends.
    static auto* blocks = new std::vector<char*>;
    return *blocks;
}
} // namespace

// Makes itself the innermost scope and keeps the one it replaced in m_outer, so scopes must end in
// the reverse of the order they began.
ReadProgress::ReadProgress(std::function<void(qint64)> report)
    : m_report(std::move(report)), m_outer(std::exchange(innermostProgress, this))
{
}

ReadProgress::~ReadProgress()
{
    // Puts the outer scope back in place, so its callbacks are the ones a later report reaches.
    innermostProgress = m_outer;
}

// Every open scope hears of the same count, innermost first; with no scope open nothing is called.
void ReadProgress::report(qint64 rowsRead)
{
    for (ReadProgress* scope = innermostProgress; scope; scope = scope->m_outer)
        scope->m_report(rowsRead);
}

std::size_t RowStore::reserveSize()
{
    return reserve().size();
}

// Frees every reserved block beyond the first `keep`; a `keep` at or above the reserve's size
// frees none and only trims the heap.
void RowStore::releaseReserve(std::size_t keep)
{
    std::vector<char*> released;
    std::vector<char*>& blocks = reserve();
    if (keep < blocks.size()) {
        // The blocks are taken out of the reserve before any is freed, so it never lists a block
        // that is already freed.
        released.assign(blocks.begin() + qsizetype(keep), blocks.end());
        blocks.resize(keep);
    }
    for (char* block : released)
        std::free(block);
#ifdef __GLIBC__
    // Blocks of this size come from the heap once the allocator has seen some freed: without a trim the
    // process keeps their pages.
    malloc_trim(0);
#endif
}

// Only a block of exactly blockSize may come from the reserve; any other size, and a full-size one
// when the reserve is empty, comes from malloc. The bytes are not cleared.
RowStore::Block::Block(qsizetype size) : m_data(nullptr), m_size(size)
{
    if (size == blockSize) {
        if (!reserve().empty()) {
            m_data = reserve().back();
            reserve().pop_back();
        }
    }
    if (!m_data)
        m_data = static_cast<char*>(std::malloc(std::size_t(size)));
    // A failed allocation throws, like new would, rather than leaving a block with no memory.
    if (!m_data)
        throw std::bad_alloc();
}

RowStore::Block::~Block()
{
    // A block whose pointer is null owns no memory.
    if (!m_data)
        return;
    // A full-size block goes back to the reserve until it holds reserveBlocks; any other is freed.
    if (m_size == blockSize) {
        if (reserve().size() < reserveBlocks) {
            reserve().push_back(m_data);
            return;
        }
    }
    std::free(m_data);
}

// Copies every block byte for byte in the same order, so the block numbers and offsets held in
// pooled cells still point at the same texts in the copy.
RowStore::RowStore(const RowStore& other)
    : m_columnCount(other.m_columnCount), m_rowCount(other.m_rowCount), m_rowsPerBlock(other.m_rowsPerBlock),
      m_poolUsed(other.m_poolUsed)
{
    const auto copyBlocks = [](const std::vector<Block>& from, std::vector<Block>& to) {
        to.reserve(from.size());
        for (const Block& block : from) {
            to.emplace_back(block.size());
            std::memcpy(to.back().data(), block.data(), std::size_t(block.size()));
        }
    };
    copyBlocks(other.m_cellBlocks, m_cellBlocks);
    copyBlocks(other.m_poolBlocks, m_poolBlocks);
}

RowStore& RowStore::operator=(const RowStore& other)
{
    // Assigning a store to itself leaves it unchanged.
    if (this != &other)
        *this = RowStore(other);
    return *this;
}

void RowStore::reset(int columnCount)
{
    m_columnCount = columnCount;
    m_rowCount = 0;
    // At least one row per block, even when a single row is wider than a block.
    m_rowsPerBlock = int(std::max<qsizetype>(1, blockSize / rowBytes()));
    m_cellBlocks.clear();
    m_poolBlocks.clear();
    m_poolUsed = 0;
}

// Returns room for `size` bytes in the pool and writes their block number and offset into *at,
// leaving the length bits zero for the caller. Example: 100 bytes at offset 1,000 of block 2 give
// at = (2 << 40) | (1000 << 22).
char* RowStore::poolSpace(qsizetype size, qint64* at)
{
    // Example: a text of 300 KiB gets a block of exactly that size at offset 0; m_poolUsed then
    // equals its size, so the next text of any length opens a new block.
    if (size > blockSize) {
        // A block of its own; the texts after it start a new block.
        m_poolBlocks.emplace_back(size);
        m_poolUsed = size;
        *at = qint64(m_poolBlocks.size() - 1) << (offsetBits + lengthBits);
        return m_poolBlocks.back().data();
    }
    // A text that would run past the end of the current block starts a new one; the tail of the
    // old block stays unused.
    if (m_poolBlocks.empty() || m_poolUsed + size > m_poolBlocks.back().size()) {
        m_poolBlocks.emplace_back(blockSize);
        m_poolUsed = 0;
    }
    *at = (qint64(m_poolBlocks.size() - 1) << (offsetBits + lengthBits)) | (qint64(m_poolUsed) << lengthBits);
    char* space = m_poolBlocks.back().data() + m_poolUsed;
    m_poolUsed += size;
    return space;
}

// Column 0 of the statement is the rowid and goes to values[0]; column c + 1 fills cell c. Reals
// are stored as their bit pattern, and NULL or any other type as type 0 with value 0.
void RowStore::copyRow(int row, sqlite3_stmt* stmt)
{
    qint64* values = rowStart(row);
    quint8* types = typesStart(row);
    values[0] = sqlite3_column_int64(stmt, 0);
    for (int c = 0; c < m_columnCount; ++c) {
        int type = sqlite3_column_type(stmt, c + 1);
        qint64 value = 0;
        quint8 flags = 0;
        switch (type) {
        case SQLITE_INTEGER:
            value = sqlite3_column_int64(stmt, c + 1);
            break;
        case SQLITE_FLOAT: {
            const double real = sqlite3_column_double(stmt, c + 1);
            std::memcpy(&value, &real, sizeof value);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, c + 1))
                                                   : sqlite3_column_blob(stmt, c + 1);
            // The byte count is taken after the pointer, so it is the length of the form that
            // pointer returned.
            const qint64 size = sqlite3_column_bytes(stmt, c + 1);
            // Example: "abc" is three bytes, so the type byte becomes 3 | 0x8 | (3 << 4) = 0x3B
            // and the bytes are copied into the cell itself.
            if (size <= qint64(sizeof value)) {
                flags = quint8(inlineFlag | (size << inlineLengthShift));
                if (size > 0)
                    std::memcpy(&value, data, std::size_t(size));
            } else if (size >= longLength) {
                char* space = poolSpace(qsizetype(sizeof size + size), &value);
                value |= longLength;
                std::memcpy(space, &size, sizeof size);
                std::memcpy(space + sizeof size, data, std::size_t(size));
            } else {
                std::memcpy(poolSpace(size, &value), data, std::size_t(size));
                value |= size;
            }
            break;
        }
        default:
            type = 0;
        }
        values[1 + c] = value;
        types[c] = quint8(type) | flags;
    }
}

// A new cell block is added when the row index passes the blocks held: with 1,000 rows per block,
// row 1,000 starts block 1.
void RowStore::appendRow(sqlite3_stmt* stmt)
{
    const int row = m_rowCount;
    if (row / m_rowsPerBlock >= int(m_cellBlocks.size()))
        m_cellBlocks.emplace_back(blockSize);
    ++m_rowCount;
    copyRow(row, stmt);
}

void RowStore::replaceRow(int row, sqlite3_stmt* stmt)
{
    // The old texts stay in the pool unused; a recordset lives only as long as its window's work.
    copyRow(row, stmt);
}

int RowStore::type(int row, int column) const
{
    // Type 0 when holds() says the row or column is not in the store.
    return holds(row, column) ? int(typesStart(row)[column] & typeMask) : 0;
}

// Reads back the bit pattern copyRow stored; only a SQLITE_FLOAT cell gives a real number.
double RowStore::real(int row, int column) const
{
    double value;
    const qint64 bits = integer(row, column);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An inline value is a view into the cell itself; a pooled one is found from its block number (the
// top 24 bits), its offset (the next 18) and its length (the low 22).
QByteArrayView RowStore::bytes(int row, int column) const
{
    const quint8 flags = typesStart(row)[column];
    const qint64* cell = rowStart(row) + 1 + column;
    if (flags & inlineFlag)
        return QByteArrayView(reinterpret_cast<const char*>(cell), flags >> inlineLengthShift);
    const quint64 at = quint64(*cell);
    const char* data = m_poolBlocks[std::size_t(at >> (offsetBits + lengthBits))].data() +
                       ((at >> lengthBits) & ((quint64(1) << offsetBits) - 1));
    qint64 length = qint64(at & quint64(longLength));
    // A length equal to longLength is a marker: the true length is the eight bytes at the start of
    // the data, which come just before the text.
    if (length == longLength) {
        std::memcpy(&length, data, sizeof length);
        data += sizeof length;
    }
    return QByteArrayView(data, length);
}

QVariant RowStore::value(int row, int column) const
{
    // NULL and unknown types give an invalid QVariant.
    switch (type(row, column)) {
    case SQLITE_INTEGER:
        return QVariant(integer(row, column));
    case SQLITE_FLOAT:
        return QVariant(real(row, column));
    case SQLITE_TEXT: {
        const QByteArrayView text = bytes(row, column);
        return QVariant(engineText(text.data(), text.size()));
    }
    case SQLITE_BLOB:
        return QVariant(bytes(row, column).toByteArray());
    default:
        return QVariant();
    }
}

// An exact match of the name wins; otherwise the case-folded one, and -1 when neither is known.
// When two columns share a key, the one inserted later is the one found.
int RecordRows::position(const QString& column) const
{
    if (const auto exact = m_exactIndex.constFind(column); exact != m_exactIndex.constEnd())
        return exact.value();
    const auto found = m_columnIndex.constFind(columnKey(column));
    return found == m_columnIndex.constEnd() ? -1 : found.value();
}

QString RecordRows::text(int row, int position) const
{
    switch (m_rows.type(row, position)) {
    case SQLITE_INTEGER:
        return toText(m_rows.integer(row, position));
    case SQLITE_FLOAT:
        return toText(m_rows.real(row, position));
    case SQLITE_TEXT: {
        const QByteArrayView bytes = m_rows.bytes(row, position);
        const QString text = engineText(bytes.data(), bytes.size());
        // A date column's stored text is parsed and shown in the display form; text that does not
        // parse is shown as it is.
        if (m_dateColumns.at(position)) {
            const QDateTime date = fromStorageText(text);
            if (date.isValid())
                return toText(date);
        }
        return text;
    }
    case SQLITE_BLOB: {
        const QByteArrayView bytes = m_rows.bytes(row, position);
        return engineText(bytes.data(), bytes.size());
    }
    default:
        return QString();
    }
}

// Text is parsed as a number; a blob or NULL gives 0.
double RecordRows::real(int row, int position) const
{
    switch (m_rows.type(row, position)) {
    case SQLITE_INTEGER:
        return double(m_rows.integer(row, position));
    case SQLITE_FLOAT:
        return m_rows.real(row, position);
    case SQLITE_TEXT: {
        const QByteArrayView bytes = m_rows.bytes(row, position);
        return textToNumber(QString::fromUtf8(bytes.data(), bytes.size()));
    }
    default:
        return 0.0;
    }
}

// Goes through real(), so an integer is taken from text and real cells as well.
int RecordRows::integer(int row, int position) const
{
    return truncateToInt(real(row, position));
}

QDateTime RecordRows::dateTime(int row, int position) const
{
    if (m_rows.type(row, position) != SQLITE_TEXT)
        return QDateTime();
    const QByteArrayView bytes = m_rows.bytes(row, position);
    return fromStorageText(QString::fromUtf8(bytes.data(), bytes.size()));
}

// Gives a value that is written but not yet stored the same text form the stored value would have.
QString RecordRows::text(const QVariant& value, bool dateColumn)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        return toText(value.toLongLong());
    case QMetaType::Double:
        return toText(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (dateColumn) {
            const QDateTime date = fromStorageText(text);
            if (date.isValid())
                return toText(date);
        }
        return text;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return engineText(bytes.constData(), bytes.size());
    }
    default:
        return QString();
    }
}

double RecordRows::real(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return textToNumber(value.toString());
    default:
        return 0.0;
    }
}

QDateTime RecordRows::dateTime(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return QDateTime();
    return fromStorageText(value.toString());
}

// The argument is not read; the recordset is closed and loses its connection.
void Recordset::resetRecordset(const QString&)
{
    closeRecordset();
    m_connection = nullptr;
}

void Recordset::attachConnection(Connection& connection)
{
    closeRecordset();
    m_connection = &connection;
}

// `source` is what follows FROM: "animals WHERE herd = ?" runs as SELECT rowid, * FROM animals
// WHERE herd = ?, and the first word, animals, becomes the table that updates write to.
bool Recordset::openRecordset(const QString& source, const QVariantList& params)
{
    // Any earlier rows are dropped first, so a failed open leaves the recordset closed.
    closeRecordset();
    if (!m_connection || !m_connection->isOpen()) {
        m_errorMessage = QStringLiteral("the database is not open");
        return false;
    }
    const QString translated = translateSql(source).trimmed();
    Statement select(m_connection->handle(), QStringLiteral("SELECT rowid, * FROM ") + translated);
    if (!select.bind(params)) {
        noteFailure(select.errorMessage());
        return false;
    }
    const int count = select.columnCount();
    auto rows = std::make_shared<RecordRows>();
    // Column 0 is the rowid and gets no name; the first real column is position 0.
    for (int c = 1; c < count; ++c) {
        const QString name = select.columnName(c);
        const QString type = select.columnDeclaredType(c).toUpper();
        rows->m_columns.append(name);
        rows->m_exactIndex.insert(name, c - 1);
        rows->m_columnIndex.insert(columnKey(name), c - 1);
        // A declared type such as DATETIME or TIMESTAMP marks a date column.
        rows->m_dateColumns.append(type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")));
    }
    rows->m_rows.reset(count - 1);
    while (select.step()) {
        rows->m_rows.appendRow(select.handle());
        // reportEveryRows is a power of two, so the mask is zero on rows 4,096, 8,192 and so on.
        if ((rows->m_rows.rowCount() & (reportEveryRows - 1)) == 0)
            ReadProgress::report(rows->m_rows.rowCount());
    }
    // The final count is always reported, 0 for an empty result.
    ReadProgress::report(rows->m_rows.rowCount());
    if (select.failed()) {
        noteFailure(select.errorMessage());
        return false;
    }
    // The rows are installed only after every step has succeeded.
    m_rows = std::move(rows);
    m_table = translated.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    m_current = 0;
    m_open = true;
    succeed();
    return true;
}

void Recordset::closeRecordset()
{
    m_open = false;
    m_table.clear();
    m_rows.reset();
    m_current = 0;
    m_adding = false;
    m_pendingWrites.clear();
}

int Recordset::recordCount() const
{
    return m_open ? m_rows->rowCount() : 0;
}

bool Recordset::atEnd() const
{
    // At the end when the current row equals the count, which is also where an empty recordset
    // starts.
    return !m_open || m_current >= m_rows->rowCount();
}

void Recordset::moveNext()
{
    if (!m_open)
        return;
    // Changes not stored by updateRecord are dropped.
    m_adding = false;
    m_pendingWrites.clear();
    // Never moves past the count, so atEnd stays true once reached.
    if (m_current < m_rows->rowCount())
        ++m_current;
}

std::shared_ptr<const RecordRows> Recordset::rows() const
{
    // Shared, so a list may go on showing these rows after the recordset has changed its own.
    return m_open ? m_rows : nullptr;
}

int Recordset::fieldPosition(const QString& column) const
{
    return m_open ? m_rows->position(column) : -1;
}

QString Recordset::columnName(const QString& column) const
{
    const int position = fieldPosition(column);
    return position < 0 ? column : m_rows->columnName(position);
}

const QVariant* Recordset::pendingValue(int position, const QString& column) const
{
    if (m_pendingWrites.isEmpty())
        return nullptr;
    // Pending writes are keyed by the column's own name, or by the name as given when no column
    // has it, just as writeField keys them.
    const auto pending = m_pendingWrites.constFind(position < 0 ? column : m_rows->columnName(position));
    return pending == m_pendingWrites.constEnd() ? nullptr : &pending.value();
}

bool Recordset::readsStoredRow() const
{
    // While a new record is being added there is no stored row to read, only its pending values.
    return m_open && !m_adding && !atEnd();
}

QString Recordset::readTextField(const QString& column) const
{
    const int position = fieldPosition(column);
    // A value written but not yet stored is what a read returns.
    if (const QVariant* pending = pendingValue(position, column))
        return RecordRows::text(*pending, position >= 0 && m_rows->isDateColumn(position));
    return readsStoredRow() ? m_rows->text(m_current, position) : QString();
}

double Recordset::readRealField(const QString& column) const
{
    const int position = fieldPosition(column);
    if (const QVariant* pending = pendingValue(position, column))
        return RecordRows::real(*pending);
    return readsStoredRow() ? m_rows->real(m_current, position) : 0.0;
}

int Recordset::readIntegerField(const QString& column) const
{
    return truncateToInt(readRealField(column));
}

QDateTime Recordset::readDateTimeField(const QString& column) const
{
    const int position = fieldPosition(column);
    if (const QVariant* pending = pendingValue(position, column))
        return RecordRows::dateTime(*pending);
    return readsStoredRow() ? m_rows->dateTime(m_current, position) : QDateTime();
}

QString Recordset::readTextField(int position) const
{
    if (position < 0 || !m_open)
        return QString();
    if (const QVariant* pending = pendingValue(position, QString()))
        return RecordRows::text(*pending, m_rows->isDateColumn(position));
    return readsStoredRow() ? m_rows->text(m_current, position) : QString();
}

int Recordset::readIntegerField(int position) const
{
    return truncateToInt(readRealField(position));
}

double Recordset::readRealField(int position) const
{
    if (position < 0 || !m_open)
        return 0.0;
    if (const QVariant* pending = pendingValue(position, QString()))
        return RecordRows::real(*pending);
    return readsStoredRow() ? m_rows->real(m_current, position) : 0.0;
}

QDateTime Recordset::readDateTimeField(int position) const
{
    if (position < 0 || !m_open)
        return QDateTime();
    if (const QVariant* pending = pendingValue(position, QString()))
        return RecordRows::dateTime(*pending);
    return readsStoredRow() ? m_rows->dateTime(m_current, position) : QDateTime();
}

bool Recordset::hasRowToWrite() const
{
    // A write needs either a record being added or a current stored row.
    return m_open && m_connection && m_connection->isOpen() && (m_adding || !atEnd());
}

void Recordset::writeField(const QString& column, const QVariant& value)
{
    // A second write to the same column replaces the first.
    if (hasRowToWrite())
        m_pendingWrites.insert(columnName(column), value);
}

void Recordset::writeTextField(const QString& column, const QString& value)
{
    // A null QString would store NULL; the text written is always a text.
    writeField(column, QVariant(value.isNull() ? QStringLiteral("") : value));
}

void Recordset::writeIntegerField(const QString& column, int value)
{
    writeField(column, QVariant(qint64(value)));
}

void Recordset::writeRealField(const QString& column, double value)
{
    writeField(column, QVariant(value));
}

void Recordset::writeDateTimeField(const QString& column, const QDateTime& value)
{
    // An invalid date is written as an invalid QVariant.
    writeField(column, value.isValid() ? QVariant(toStorageText(value)) : QVariant());
}

void Recordset::addNewRecord()
{
    if (!m_open || !m_connection || !m_connection->isOpen())
        return;
    // Values pending for the current row are dropped; the new record starts with none.
    m_adding = true;
    m_pendingWrites.clear();
}

bool Recordset::updateRecord()
{
    if (!hasRowToWrite())
        return false;
    // Adding mode and the pending values are cleared whether or not the store succeeded.
    const bool stored = m_adding ? insertNewRow() : updateCurrentRow();
    m_adding = false;
    m_pendingWrites.clear();
    return stored;
}

bool Recordset::insertNewRow()
{
    QStringList names;
    QStringList placeholders;
    QVariantList values;
    // Names, placeholders and values are built in the same pass, so each value lines up with its
    // column.
    for (auto it = m_pendingWrites.constBegin(); it != m_pendingWrites.constEnd(); ++it) {
        names.append(quoted(it.key()));
        placeholders.append(QStringLiteral("?"));
        values.append(it.value());
    }
    // Only the written columns, so the database gives id and the added-at stamp.
    const QString sql =
        names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable())
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quotedTable(), names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
    Statement insert(m_connection->handle(), sql);
    if (!insert.bind(values) || !insert.run()) {
        noteFailure(insert.errorMessage());
        return false;
    }
    const qint64 rowid = sqlite3_last_insert_rowid(m_connection->handle());
    // On failure here the row is already in the table but not in the recordset.
    if (!readRow(rowid, -1))
        return false;
    // The row read back was appended last, so it becomes the current one.
    m_current = m_rows->rowCount() - 1;
    succeed();
    return true;
}

bool Recordset::updateCurrentRow()
{
    // With nothing written there is nothing to store; no statement runs.
    if (m_pendingWrites.isEmpty())
        return false;
    QStringList assignments;
    QVariantList values;
    for (auto it = m_pendingWrites.constBegin(); it != m_pendingWrites.constEnd(); ++it) {
        // Example: Name and Weight pending give "Name"=?,"Weight"=?, bound to their values and
        // then to the rowid.
        assignments.append(quoted(it.key()) + QStringLiteral("=?"));
        values.append(it.value());
    }
    const qint64 rowid = m_rows->rowid(m_current);
    values.append(rowid);
    Statement update(
        m_connection->handle(),
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quotedTable(), assignments.join(QLatin1Char(','))));
    if (!update.bind(values) || !update.run()) {
        noteFailure(update.errorMessage());
        return false;
    }
    if (sqlite3_changes(m_connection->handle()) != 1) {
        // The row was deleted since the recordset read it: nothing was stored.
        noteFailure(QStringLiteral("the row is no longer in the table"));
        return false;
    }
    readRow(rowid, m_current);
    succeed();
    return true;
}

// Reads a stored row back over row `row` of the recordset, or as a new last row when it is -1.
bool Recordset::readRow(qint64 rowid, int row)
{
    // The rowid is selected first, as in openRecordset, so the cells line up with the columns read
    // there.
    Statement select(m_connection->handle(),
                     QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid=?").arg(quotedTable()));
    if (!select.bind({rowid}) || !select.step()) {
        // No row with no engine error means the row is no longer there to read.
        if (select.failed())
            noteFailure(select.errorMessage());
        else
            fail(QStringLiteral("the stored row could not be read back"));
        return false;
    }
    // Taken before either change, so rows shared with someone else are copied first.
    RecordRows& rows = writableRows();
    if (row < 0) {
        rows.m_rows.appendRow(select.handle());
    } else {
        rows.m_rows.replaceRow(row, select.handle());
    }
    return true;
}

RecordRows& Recordset::writableRows()
{
    // Rows that a list still shows stay as they were read; the recordset goes on with its own copy.
    if (m_rows.use_count() > 1)
        m_rows = std::make_shared<RecordRows>(*m_rows);
    return *m_rows;
}

QString Recordset::quotedTable() const
{
    return quoted(m_table);
}

// Reports the message as an engine failure as well as noting it.
void Recordset::fail(const QString& message)
{
    reportEngineFailure(message);
    noteFailure(message);
}

// Keeps the message on the recordset and on its connection, without reporting it.
void Recordset::noteFailure(const QString& message)
{
    m_errorMessage = message;
    if (m_connection)
        m_connection->noteEngineError(message);
}

// Clears the message on both, so a success hides an earlier failure.
void Recordset::succeed()
{
    m_errorMessage.clear();
    if (m_connection)
        m_connection->noteEngineError(QString());
}
