#include "platform/Files.h"
#include "shell/LoginWindow.h"
#include "ui/AppSetup.h"
#include "ui/ProgramState.h"
#include "ui/Window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    setUpFileSafety();
    prepareProcessLocale();
    QApplication app(argc, argv);
    setUpApplicationLook();
    resetProgramState();
    loadWindow<LoginWindow>(WindowMode::Modeless);
    return app.exec();
}
