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
    QStringList columns;
    QHash<QString, int> index;
    QHash<QString, QString> types;
    for (int c = 1; c < count; ++c) {
        const QString name = select.columnName(c);
        columns.append(name);
        index.insert(columnKey(name), c - 1);
        types.insert(columnKey(name), select.columnDeclaredType(c));
    }
    QVector<qint64> rowids;
    QVector<QVector<QVariant>> rows;
    while (select.step()) {
        rowids.append(select.value(0).toLongLong());
        QVector<QVariant> row;
        row.reserve(count - 1);
        for (int c = 1; c < count; ++c)
            row.append(select.value(c));
        rows.append(row);
    }
    if (select.failed()) {
        m_connection->setLastError(select.errorMessage());
        return false;
    }
    m_table = translated.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    m_columns = columns;
    m_columnIndex = index;
    m_declaredTypes = types;
    m_rowids = rowids;
    m_rows = rows;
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
    m_columnIndex.clear();
    m_declaredTypes.clear();
    m_rowids.clear();
    m_rows.clear();
    m_current = 0;
    m_adding = false;
    m_pendingWrites.clear();
}

int Recordset::recordCount() const
{
    return m_open ? int(m_rows.size()) : 0;
}

bool Recordset::atEnd() const
{
    return !m_open || m_current >= m_rows.size();
}

void Recordset::moveNext()
{
    if (!m_open)
        return;
    // Changes not stored by updateRecord are dropped.
    m_adding = false;
    m_pendingWrites.clear();
    if (m_current < m_rows.size())
        ++m_current;
}

QString Recordset::columnName(const QString& column) const
{
    const auto found = m_columnIndex.constFind(columnKey(column));
    return found == m_columnIndex.constEnd() ? column : m_columns.at(found.value());
}

QVariant Recordset::currentValue(const QString& column) const
{
    if (!m_open)
        return QVariant();
    const QString name = columnName(column);
    if (const auto pending = m_pendingWrites.constFind(name); pending != m_pendingWrites.constEnd())
        return pending.value();
    if (m_adding || atEnd())
        return QVariant();
    const auto found = m_columnIndex.constFind(columnKey(column));
    if (found == m_columnIndex.constEnd())
        return QVariant();
    return m_rows.at(m_current).at(found.value());
}

bool Recordset::isDateColumn(const QString& column) const
{
    const QString type = m_declaredTypes.value(columnKey(column)).toUpper();
    return type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME"));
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
    QVector<QVariant> row;
    if (!readRow(rowid, &row))
        return false;
    m_rowids.append(rowid);
    m_rows.append(row);
    m_current = int(m_rows.size()) - 1;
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
    QVector<QVariant> row;
    if (readRow(rowid, &row))
        m_rows[m_current] = row;
    succeed();
    return true;
}

bool Recordset::readRow(qint64 rowid, QVector<QVariant>* row)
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
    row->clear();
    for (int c = 1; c < select.columnCount(); ++c)
        row->append(select.value(c));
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
