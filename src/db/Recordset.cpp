#include "db/Recordset.h"

#include "db/Connection.h"
#include "db/SqlDialect.h"
#include "db/Statement.h"
#include "platform/Text.h"

#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

namespace {

QString quoted(const QString& identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString columnKey(const QString& column)
{
    return column.toCaseFolded();
}

} // namespace

void RowStore::reset(int columnCount)
{
    m_columnCount = columnCount;
    m_cells.clear();
    m_pool.clear();
}

void RowStore::copyRow(Cell* cells, sqlite3_stmt* stmt)
{
    for (int c = 0; c < m_columnCount; ++c) {
        Cell& cell = cells[c];
        cell.type = sqlite3_column_type(stmt, c + 1);
        cell.length = 0;
        cell.integer = 0;
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_column_int64(stmt, c + 1);
            break;
        case SQLITE_FLOAT:
            cell.real = sqlite3_column_double(stmt, c + 1);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes = cell.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, c + 1))
                                                         : sqlite3_column_blob(stmt, c + 1);
            cell.length = sqlite3_column_bytes(stmt, c + 1);
            cell.offset = m_pool.size();
            m_pool.append(static_cast<const char*>(bytes), cell.length);
            break;
        }
        default:
            cell.type = 0;
        }
    }
}

void RowStore::appendRow(sqlite3_stmt* stmt)
{
    const qsizetype first = m_cells.size();
    m_cells.resize(first + m_columnCount);
    copyRow(m_cells.data() + first, stmt);
}

void RowStore::replaceRow(int row, sqlite3_stmt* stmt)
{
    // The old texts stay in the pool unused; a recordset lives only as long as its window's work.
    copyRow(m_cells.data() + qsizetype(row) * m_columnCount, stmt);
}

QVariant RowStore::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columnCount)
        return QVariant();
    const Cell& cell = m_cells.at(qsizetype(row) * m_columnCount + column);
    switch (cell.type) {
    case SQLITE_INTEGER:
        return QVariant(cell.integer);
    case SQLITE_FLOAT:
        return QVariant(cell.real);
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(m_pool.constData() + cell.offset, cell.length));
    case SQLITE_BLOB:
        return QVariant(QByteArray(m_pool.constData() + cell.offset, cell.length));
    default:
        return QVariant();
    }
}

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

bool Recordset::openRecordset(const QString& source, int, const QVariantList& params)
{
    closeRecordset();
    if (!m_connection || !m_connection->isOpen())
        return false;
    const QString translated = translateSql(source).trimmed();
    Statement select(m_connection->handle(), QStringLiteral("SELECT rowid, * FROM ") + translated);
    if (!select.bind(params)) {
        m_connection->setLastError(select.errorMessage());
        return false;
    }
    const int count = select.columnCount();
    m_columns.clear();
    m_exactIndex.clear();
    m_columnIndex.clear();
    m_dateColumns.clear();
    for (int c = 1; c < count; ++c) {
        const QString name = select.columnName(c);
        const QString type = select.columnDeclaredType(c).toUpper();
        m_columns.append(name);
        m_exactIndex.insert(name, c - 1);
        m_columnIndex.insert(columnKey(name), c - 1);
        m_dateColumns.append(type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")));
    }
    m_rows.reset(count - 1);
    m_rowids.clear();
    while (select.step()) {
        m_rowids.append(sqlite3_column_int64(select.handle(), 0));
        m_rows.appendRow(select.handle());
    }
    if (select.failed()) {
        m_connection->setLastError(select.errorMessage());
        closeRecordset();
        return false;
    }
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
    m_columns.clear();
    m_exactIndex.clear();
    m_columnIndex.clear();
    m_dateColumns.clear();
    m_rowids.clear();
    m_rows.reset(0);
    m_current = 0;
    m_adding = false;
    m_pendingWrites.clear();
}

int Recordset::recordCount() const
{
    return m_open ? m_rows.rowCount() : 0;
}

bool Recordset::atEnd() const
{
    return !m_open || m_current >= m_rows.rowCount();
}

void Recordset::moveNext()
{
    if (!m_open)
        return;
    // Changes not stored by updateRecord are dropped.
    m_adding = false;
    m_pendingWrites.clear();
    if (m_current < m_rows.rowCount())
        ++m_current;
}

int Recordset::columnIndex(const QString& column) const
{
    if (const auto exact = m_exactIndex.constFind(column); exact != m_exactIndex.constEnd())
        return exact.value();
    const auto found = m_columnIndex.constFind(columnKey(column));
    return found == m_columnIndex.constEnd() ? -1 : found.value();
}

QString Recordset::columnName(const QString& column) const
{
    const int index = columnIndex(column);
    return index < 0 ? column : m_columns.at(index);
}

QVariant Recordset::currentValue(const QString& column) const
{
    if (!m_open)
        return QVariant();
    const int index = columnIndex(column);
    if (!m_pendingWrites.isEmpty()) {
        const QString name = index < 0 ? column : m_columns.at(index);
        if (const auto pending = m_pendingWrites.constFind(name); pending != m_pendingWrites.constEnd())
            return pending.value();
    }
    if (m_adding || atEnd() || index < 0)
        return QVariant();
    return m_rows.value(m_current, index);
}

bool Recordset::isDateColumn(const QString& column) const
{
    const int index = columnIndex(column);
    return index >= 0 && m_dateColumns.at(index);
}

QString Recordset::readTextField(const QString& column) const
{
    const QVariant value = currentValue(column);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
        return toText(value.toLongLong());
    case QMetaType::Double:
        return toText(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (isDateColumn(column)) {
            const QDateTime date = fromStorageText(text);
            if (date.isValid())
                return toText(date);
        }
        return text;
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return QString();
    }
}

double Recordset::readRealField(const QString& column) const
{
    const QVariant value = currentValue(column);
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

int Recordset::readIntegerField(const QString& column) const
{
    return truncateToInt(readRealField(column));
}

QDateTime Recordset::readDateTimeField(const QString& column) const
{
    const QVariant value = currentValue(column);
    if (value.metaType().id() != QMetaType::QString)
        return QDateTime();
    return fromStorageText(value.toString());
}

bool Recordset::hasRowToWrite() const
{
    return m_open && m_connection && m_connection->isOpen() && (m_adding || !atEnd());
}

void Recordset::writeField(const QString& column, const QVariant& value)
{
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
    writeField(column, value.isValid() ? QVariant(toStorageText(value)) : QVariant());
}

void Recordset::addNewRecord()
{
    if (!m_open || !m_connection || !m_connection->isOpen())
        return;
    m_adding = true;
    m_pendingWrites.clear();
}

bool Recordset::updateRecord()
{
    if (!hasRowToWrite())
        return false;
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
        m_connection->setLastError(insert.errorMessage());
        return false;
    }
    const qint64 rowid = sqlite3_last_insert_rowid(m_connection->handle());
    if (!readRow(rowid, -1))
        return false;
    m_rowids.append(rowid);
    m_current = m_rows.rowCount() - 1;
    succeed();
    return true;
}

bool Recordset::updateCurrentRow()
{
    if (m_pendingWrites.isEmpty())
        return false;
    QStringList assignments;
    QVariantList values;
    for (auto it = m_pendingWrites.constBegin(); it != m_pendingWrites.constEnd(); ++it) {
        assignments.append(quoted(it.key()) + QStringLiteral("=?"));
        values.append(it.value());
    }
    const qint64 rowid = m_rowids.at(m_current);
    values.append(rowid);
    Statement update(
        m_connection->handle(),
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(quotedTable(), assignments.join(QLatin1Char(','))));
    if (!update.bind(values) || !update.run()) {
        m_connection->setLastError(update.errorMessage());
        return false;
    }
    if (sqlite3_changes(m_connection->handle()) != 1) {
        // The row was deleted since the recordset read it: nothing was stored.
        m_connection->setLastError(QStringLiteral("the row is no longer in the table"));
        return false;
    }
    readRow(rowid, m_current);
    succeed();
    return true;
}

// Reads a stored row back over row `row` of the recordset, or as a new last row when it is -1.
bool Recordset::readRow(qint64 rowid, int row)
{
    Statement select(m_connection->handle(),
                     QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid=?").arg(quotedTable()));
    if (!select.bind({rowid}) || !select.step()) {
        if (select.failed())
            m_connection->setLastError(select.errorMessage());
        else
            fail(QStringLiteral("the stored row could not be read back"));
        return false;
    }
    if (row < 0)
        m_rows.appendRow(select.handle());
    else
        m_rows.replaceRow(row, select.handle());
    return true;
}

QString Recordset::quotedTable() const
{
    return quoted(m_table);
}

void Recordset::fail(const QString& message)
{
    reportEngineFailure(message);
    if (m_connection)
        m_connection->setLastError(message);
}

void Recordset::succeed()
{
    if (m_connection)
        m_connection->setLastError(QString());
}
