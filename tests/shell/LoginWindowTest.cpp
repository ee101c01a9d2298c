#include "shell/LoginWindow.h"
#include "SmallFilesystem.h"
#include "SowfarmTest.h"
#include "db/Recordset.h"
#include "platform/DataProtection.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "shell/MainWindow.h"
#include "ui/ProgramState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <functional>
#include <sys/stat.h>

class LoginWindowTest : public SowfarmTest
{
protected:
    LoginWindow* open() { return loadWindow<LoginWindow>(WindowMode::Modeless); }
    static QLineEdit* passwordBox(LoginWindow* w) { return w->findChild<QLineEdit*>("编辑框1"); }
    static QCheckBox* rememberBox(LoginWindow* w) { return w->findChild<QCheckBox*>("选择框1"); }
    static void signIn(LoginWindow* w, const QString& password)
    {
        passwordBox(w)->setText(password);
        QTest::mouseClick(w->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    }
    static bool mainWindowOpen() { return findWindow<MainWindow>() != nullptr; }
};

TEST_F(LoginWindowTest, FormAsDesigned)
{
    LoginWindow* w = open();
    EXPECT_EQ(w->size(), QSize(320, 150));
    EXPECT_EQ(w->findChild<QLabel*>("透明标签1")->text(), "用户密码：");
    EXPECT_EQ(passwordBox(w)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(rememberBox(w)->text(), "记住密码");
    EXPECT_EQ(w->findChild<QPushButton*>("按钮1")->text(), "进入");
    EXPECT_EQ(w->findChild<QLabel*>("透明标签2")->text(), "V1.3");
    // The window is on screen before the database key is derived; the database opens once the
    // window has been painted.
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(programState().signInDbOpen);
    processEvents();
    EXPECT_TRUE(programState().signInDbOpen);
    EXPECT_EQ(programState().rememberedPasswordPath, runDir() + "/quoril/db.dat");
}

TEST_F(LoginWindowTest, AClickBeforeTheFirstPaintOpensTheDatabaseItself)
{
    LoginWindow* w = open();
    signIn(w, "wrong");
    EXPECT_TRUE(programState().signInDbOpen);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.value(0).text, "密码错误！");
    signIn(w, initialPassword());
    EXPECT_TRUE(mainWindowOpen());
}

TEST_F(LoginWindowTest, CaptionFollowsTheCompanyNameFile)
{
    EXPECT_EQ(open()->windowTitle(), "XXX公司 母猪管理系统");
    writeWholeFile(runDir() + "/set.ini", QByteArray());
    EXPECT_EQ(open()->windowTitle(), " 母猪管理系统");
    writeWholeFile(runDir() + "/set.ini", textToBytes("岑家养猪场"));
    EXPECT_EQ(open()->windowTitle(), "岑家养猪场 母猪管理系统");
}

TEST_F(LoginWindowTest, CorrectPasswordOpensMainWindowAndClosesSignIn)
{
    LoginWindow* w = open();
    signIn(w, initialPassword());
    processEvents();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(findWindow<LoginWindow>(), nullptr);
}

// On a large herd the sign-in takes seconds, most of them the main window reading the cards: it all
// runs under the wait cursor, which is gone once the main window shows, and a refused password is told
// with the normal cursor.
TEST_F(LoginWindowTest, SignInWorksUnderTheWaitCursor)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A-1')");
    QStringList readsWithoutWaitCursor;
    int reads = 0;
    ReadProgress watch([&](qint64 rowsRead) {
        ++reads;
        const QCursor* cursor = QApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::WaitCursor)
            readsWithoutWaitCursor.append(toText(rowsRead) + " rows");
    });
    QList<const QCursor*> cursorsAtBoxes;
    setMessageBoxResponder([&](const MessageBoxCall& call) {
        boxes.append(call);
        cursorsAtBoxes.append(QApplication::overrideCursor());
        return MessageResult::Ok;
    });
    LoginWindow* w = open();
    processEvents();
    signIn(w, "wrong");
    EXPECT_EQ(boxTexts(), QStringList{"密码错误！"});
    EXPECT_EQ(cursorsAtBoxes, QList<const QCursor*>{nullptr});
    signIn(w, initialPassword());
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_GE(reads, 3); // the admin rows twice, the cards
    EXPECT_EQ(readsWithoutWaitCursor, QStringList());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LoginWindowTest, EnterInThePasswordBoxSignsIn)
{
    LoginWindow* w = open();
    QTest::keyClick(passwordBox(w), Qt::Key_Return);
    EXPECT_EQ(boxTexts(), QStringList{"请输入密码！"});
    QTest::keyClicks(passwordBox(w), initialPassword());
    QTest::keyClick(passwordBox(w), Qt::Key_Return);
    processEvents();
    EXPECT_TRUE(mainWindowOpen());
}

TEST_F(LoginWindowTest, Refusals)
{
    LoginWindow* w = open();
    signIn(w, "");
    signIn(w, "wrong");
    signIn(w, initialPassword() + " "); // not trimmed
    signIn(w, "ADMIN");                 // a hash matches only the exact text
    EXPECT_EQ(boxTexts(), (QStringList{"请输入密码！", "密码错误！", "密码错误！", "密码错误！"}));
    for (const MessageBoxCall& call : boxes)
        EXPECT_EQ(call.title, "错误");
    EXPECT_FALSE(mainWindowOpen());
    // The window stays for another try.
    signIn(w, initialPassword());
    EXPECT_TRUE(mainWindowOpen());
}

TEST_F(LoginWindowTest, PlainPasswordOfAnOlderFileAndAnyRowMatch)
{
    exec("update admin set adminpass=? where id=1", {"  "});
    exec("insert into admin (adminpass) values (?)", {"旧密码"});
    LoginWindow* w = open();
    signIn(w, " ");
    signIn(w, "旧密码");
    EXPECT_EQ(boxTexts(), QStringList{"密码错误！"});
    EXPECT_TRUE(mainWindowOpen());
    destroyWindow(findWindow<MainWindow>());
    processEvents();
    w = open();
    signIn(w, "  "); // blanks are a password like any other
    EXPECT_TRUE(mainWindowOpen());
}

TEST_F(LoginWindowTest, DatabaseThatDoesNotOpen)
{
    removeDatabase();
    LoginWindow* w = open();
    EXPECT_FALSE(programState().signInDbOpen);
    EXPECT_TRUE(boxes.isEmpty());
    signIn(w, "");
    signIn(w, initialPassword());
    EXPECT_EQ(boxTexts(), (QStringList{"请输入密码！", "数据库打开失败！"}));
    EXPECT_EQ(boxes[1].title, "");
    EXPECT_FALSE(fileExists(runDir() + "/quoril/db.mdb"));

    // An empty file in its place is no database either, and stays empty.
    boxes.clear();
    writeWholeFile(runDir() + "/quoril/db.mdb", QByteArray());
    w = open();
    EXPECT_FALSE(programState().signInDbOpen);
    signIn(w, initialPassword());
    EXPECT_EQ(boxTexts(), QStringList{"数据库打开失败！"});
    EXPECT_EQ(readWholeFile(runDir() + "/quoril/db.mdb"), QByteArray());
    EXPECT_FALSE(fileExists(runDir() + "/quoril/db.mdb-wal"));
}

// A password that could not be checked is not a wrong one.
TEST_F(LoginWindowTest, PasswordRowThatCannotBeReadIsNotAWrongPassword)
{
    exec("drop table admin");
    LoginWindow* w = open();
    signIn(w, initialPassword());
    EXPECT_EQ(boxTexts(), QStringList{"数据库读取失败！"});
    EXPECT_EQ(boxes.value(0).title, "错误");
    EXPECT_FALSE(mainWindowOpen());
}

TEST_F(LoginWindowTest, RememberedPassword)
{
    const QString file = runDir() + "/quoril/db.dat";
    const mode_t previousMask = umask(022);
    LoginWindow* w = open();
    // Ticking with an empty box leaves an empty file, readable by its owner only.
    QTest::mouseClick(rememberBox(w), Qt::LeftButton);
    umask(previousMask);
    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(fileMode(file), 0600);
    EXPECT_EQ(readWholeFile(file), QByteArray());
    // Typing afterwards remembers nothing until the box is clicked again.
    passwordBox(w)->setText("密码 1");
    EXPECT_EQ(readWholeFile(file), QByteArray());
    QTest::mouseClick(rememberBox(w), Qt::LeftButton); // unticked
    QTest::mouseClick(rememberBox(w), Qt::LeftButton); // ticked again
    const QByteArray stored = readWholeFile(file).value_or(QByteArray());
    EXPECT_TRUE(isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("密码 1").toUtf8()));

    LoginWindow* next = open();
    EXPECT_EQ(passwordBox(next)->text(), "密码 1");
    EXPECT_TRUE(rememberBox(next)->isChecked());

    QTest::mouseClick(rememberBox(next), Qt::LeftButton); // unticked: an empty file, not a missing one
    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(readWholeFile(file), QByteArray());
    LoginWindow* last = open();
    EXPECT_EQ(passwordBox(last)->text(), "");
    EXPECT_FALSE(rememberBox(last)->isChecked());
}

// The user ticks "记住密码" first and types the password afterwards: the password that signs in is
// the one remembered; a wrong one tried before it is not.
TEST_F(LoginWindowTest, TickedBeforeTypingRemembersThePasswordThatSignsIn)
{
    LoginWindow* w = open();
    QTest::mouseClick(rememberBox(w), Qt::LeftButton);
    answers.push_back(MessageResult::Ok);
    signIn(w, "wrong");
    EXPECT_EQ(boxTexts(), QStringList{"密码错误！"});
    EXPECT_EQ(readWholeFile(runDir() + "/quoril/db.dat"), QByteArray());
    signIn(w, initialPassword());
    processEvents();
    ASSERT_TRUE(mainWindowOpen());

    LoginWindow* next = open();
    EXPECT_EQ(passwordBox(next)->text(), initialPassword());
    EXPECT_TRUE(rememberBox(next)->isChecked());
}

TEST_F(LoginWindowTest, PlainRememberedFileOfOlderVersionsIsRead)
{
    writeWholeFile(runDir() + "/quoril/db.dat", textToBytes("猪场密码"));
    LoginWindow* w = open();
    EXPECT_EQ(passwordBox(w)->text(), "猪场密码");
    EXPECT_TRUE(rememberBox(w)->isChecked());
}

// A remembered-password file fills the box only with a password it truly holds: bytes that nobody
// typed, a sealed form that is damaged, or one that does not open with the user's key (sealed under
// another key, or the key file cut short) fill nothing in and leave "记住密码" unticked.
TEST_F(LoginWindowTest, AFileThatDoesNotOpenWithTheKeyFillsNothingIn)
{
    const QString file = runDir() + "/quoril/db.dat";
    const QString keyFile = qEnvironmentVariable("XDG_CONFIG_HOME") + "/sowfarm/user.key";
    QRandomGenerator random(300);
    QByteArray noise(300, '\0');
    for (char& byte : noise)
        byte = char(random.bounded(256));
    const struct
    {
        const char* what;
        std::function<QByteArray()> make;
    } cases[] = {
        {"300 random bytes", [&] { return noise; }},
        {"a damaged sealed form", [&] { return QByteArray("SFDP1:") + noise.toBase64().left(60); }},
        {"sealed under another key",
         [&] {
             const QByteArray sealed = protectForUser("旧密码").value();
             QFile::remove(keyFile);
             protectForUser("x");
             return sealed;
         }},
        {"the key cut short",
         [&] {
             const QByteArray sealed = protectForUser("旧密码").value();
             writeWholeFile(keyFile, QByteArray(7, 'k'), FileAccess::OwnerOnly);
             return sealed;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeWholeFile(file, c.make(), FileAccess::OwnerOnly));
        LoginWindow* w = open();
        EXPECT_EQ(passwordBox(w)->text(), "");
        EXPECT_FALSE(rememberBox(w)->isChecked());
        destroyWindow(w);
    }
}

// A remembered password that could not be written whole (the user's key or db.dat) is said after
// the sign-in, which goes on; the next start offers no password. A full disk under the key's folder
// leaves no empty key behind.
TEST_F(LoginWindowTest, ARememberedPasswordNotSavedIsSaidAfterSignIn)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString dbDat = runDir() + "/quoril/db.dat";
    const struct
    {
        const char* what;
        std::function<bool()> breakIt; // false: not possible here
        std::function<void()> mendIt;
    } cases[] = {
        {"no folder for the key",
         [&] {
             return QDir(config + "/sowfarm").removeRecursively() &&
                    writeWholeFile(config + "/sowfarm", "a file in the folder's place");
         },
         [&] { QFile::remove(config + "/sowfarm"); }},
        {"db.dat cannot be replaced",
         [&] { return (!QFileInfo::exists(dbDat) || QFile::remove(dbDat)) && QDir().mkpath(dbDat + "/in the way"); },
         [&] { QDir(dbDat).removeRecursively(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.breakIt());
        boxes.clear();
        LoginWindow* w = open();
        passwordBox(w)->setText(initialPassword());
        QTest::mouseClick(rememberBox(w), Qt::LeftButton);
        EXPECT_TRUE(boxes.isEmpty()) << "said at the sign-in, not at the click";
        signIn(w, initialPassword());
        processEvents();
        EXPECT_EQ(boxTexts(), QStringList{"记住密码没有保存成功。"});
        EXPECT_EQ(boxes.value(0).title, "错误");
        EXPECT_TRUE(mainWindowOpen());
        destroyWindow(findWindow<MainWindow>());
        processEvents();
        c.mendIt();
        EXPECT_EQ(passwordBox(open())->text(), "");
    }

    // The disk that holds the key is full.
    const SmallFilesystem disk(config + "/sowfarm");
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a small file system is not allowed here";
    disk.fill();
    boxes.clear();
    LoginWindow* w = open();
    QTest::mouseClick(rememberBox(w), Qt::LeftButton);
    signIn(w, initialPassword());
    processEvents();
    EXPECT_EQ(boxTexts(), QStringList{"记住密码没有保存成功。"});
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_FALSE(QFileInfo::exists(config + "/sowfarm/user.key"));
}
