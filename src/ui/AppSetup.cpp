#include "ui/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Texts of Qt's own that its Chinese translation lacks: the file dialogs' type column.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts = {
            {"Drive", QStringLiteral("驱动器")},       {"File", QStringLiteral("文件")},
            {"%1 File", QStringLiteral("%1 文件")},    {"Folder", QStringLiteral("文件夹")},
            {"File Folder", QStringLiteral("文件夹")}, {"Shortcut", QStringLiteral("快捷方式")},
            {"Alias", QStringLiteral("别名")},         {"Unknown", QStringLiteral("未知")},
        };
        return texts.value(QByteArray(sourceText));
    }
};
} // namespace

void prepareProcessLocale()
{
    // Qt writes the dates of its file dialogs in the form of the process locale's time category.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "zh_CN.UTF-8");
}

void setUpApplicationLook()
{
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    for (const QString& family :
         {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("SimSun"), QStringLiteral("SimHei")})
        QFont::insertSubstitution(family, cjk);
    // No application display name: the desktop would append it to every caption, and each window
    // and message box must show exactly its own.
    // Calendars and standard dialogs speak Chinese whatever the process locale is.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installQtTranslation();
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    QApplication::setFont(font);
}

bool installQtTranslation()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* candidate = new QTranslator(qApp);
    if (!candidate->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    QCoreApplication::installTranslator(new MissingQtTexts(qApp));
    translator = candidate;
    return true;
}
