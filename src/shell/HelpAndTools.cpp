#include "shell/HelpAndTools.h"

#include "platform/Settings.h"
#include "shell/Version.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {
// Starts a command of the settings on its own, without a shell; the program neither waits for it
// nor ends it.
void runProgram(const QString& command)
{
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty())
        return;
    const QString program = words.takeFirst();
    QProcess::startDetached(program, words);
}
} // namespace

QString aboutText(const QString& companyName)
{
    // A name or an address longer than two lines of the box is cut short, so that the box with its
    // 确定 is never taller or wider than a small screen.
    const QFontMetrics metrics(QApplication::font("QLabel"));
    const auto cut = [&metrics](const QString& text) { return metrics.elidedText(text, Qt::ElideRight, 600); };
    const QString lineEnd = QStringLiteral("\r\n");
    const QStringList credits = {
        QStringLiteral("软件设计：母猪管理系统开发组"),
        QStringLiteral("联系方式：") + cut(settings().webSiteAddress),
        QStringLiteral("祝贵场六畜兴旺，生产顺利！"),
    };
    return QStringLiteral("〈") + cut(companyName) + QStringLiteral("母猪管理系统〉V" SOWFARM_VERSION) +
           lineEnd.repeated(3) + credits.join(lineEnd.repeated(2));
}

void showAbout()
{
    messageBox(aboutText(programState().companyName), MessageButtons::Ok, MessageIcon::None,
               QStringLiteral("关于本软件"));
}

void openWebSite()
{
    // An address written without "http://" opens as well.
    QDesktopServices::openUrl(QUrl::fromUserInput(settings().webSiteAddress));
}

void runCalculator()
{
    runProgram(settings().calculatorCommand);
}

void runNotepad()
{
    runProgram(settings().editorCommand);
}
