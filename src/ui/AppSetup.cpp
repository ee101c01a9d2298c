#include "ui/AppSetup.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QHash>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

namespace {
// Enter (or the keypad's Enter) on a focused push button presses it, as Space does: the user who
// tabbed to "确定添加" expects Enter to add.
class EnterPressesButton : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        // Qt's own dialogs press their default button on Enter already.
        if (!button || !button->isEnabled() || qobject_cast<QDialog*>(button->window()))
            return false;
        button->click();
        return true;
    }
};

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
    static auto* enterPresses = new EnterPressesButton;
    qApp->installEventFilter(enterPresses);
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
