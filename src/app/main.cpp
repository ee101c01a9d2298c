#include "db/Connection.h"
#include "platform/Files.h"
#include "platform/TerminationSignals.h"
#include "shell/LoginWindow.h"
#include "shell/ProgramIcon.h"
#include "ui/AppSetup.h"
#include "ui/ProgramState.h"
#include "ui/Window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    setUpFileSafety();
    prepareProcessLocale();
    QApplication app(argc, argv);
    endEventLoopOnTerminationSignals();
    setUpApplicationLook();
    // Every window of the program carries its icon in its frame.
    QApplication::setWindowIcon(programIcon());
    resetProgramState();
    loadWindow<LoginWindow>(WindowMode::Modeless);
    const int result = app.exec();
    // However the program ends (menu, window close, tray, logout or another termination signal), the
    // database file alone then holds everything: a plain copy of it is a whole backup.
    Connection::closeAllConnections();
    return result;
}
