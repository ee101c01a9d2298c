#include "shell/HelpAndTools.h"

#include "platform/Settings.h"
#include "shell/Version.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"

#include <QDesktopServices>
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
    const QString lineEnd = QStringLiteral("\r\n");
    const QStringList credits = {
        QStringLiteral("软件设计：母猪管理系统开发组"),
        QStringLiteral("联系方式：") + settings().webSiteAddress,
        QStringLiteral("祝贵场六畜兴旺，生产顺利！"),
    };
    return QStringLiteral("〈") + companyName + QStringLiteral("母猪管理系统〉V" SOWFARM_VERSION) +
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
