#include "db/Connection.h"
#include "platform/Files.h"
#include "shell/LoginWindow.h"
#include "shell/ProgramIcon.h"
#include "ui/AppSetup.h"
#include "ui/ProgramEnd.h"
#include "ui/ProgramState.h"
#include "ui/Window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    setUpFileSafety();
    prepareProcessLocale();
    QApplication app(argc, argv);
    endProgramOnTerminationSignals();
    setUpApplicationLook();
    // Every window of the program carries its icon in its frame.
    QApplication::setWindowIcon(programIcon());
    resetProgramState();
    loadWindow<LoginWindow>(WindowMode::Modeless);
    const int result = app.exec();
    // However the program ends (menu, window close, tray, logout once every window has closed, Ctrl+C), the
    // database file alone then holds everything: a plain copy of it is a whole backup.
    Connection::closeAllConnections();
    return result;
}
