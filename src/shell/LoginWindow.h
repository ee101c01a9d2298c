#pragma once

#include "db/Connection.h"
#include "ui/Window.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sign-in window: the password, "记住密码" and "进入".
class LoginWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    void created() override { onLoginWindowCreated(); }

    void onLoginWindowCreated();
    void onSignInClicked();
    void onRememberPasswordClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Opens the database once: after the window is first painted, or at the first sign-in.
    void openSignInDatabase();
    bool m_databasePending = false;
    // The last write of the remembered-password file failed.
    bool m_rememberFailed = false;

    QLabel* m_passwordLabel;
    QLineEdit* m_passwordEdit;
    QCheckBox* m_rememberBox;
    QPushButton* m_signInButton;
    QLabel* m_versionLabel;
    Connection m_connection;
};
