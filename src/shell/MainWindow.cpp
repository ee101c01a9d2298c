#include "shell/MainWindow.h"

#include "shell/LoginWindow.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(999, 720);
}

void MainWindow::onMainWindowCreated()
{
    destroyWindow(findWindow<LoginWindow>());
}
