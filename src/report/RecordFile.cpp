/*
 * Keeps at most one SQLCipher record file open at a time, in one function-local static that holds
 * the handle, path, whether a key was given, the current rowid and each field's type code and
 * width. Create writes a single table whose declared column types encode the field types, and open
 * reads them back through readSchema. After open, recordFileFirst or recordFileAppendBlank must
 * set a current row before fields can be read or written. Reads and writes convert values by the
 * stored type code. Giving a plain file a password exports it to a keyed copy, swaps that in and
 * reopens it.
 */
#include "report/RecordFile.h"

#include "db/Statement.h"
#include "platform/Files.h"

#include <QFile>
#include <QHash>
#include <cmath>
#include <sqlcipher/sqlite3.h>

namespace {
// Every statement and the created table use this one table name.
const QString tableName = QStringLiteral("record");

// currentRow holds a SQLite rowid; types and widths map field names to codes and text widths,
// filled only by readSchema.
struct OpenFile
{
    sqlite3* db = nullptr;
    QString path;
    bool keyed = false;
    qint64 currentRow = 0; // 0: no current record
    QHash<QString, int> types;
    QHash<QString, int> widths;
};

// Shared by all calls; recordFileClose resets it to defaults.
OpenFile& openFile()
{
    static OpenFile file;
    return file;
}

// Embedded quotes are doubled, so a"b becomes "a""b" and cannot end the identifier early.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The declared types carry the field types, so the file describes itself.
QString declaredType(const FieldSpec& field)
{
    // An unknown code gives an empty type, so the column is declared untyped and reads back as
    // code 0. Code 10 with width 20 gives TEXT(20).
    switch (field.fieldType) {
    case 1:
        return QStringLiteral("BYTE");
    case 2:
        return QStringLiteral("SHORT");
    case 3:
        return QStringLiteral("INTEGER");
    case 4:
        return QStringLiteral("LONG");
    case 5:
        return QStringLiteral("DECIMAL");
    case 6:
        return QStringLiteral("DOUBLE");
    case 7:
        return QStringLiteral("LOGICAL");
    case 8:
        return QStringLiteral("DATETIME");
    case 10:
        return QStringLiteral("TEXT(%1)").arg(field.fieldWidth);
    case 11:
        return QStringLiteral("BLOB");
    case 12:
        return QStringLiteral("MEMO");
    default:
        return QString();
    }
}

// Reverses declaredType: "TEXT(20)" yields type 10 and width 20 from the characters between
// "TEXT(" and the last character. Any other name not in the table yields type 0 and width 0.
void typeFromDeclaration(const QString& declared, int& type, int& width)
{
    static const QHash<QString, int> codes{
        {"BYTE", 1},   {"SHORT", 2},   {"INTEGER", 3},  {"LONG", 4},  {"DECIMAL", 5},
        {"DOUBLE", 6}, {"LOGICAL", 7}, {"DATETIME", 8}, {"BLOB", 11}, {"MEMO", 12},
    };
    width = 0;
    if (declared.startsWith(QStringLiteral("TEXT("))) {
        type = 10;
        width = declared.mid(5, declared.size() - 6).toInt();
        return;
    }
    type = codes.value(declared, 0);
}

bool execute(sqlite3* db, const QString& sql)
{
    Statement statement(db, sql);
    return statement.isPrepared() && statement.run();
}

bool readSchema(OpenFile& file)
{
    file.types.clear();
    file.widths.clear();
    Statement info(file.db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(tableName)));
    if (!info.isPrepared())
        return false;
    while (info.step()) {
        int type = 0;
        int width = 0;
        typeFromDeclaration(info.value(2).toString(), type, width);
        file.types.insert(info.value(1).toString(), type);
        file.widths.insert(info.value(1).toString(), width);
    }
    return !info.failed() && !file.types.isEmpty();
}

sqlite3* openHandle(const QString& path, const QString& password)
{
    sqlite3* db = nullptr;
    const QByteArray utf8 = path.toUtf8();
    // SQLITE_OPEN_CREATE is needed for the export that keys a plain file; the caller has checked
    // that the file exists.
    if (sqlite3_open_v2(utf8.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // A null password opens unkeyed; an empty but non-null one is still passed to sqlite3_key.
    if (!password.isNull()) {
        const QByteArray key = password.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
    }
    // A wrong key shows only at the first read.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}
} // namespace

bool recordFileCreate(const QString& fileName, const QVector<FieldSpec>& fields)
{
    // An existing file is never overwritten, and CREATE TABLE needs at least one column.
    if (fileExists(fileName) || fields.isEmpty())
        return false;
    sqlite3* db = nullptr;
    const QByteArray utf8 = fileName.toUtf8();
    if (sqlite3_open_v2(utf8.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        QFile::remove(fileName);
        return false;
    }
    // trimmed drops the trailing space left when declaredType is empty.
    QStringList columns;
    for (const FieldSpec& field : fields)
        columns.append((quoted(field.fieldName) + QLatin1Char(' ') + declaredType(field)).trimmed());
    const bool created =
        execute(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(tableName), columns.join(QStringLiteral(", "))));
    sqlite3_close(db);
    // Runs whether or not the table was created, before any removal.
    restrictToOwner(fileName);
    if (!created)
        QFile::remove(fileName);
    return created;
}

int recordFileOpen(const QString& fileName, const QString& password)
{
    // A failed open therefore leaves no file open, not the previous one.
    recordFileClose();
    if (!fileExists(fileName))
        return 0;
    OpenFile& file = openFile();
    file.db = openHandle(fileName, password);
    if (!file.db)
        return 0;
    file.path = fileName;
    // Decides whether recordFileSetPassword can rekey in place or must export.
    file.keyed = !password.isNull();
    if (!readSchema(file)) {
        recordFileClose();
        return 0;
    }
    return 1;
}

bool recordFileSetPassword(const QString& password)
{
    OpenFile& file = openFile();
    if (!file.db)
        return false;
    const QByteArray key = password.toUtf8();
    if (file.keyed)
        return sqlite3_rekey(file.db, key.constData(), int(key.size())) == SQLITE_OK;
    // A plain file cannot be rekeyed in place: export it into a keyed copy and put that in its place.
    const QString path = file.path;
    // For report.dat the copy is report.dat.keyed; a leftover copy is removed first.
    const QString copy = path + QStringLiteral(".keyed");
    QFile::remove(copy);
    bool exported = false;
    {
        // The statement must be finalized before the handle closes.
        Statement attach(file.db, QStringLiteral("ATTACH DATABASE ? AS keyed KEY ?"));
        exported = attach.bind({copy, password}) && attach.run();
    }
    exported = exported && execute(file.db, QStringLiteral("SELECT sqlcipher_export('keyed')")) &&
               execute(file.db, QStringLiteral("DETACH DATABASE keyed"));
    // Closing resets the state, so the current row is kept here and restored after reopening.
    const qint64 current = file.currentRow;
    recordFileClose();
    if (exported)
        exported = QFile::remove(path) && QFile::rename(copy, path) && restrictToOwner(path);
    QFile::remove(copy);
    // Uses the new password only after a successful swap, otherwise none; a failed reopen makes
    // the result false.
    if (recordFileOpen(path, exported ? password : QString()) != 1)
        return false;
    openFile().currentRow = current;
    return exported;
}

bool recordFileIntact()
{
    OpenFile& file = openFile();
    if (!file.db)
        return false;
    // Reads every page: a damaged one fails the check or the read itself.
    Statement check(file.db, QStringLiteral("PRAGMA quick_check"));
    // A sound file gives exactly one row reading "ok"; any other text or a second row fails the
    // check.
    return check.isPrepared() && check.step() && check.value(0).toString() == QStringLiteral("ok") && !check.step() &&
           !check.failed();
}

bool recordFileFirst()
{
    OpenFile& file = openFile();
    // Cleared before the checks, so a failed call leaves no current record.
    file.currentRow = 0;
    if (!file.db)
        return false;
    Statement first(file.db, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(quoted(tableName)));
    if (first.isPrepared() && first.step())
        file.currentRow = first.value(0).toLongLong();
    // Rowids that SQLite assigns start at 1, so 0 can mean no record.
    return file.currentRow != 0;
}

bool recordFileAppendBlank()
{
    OpenFile& file = openFile();
    if (!file.db || !execute(file.db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(tableName))))
        return false;
    // The new row's rowid becomes the current record.
    file.currentRow = sqlite3_last_insert_rowid(file.db);
    return true;
}

QVariant recordFileReadField(const QString& fieldName)
{
    OpenFile& file = openFile();
    // A name not read from the schema never reaches the SQL.
    if (!file.db || file.currentRow == 0 || !file.types.contains(fieldName))
        return QVariant();
    Statement read(file.db,
                   QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(quoted(fieldName), quoted(tableName)));
    if (!read.bind({file.currentRow}) || !read.step())
        return QVariant();
    const QVariant value = read.value(0);
    // A NULL numeric cell reads as 0 and a NULL logical as false; a stored 2.7 reads as 2 and -2.7
    // as -2.
    switch (file.types.value(fieldName)) {
    case 1:
    case 2:
    case 3:
    case 4:
        // A real from another writer is truncated toward zero.
        if (value.typeId() == QMetaType::Double)
            return QVariant(qint64(std::trunc(value.toDouble())));
        return value.isValid() ? QVariant(value.toLongLong()) : QVariant(qint64(0));
    case 5:
    case 6:
        return value.isValid() ? QVariant(value.toDouble()) : QVariant(0.0);
    case 7:
        return QVariant(value.toLongLong() != 0);
    case 10:
    case 12:
        return QVariant(value.toString());
    default:
        return value;
    }
}

bool recordFileWriteField(const QString& fieldName, const QVariant& value)
{
    OpenFile& file = openFile();
    if (!file.db || file.currentRow == 0 || !file.types.contains(fieldName))
        return false;
    QVariant stored = value;
    const int type = file.types.value(fieldName);
    // Integer codes store toLongLong and logicals 0 or 1; decimal, double, date-time, blob and
    // memo values are stored as passed.
    if (type == 7)
        stored = qint64(value.toBool() ? 1 : 0);
    else if (type >= 1 && type <= 4)
        stored = value.toLongLong();
    else if (type == 10) {
        QString text = value.toString();
        // Width 0 means no limit; with width 5, "abcdefg" is stored as "abcde". The length counts
        // UTF-16 units.
        if (const int width = file.widths.value(fieldName); width > 0 && text.size() > width)
            text.truncate(width);
        stored = text;
    }
    Statement write(file.db,
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quoted(tableName), quoted(fieldName)));
    return write.bind({stored, file.currentRow}) && write.run();
}

void recordFileClose()
{
    OpenFile& file = openFile();
    if (file.db)
        sqlite3_close(file.db);
    // Resetting clears path, key flag, current row and schema as well as the handle.
    file = OpenFile();
}

bool recordFileIsOpen()
{
    return openFile().db != nullptr;
}
