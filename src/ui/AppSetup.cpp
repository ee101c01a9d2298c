#include "ui/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    translator = candidate;
    return true;
}
