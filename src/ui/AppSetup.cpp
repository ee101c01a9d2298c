#include "ui/AppSetup.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

void setUpApplicationLook()
{
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    for (const QString& family : {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("SimSun"),
                                  QStringLiteral("SimHei")})
        QFont::insertSubstitution(family, cjk);
    QApplication::setApplicationDisplayName(QStringLiteral("母猪管理系统"));
    // Calendars and standard dialogs speak Chinese whatever the process locale is.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    QApplication::setFont(font);
}
