#pragma once

#include "db/Connection.h"
#include "ui/Window.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// "修改密码": the new sign-in password, typed twice; the old one is not asked for. Opened modal from
// the main window; goes after a successful change and stays for another try otherwise.
class ChangePasswordWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit ChangePasswordWindow(QWidget* parent = nullptr);

    void changePassword();

private:
    QLabel* m_passwordLabel;
    QLineEdit* m_passwordEdit;
    QLabel* m_confirmLabel;
    QLineEdit* m_confirmEdit;
    QPushButton* m_changeButton;
    Connection m_connection;
};

// The main window's "修改密码".
void openChangePassword();
