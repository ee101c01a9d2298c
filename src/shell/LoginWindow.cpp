#include "shell/LoginWindow.h"

#include "db/Recordset.h"
#include "platform/Files.h"
#include "shell/AdminStore.h"
#include "shell/LocalFiles.h"
#include "shell/MainWindow.h"
#include "shell/Skins.h"
#include "shell/Version.h"
#include "ui/BusyWork.h"
#include "ui/ChangeNotices.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

LoginWindow::LoginWindow(QWidget* parent)
    : QWidget(parent), m_passwordLabel(new QLabel(QStringLiteral("用户密码："), this)),
      m_passwordEdit(new QLineEdit(this)), m_rememberBox(new QCheckBox(QStringLiteral("记住密码"), this)),
      m_signInButton(new QPushButton(QStringLiteral("进入"), this)),
      m_versionLabel(new QLabel(QStringLiteral("V" SOWFARM_VERSION), this))
{
    // No caption of its own until it is created.
    setUpWindowFrame(this, QStringLiteral("LoginWindow"), QString(), QSize(320, 150));

    placeControl(m_passwordLabel, QStringLiteral("透明标签1"), QRect(16, 29, 104, 24));
    placeControl(m_passwordEdit, QStringLiteral("编辑框1"), QRect(112, 29, 184, 24));
    makePasswordInput(m_passwordEdit);
    placeControl(m_rememberBox, QStringLiteral("选择框1"), QRect(82, 77, 70, 24));
    placeControl(m_signInButton, QStringLiteral("按钮1"), QRect(160, 72, 88, 32));
    placeControl(m_versionLabel, QStringLiteral("透明标签2"), QRect(271, 88, 32, 16));

    connect(m_signInButton, &QPushButton::clicked, this, &LoginWindow::onSignInClicked);
    // Enter in the password box signs in as the button does.
    connect(m_passwordEdit, &QLineEdit::returnPressed, this, &LoginWindow::onSignInClicked);
    connect(m_rememberBox, &QCheckBox::clicked, this, &LoginWindow::onRememberPasswordClicked);
    // The main window's creation ends the sign-in window.
    connect(&changeNotices(), &ChangeNotices::signedIn, this, [this] { destroyWindow(this); });
}

void LoginWindow::onLoginWindowCreated()
{
    ProgramState& state = programState();
    applySkin(3);

    const QString name = storedCompanyName().value_or(QStringLiteral("XXX公司"));
    setWindowTitle(name + QStringLiteral(" 母猪管理系统"));

    state.rememberedPasswordPath = rememberedPasswordFilePath();
    const QString remembered = readRememberedPassword(state.rememberedPasswordPath);
    m_passwordEdit->setText(remembered);
    if (!remembered.isEmpty())
        m_rememberBox->setChecked(true);

    // Deriving the database key takes a noticeable moment: the database opens once the window is on
    // screen, or at the first sign-in if that comes sooner, so the window shows at once.
    state.signInDbOpen = false;
    m_databasePending = true;
}

void LoginWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_databasePending)
        QTimer::singleShot(0, this, &LoginWindow::openSignInDatabase);
}

void LoginWindow::openSignInDatabase()
{
    if (!std::exchange(m_databasePending, false))
        return;
    programState().signInDbOpen = m_connection.openHerdDatabase();
}

void LoginWindow::onSignInClicked()
{
    const QString typed = m_passwordEdit->text();
    if (typed.isEmpty()) {
        errorBox(QStringLiteral("请输入密码！"));
        return;
    }
    openSignInDatabase();
    if (!programState().signInDbOpen) {
        messageBox(messages::databaseNotOpened);
        return;
    }
    std::optional<bool> matched;
    {
        // The password hash and, on a large herd, the main window's reading of the cards take seconds.
        BusyWork busy(QStringLiteral("正在登录"));
        ReadProgress progress([&busy](qint64 rowsRead) { busy.step(rowsRead, 0); });
        matched = AdminStore(m_connection).checkPassword(typed);
        if (matched && *matched) {
            // The box may have been ticked before the password was typed: what is remembered is the
            // password that signed in.
            if (m_rememberBox->isChecked())
                m_rememberFailed = !writeRememberedPassword(programState().rememberedPasswordPath, typed);
            loadWindow<MainWindow>(WindowMode::Modeless);
        }
    }
    if (matched && *matched) {
        // The sign-in goes on; the user learns that the next start will not fill the password in.
        if (m_rememberFailed)
            errorBox(QStringLiteral("记住密码没有保存成功。"));
        return;
    }
    if (!matched) {
        // The password could not be checked: that is not a wrong password.
        errorBox(messages::databaseReadFailed);
        return;
    }
    errorBox(QStringLiteral("密码错误！"));
}

void LoginWindow::onRememberPasswordClicked()
{
    const QString path = programState().rememberedPasswordPath;
    // A failed write is said after the sign-in, which the user is about to do.
    m_rememberFailed = !writeRememberedPassword(path, m_rememberBox->isChecked() ? m_passwordEdit->text() : QString());
}
