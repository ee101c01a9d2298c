#include "shell/ChangePasswordWindow.h"

#include "platform/PasswordHash.h"
#include "shell/AdminStore.h"
#include "ui/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ChangePasswordWindow::ChangePasswordWindow(QWidget* parent)
    : QWidget(parent), m_passwordLabel(new QLabel(QStringLiteral("密  码："), this)),
      m_passwordEdit(new QLineEdit(this)), m_confirmLabel(new QLabel(QStringLiteral("确认密码："), this)),
      m_confirmEdit(new QLineEdit(this)), m_changeButton(new QPushButton(QStringLiteral("修改"), this))
{
    setUpWindowFrame(this, QStringLiteral("ChangePasswordWindow"), QStringLiteral("修改密码"), QSize(303, 117));

    placeControl(m_passwordLabel, QStringLiteral("标签5"), QRect(28, 16, 48, 24));
    placeControl(m_passwordEdit, QStringLiteral("编辑框4"), QRect(76, 16, 112, 23));
    makePasswordInput(m_passwordEdit);
    placeControl(m_confirmLabel, QStringLiteral("标签4"), QRect(16, 45, 60, 24));
    placeControl(m_confirmEdit, QStringLiteral("编辑框3"), QRect(76, 45, 112, 23));
    makePasswordInput(m_confirmEdit);
    placeControl(m_changeButton, QStringLiteral("按钮1"), QRect(200, 24, 88, 32));

    connect(m_changeButton, &QPushButton::clicked, this, &ChangePasswordWindow::changePassword);
}

void ChangePasswordWindow::changePassword()
{
    // Compared exactly, letter case counting; neither box is trimmed.
    const QString confirmed = m_confirmEdit->text();
    if (confirmed != m_passwordEdit->text()) {
        messageBox(QStringLiteral("两次输入的密码不同！"));
        return;
    }
    if (m_passwordEdit->text().isEmpty()) {
        messageBox(QStringLiteral("请输入新的密码！"));
        return;
    }
    if (!m_connection.openHerdDatabase()) {
        messageBox(messages::databaseOpenFailed);
        return;
    }
    // Only the salted hash is stored. A hash or an update that fails leaves the old password in
    // force, and the user is told so instead of being told of a change that did not happen.
    const std::optional<QString> hash = hashPassword(confirmed);
    if (!hash || !AdminStore(m_connection).setPassword(*hash)) {
        errorBox(QStringLiteral("修改密码出错！密码没有修改，请重试或联系管理员：岑逸舟。"));
        return;
    }
    successBox(QStringLiteral("密码修改成功！"));
    destroyWindow(this);
}

void openChangePassword()
{
    loadWindow<ChangePasswordWindow>(WindowMode::Modal);
}
