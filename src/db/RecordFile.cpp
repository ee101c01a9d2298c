#include "db/RecordFile.h"

#include "db/EngineHandle.h"
#include "db/Statement.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <sqlcipher/sqlite3.h>

namespace {
const QString tableName = QStringLiteral("record");

// The type codes of a FieldSpec.
enum FieldType : int {
    ByteField = 1,
    ShortField = 2,
    IntegerField = 3,
    LongField = 4,
    DecimalField = 5,
    DoubleField = 6,
    LogicalField = 7,
    DateTimeField = 8,
    TextField = 10,
    BytesField = 11,
    MemoField = 12,
};

bool isIntegerType(int type)
{
    return type >= ByteField && type <= LongField;
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The declared column types carry the field types, so the file describes itself; a text field
// declares its width as well, "TEXT(40)".
const QHash<int, QString>& declaredTypes()
{
    static const QHash<int, QString> types{
        {ByteField, QStringLiteral("BYTE")},       {ShortField, QStringLiteral("SHORT")},
        {IntegerField, QStringLiteral("INTEGER")}, {LongField, QStringLiteral("LONG")},
        {DecimalField, QStringLiteral("DECIMAL")}, {DoubleField, QStringLiteral("DOUBLE")},
        {LogicalField, QStringLiteral("LOGICAL")}, {DateTimeField, QStringLiteral("DATETIME")},
        {BytesField, QStringLiteral("BLOB")},      {MemoField, QStringLiteral("MEMO")},
    };
    return types;
}

QString declaredType(const FieldSpec& field)
{
    if (field.fieldType == TextField)
        return QStringLiteral("TEXT(%1)").arg(field.fieldWidth);
    return declaredTypes().value(field.fieldType);
}

void typeFromDeclaration(const QString& declared, int& type, int& width)
{
    width = 0;
    if (declared.startsWith(QStringLiteral("TEXT("))) {
        type = TextField;
        width = declared.mid(5, declared.size() - 6).toInt();
        return;
    }
    type = declaredTypes().key(declared, 0);
}

// Writes the whole of the unkeyed file into a new keyed file at `copy`. A plain file cannot be
// keyed in place: the engine takes a new key for it and reports success, and writes nothing.
bool exportKeyedCopy(const QString& path, const QString& copy, const QString& password)
{
    QString error;
    // The export creates the copy through the attach, which needs a handle that may create files.
    const std::unique_ptr<EngineHandle> engine = openKeyedFile(path, QString(), MissingFile::Create, &error);
    if (!engine) {
        reportEngineFailure(error + QStringLiteral(" [") + path + QLatin1Char(']'));
        return false;
    }
    return runStatement(engine->db(), QStringLiteral("ATTACH DATABASE ? AS keyed KEY ?"), {copy, password}) &&
           runStatement(engine->db(), QStringLiteral("SELECT sqlcipher_export('keyed')")) &&
           runStatement(engine->db(), QStringLiteral("DETACH DATABASE keyed"));
}
} // namespace

RecordFile::RecordFile() = default;
RecordFile::~RecordFile() = default;

namespace {
QString createTableStatement(const QVector<FieldSpec>& fields)
{
    QStringList columns;
    for (const FieldSpec& field : fields)
        columns.append((quoted(field.fieldName) + QLatin1Char(' ') + declaredType(field)).trimmed());
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(tableName), columns.join(QStringLiteral(", ")));
}
} // namespace

bool RecordFile::create(const QString& fileName, const QVector<FieldSpec>& fields)
{
    if (fileExists(fileName) || fields.isEmpty())
        return false;
    // The file is its owner's alone from the moment it exists, whatever the umask.
    QFile claim(fileName);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    claim.close();
    bool created = false;
    {
        QString error;
        const std::unique_ptr<EngineHandle> engine = openKeyedFile(fileName, QString(), MissingFile::Refuse, &error);
        created = engine && runStatement(engine->db(), createTableStatement(fields));
    }
    if (!created)
        QFile::remove(fileName);
    return created;
}

bool RecordFile::createKeyedIn(const QString& emptyFile, const QVector<FieldSpec>& fields, const QString& password)
{
    const QFileInfo info(emptyFile);
    if (!info.isFile() || info.size() != 0 || fields.isEmpty() || password.isNull())
        return false;
    QString error;
    const std::unique_ptr<EngineHandle> engine = openKeyedFile(emptyFile, password, MissingFile::Refuse, &error);
    if (!engine) {
        reportEngineFailure(error + QStringLiteral(" [") + emptyFile + QLatin1Char(']'));
        return false;
    }
    return runStatement(engine->db(), createTableStatement(fields));
}

bool RecordFile::looksKeyed(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A keyed file is written in the engine's pages of 1,024 bytes and begins with its random salt,
    // where a plain one has the engine's own header.
    constexpr qint64 keyedPageSize = 1024;
    const qint64 size = file.size();
    return size >= keyedPageSize && size % keyedPageSize == 0 && file.read(16) != QByteArray("SQLite format 3", 16);
}

bool RecordFile::open(const QString& fileName, const QString& password)
{
    close();
    QString error;
    m_engine = openKeyedFile(fileName, password, MissingFile::Refuse, &error);
    if (!m_engine)
        return false;
    m_path = fileName;
    m_keyed = !password.isNull();
    if (!readSchema()) {
        close();
        return false;
    }
    return true;
}

void RecordFile::close()
{
    m_engine.reset();
    m_path.clear();
    m_keyed = false;
    m_currentRow = 0;
    m_types.clear();
    m_widths.clear();
}

sqlite3* RecordFile::handle() const
{
    return m_engine ? m_engine->db() : nullptr;
}

bool RecordFile::readSchema()
{
    m_types.clear();
    m_widths.clear();
    Statement info(handle(), QStringLiteral("PRAGMA table_info(%1)").arg(quoted(tableName)));
    if (!info.isPrepared())
        return false;
    while (info.step()) {
        int type = 0;
        int width = 0;
        typeFromDeclaration(info.value(2).toString(), type, width);
        m_types.insert(info.value(1).toString(), type);
        m_widths.insert(info.value(1).toString(), width);
    }
    return !info.failed() && !m_types.isEmpty();
}

bool RecordFile::setPassword(const QString& password)
{
    if (!m_engine)
        return false;
    if (m_keyed) {
        const QByteArray key = password.toUtf8();
        return sqlite3_rekey(handle(), key.constData(), int(key.size())) == SQLITE_OK;
    }
    // The keyed copy takes the file's place; the file is then opened anew, on the same record. The
    // copy is a temporary of the program's own beside the file, so nothing of another name is touched.
    const QString path = m_path;
    const qint64 current = m_currentRow;
    close();
    bool keyed = false;
    {
        const TemporaryFileClaim copy(path);
        keyed = copy.isValid() && exportKeyedCopy(path, copy.path(), password) && replaceFileDurably(copy.path(), path);
    }
    if (!open(path, keyed ? password : QString()))
        return false;
    m_currentRow = current;
    return keyed;
}

bool RecordFile::isIntact() const
{
    if (!m_engine)
        return false;
    // Reads every page: a damaged one fails the check or the read itself.
    Statement check(handle(), QStringLiteral("PRAGMA quick_check"));
    return check.isPrepared() && check.step() && check.value(0).toString() == QStringLiteral("ok") && !check.step() &&
           !check.failed();
}

bool RecordFile::first()
{
    m_currentRow = 0;
    if (!m_engine)
        return false;
    Statement firstRow(handle(), QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(quoted(tableName)));
    if (firstRow.isPrepared() && firstRow.step())
        m_currentRow = firstRow.value(0).toLongLong();
    return m_currentRow != 0;
}

bool RecordFile::appendBlank()
{
    if (!m_engine || !runStatement(handle(), QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(tableName))))
        return false;
    m_currentRow = sqlite3_last_insert_rowid(handle());
    return true;
}

QVariant RecordFile::readField(const QString& fieldName) const
{
    if (!m_engine || m_currentRow == 0 || !m_types.contains(fieldName))
        return QVariant();
    Statement read(handle(),
                   QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted(fieldName), quoted(tableName)));
    if (!read.bind({m_currentRow}) || !read.step())
        return QVariant();
    const QVariant value = read.value(0);
    const int type = m_types.value(fieldName);
    if (isIntegerType(type)) {
        // A real from another writer is truncated toward zero.
        if (value.typeId() == QMetaType::Double)
            return QVariant(qint64(std::trunc(value.toDouble())));
        return value.isValid() ? QVariant(value.toLongLong()) : QVariant(qint64(0));
    }
    switch (type) {
    case DecimalField:
    case DoubleField:
        return value.isValid() ? QVariant(value.toDouble()) : QVariant(0.0);
    case LogicalField:
        return QVariant(value.toLongLong() != 0);
    case TextField:
    case MemoField:
        return QVariant(value.toString());
    default:
        return value;
    }
}

bool RecordFile::writeField(const QString& fieldName, const QVariant& value)
{
    if (!m_engine || m_currentRow == 0 || !m_types.contains(fieldName))
        return false;
    QVariant stored = value;
    const int type = m_types.value(fieldName);
    if (type == LogicalField) {
        stored = qint64(value.toBool() ? 1 : 0);
    } else if (isIntegerType(type)) {
        stored = value.toLongLong();
    } else if (type == TextField) {
        QString text = value.toString();
        if (const int width = m_widths.value(fieldName); width > 0 && text.size() > width)
            text.truncate(width);
        stored = text;
    }
    return runStatement(
        handle(), QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quoted(tableName), quoted(fieldName)),
        {stored, m_currentRow});
}
