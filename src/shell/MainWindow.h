#pragma once

#include "ui/Window.h"

#include <QMainWindow>

// The window the user works in once signed in.
class MainWindow : public QMainWindow, public LoadableWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    void created() override { onMainWindowCreated(); }
    void onMainWindowCreated();
};
