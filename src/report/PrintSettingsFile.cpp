#include "report/PrintSettingsFile.h"

#include "db/Transaction.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {
// Full-width letters, digits and signs (and the ideographic blank) become their ASCII forms.
QString toHalfWidth(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u == 0x3000)
            c = QLatin1Char(' ');
        else if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
    }
    return result;
}

int integerField(const RecordFile& file, const QString& name)
{
    return truncateToInt(file.readField(name).toDouble());
}
} // namespace

QString printSettingsFieldList()
{
    return QStringLiteral(
        "标题 文本型 40,单位 文本型 40 ,制表人 文本型 20,备注 文本型 200,页号位置 整数型,纸张 整数型,"
        "字体大小 文本型 10,每页行数 文本型 10,增加序号 逻辑型,线条类别 整数型,纸张方向 整数型,合计及统计 整数型,"
        "默认色 逻辑型,自配色 逻辑型,自定义行 逻辑型,自定义列 逻辑型,行标 整数型,奇行 整数型,偶行 整数型,"
        "列标 整数型,奇列 整数型,偶列 整数型");
}

QString printSettingsFileName()
{
    return QStringLiteral("pv.dat");
}

QVector<FieldSpec> parseFieldList(const QString& fieldList)
{
    static const QHash<QString, int> typeCodes{
        {"字节型", 1}, {"短整数型", 2},   {"整数型", 3},  {"长整数型", 4},  {"小数型", 5},  {"双精度小数型", 6},
        {"逻辑型", 7}, {"日期时间型", 8}, {"文本型", 10}, {"字节集型", 11}, {"备注型", 12},
    };
    QVector<FieldSpec> fields;
    for (const QString& description : splitText(toHalfWidth(fieldList), QStringLiteral(","))) {
        const QStringList pieces = splitText(description, QStringLiteral(" "));
        FieldSpec field;
        field.fieldName = pieces.value(0);
        field.fieldType = typeCodes.value(pieces.value(1), 0);
        const QString width = pieces.size() == 3 ? pieces[2] : QStringLiteral("0");
        if (field.fieldType == 10)
            field.fieldWidth = truncateToInt(textToNumber(width));
        fields.append(field);
    }
    return fields;
}

bool createSettingsFile(const QString& fileName, const QString& fieldList)
{
    const QVector<FieldSpec> fields = parseFieldList(fieldList);
    if (fileExists(fileName))
        return false;
    return RecordFile::create(fileName, fields);
}

SettingsLoad readPrintSettings(PrintSettings& s)
{
    if (!fileExists(printSettingsFileName()))
        return SettingsLoad::Missing;
    // Emptied, cut short or left unkeyed by a save that never finished: nothing in it can be read.
    if (!RecordFile::looksKeyed(printSettingsFileName()))
        return SettingsLoad::Damaged;
    RecordFile file;
    if (!file.open(printSettingsFileName(), settings().printSettingsPassword))
        return SettingsLoad::Unreadable;
    if (!file.isIntact())
        return SettingsLoad::Damaged;
    // A file without its record holds nothing to restore.
    if (!file.first())
        return SettingsLoad::Missing;
    s.title = file.readField(QStringLiteral("标题")).toString();
    s.remarks = file.readField(QStringLiteral("备注")).toString();
    s.pageNumberPosition = integerField(file, QStringLiteral("页号位置"));
    s.paper = integerField(file, QStringLiteral("纸张"));
    s.fontSize = file.readField(QStringLiteral("字体大小")).toString();
    s.rowsPerPage = file.readField(QStringLiteral("每页行数")).toString();
    s.serialColumn = file.readField(QStringLiteral("增加序号")).toBool();
    s.orientation = realGreater(std::abs(file.readField(QStringLiteral("纸张方向")).toDouble()), 0.0) ? 1 : 0;
    s.defaultColors = file.readField(QStringLiteral("默认色")).toBool();
    s.presetColors = file.readField(QStringLiteral("自配色")).toBool();
    s.customRows = file.readField(QStringLiteral("自定义行")).toBool();
    s.customColumns = file.readField(QStringLiteral("自定义列")).toBool();
    s.rowHeaderColor = integerField(file, QStringLiteral("行标"));
    s.oddRowColor = integerField(file, QStringLiteral("奇行"));
    s.evenRowColor = integerField(file, QStringLiteral("偶行"));
    s.columnHeaderColor = integerField(file, QStringLiteral("列标"));
    s.oddColumnColor = integerField(file, QStringLiteral("奇列"));
    s.evenColumnColor = integerField(file, QStringLiteral("偶列"));
    return SettingsLoad::Loaded;
}

namespace {
enum class ExistingFile { Opened, Unreadable, Damaged };

// Opens the existing file. One under another password is left as it is; a damaged one holds
// nothing that could be kept.
ExistingFile openExisting(RecordFile& file, const QString& password)
{
    if (!RecordFile::looksKeyed(printSettingsFileName()))
        return ExistingFile::Damaged;
    if (!file.open(printSettingsFileName(), password))
        return ExistingFile::Unreadable;
    if (!file.isIntact()) {
        file.close();
        return ExistingFile::Damaged;
    }
    return ExistingFile::Opened;
}

// Stores the one record and its 18 options whole or not at all.
bool storeRecord(RecordFile& file, const PrintSettings& s)
{
    Transaction save(file.handle());
    if (!save.isActive() || !(file.first() || file.appendBlank()))
        return false;
    const QList<std::pair<QString, QVariant>> fields{
        {QStringLiteral("标题"), s.title},
        {QStringLiteral("备注"), s.remarks},
        {QStringLiteral("页号位置"), s.pageNumberPosition},
        {QStringLiteral("纸张"), s.paper},
        {QStringLiteral("字体大小"), s.fontSize},
        {QStringLiteral("每页行数"), s.rowsPerPage},
        {QStringLiteral("增加序号"), s.serialColumn},
        {QStringLiteral("纸张方向"), s.orientation},
        {QStringLiteral("默认色"), s.defaultColors},
        {QStringLiteral("自配色"), s.presetColors},
        {QStringLiteral("自定义行"), s.customRows},
        {QStringLiteral("自定义列"), s.customColumns},
        {QStringLiteral("行标"), s.rowHeaderColor},
        {QStringLiteral("奇行"), s.oddRowColor},
        {QStringLiteral("偶行"), s.evenRowColor},
        {QStringLiteral("列标"), s.columnHeaderColor},
        {QStringLiteral("奇列"), s.oddColumnColor},
        {QStringLiteral("偶列"), s.evenColumnColor},
    };
    for (const auto& [name, value] : fields) {
        if (!file.writeField(name, value))
            return false;
    }
    return save.commit();
}

// Makes the file anew: created, keyed and filled in a temporary beside it, and renamed into place
// only when whole, so a kill at any moment leaves the file as it was or the whole new one. The
// temporary is keyed from its first page on: no moment of the save leaves the options unkeyed.
bool makeAnew(const QString& target, const QString& password, const PrintSettings& s)
{
    const TemporaryFileClaim temporary(target);
    if (!temporary.isValid())
        return false;
    {
        RecordFile file;
        if (!RecordFile::createKeyedIn(temporary.path(), parseFieldList(printSettingsFieldList()), password) ||
            !file.open(temporary.path(), password) || !storeRecord(file, s))
            return false;
    }
    // The journal of a file that is replaced would be played back into the new one.
    QFile::remove(target + QStringLiteral("-journal"));
    return replaceFileDurably(temporary.path(), target);
}
} // namespace

bool writePrintSettings(const PrintSettings& s)
{
    const QString password = settings().printSettingsPassword;
    const QString target = QDir::currentPath() + QLatin1Char('/') + printSettingsFileName();
    removeLeftoverTemporaries(target);
    if (!fileExists(target))
        return makeAnew(target, password, s);
    RecordFile file;
    switch (openExisting(file, password)) {
    case ExistingFile::Opened:
        return storeRecord(file, s);
    case ExistingFile::Damaged:
        // Made anew, so that this save and every later one are stored.
        return makeAnew(target, password, s);
    case ExistingFile::Unreadable:
        break;
    }
    return false;
}

void deletePrintSettings()
{
    // The engine's journal goes with the file: a save cut short by a crash would otherwise be played
    // back into the next file of that name.
    if (QFile::remove(printSettingsFileName()))
        QFile::remove(printSettingsFileName() + QStringLiteral("-journal"));
}
