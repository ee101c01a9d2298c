/*
 * Tests the password-change dialog by driving its widgets by object name. Each test opens the
 * dialog modally, fills the two password boxes and clicks the button. It then checks the message
 * boxes the SowfarmTest fixture records, the admin row's stored password and whether the dialog is
 * still open. The last flow signs in through the login window to show that the new password is
 * accepted and the initial one refused.
 */
#include "shell/ChangePasswordWindow.h"
#include "SowfarmTest.h"
#include "platform/PasswordHash.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class ChangePasswordWindowTest : public SowfarmTest
{
protected:
    ChangePasswordWindow* open() { return loadWindow<ChangePasswordWindow>(WindowMode::Modal); }
    // Fills the new-password box (编辑框4), then the confirmation box (编辑框3), then left-clicks 按钮1.
    // It does not process events, so callers run processEvents before they check the results.
    static void change(ChangePasswordWindow* w, const QString& password, const QString& confirmation)
    {
        w->findChild<QLineEdit*>("编辑框4")->setText(password);
        w->findChild<QLineEdit*>("编辑框3")->setText(confirmation);
        QTest::mouseClick(w->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    }
    // Reads the admin row with id 1 as text. The tests compare this value before and after a
    // change.
    QString storedPassword() { return queryValue("select adminpass from admin where id = 1"); }
};

TEST_F(ChangePasswordWindowTest, FormAsDesigned)
{
    ChangePasswordWindow* w = open();
    EXPECT_EQ(w->windowTitle(), "修改密码");
    EXPECT_EQ(w->size(), QSize(303, 117));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->findChild<QLabel*>("标签5")->text(), "密  码：");
    EXPECT_EQ(w->findChild<QLabel*>("标签4")->text(), "确认密码：");
    EXPECT_EQ(w->findChild<QLineEdit*>("编辑框4")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->findChild<QLineEdit*>("编辑框3")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->findChild<QPushButton*>("按钮1")->text(), "修改");
}

// Each refusal leaves the stored password and the window as they were.
TEST_F(ChangePasswordWindowTest, Refusals)
{
    // The first four cases differ only by letter case, a trailing blank or one empty side, and all
    // count as a mismatch. Only both boxes empty gives the "enter a new password" message.
    const struct
    {
        const char* password;
        const char* confirmation;
        const char* message;
    } cases[] = {
        {"Sow2026", "sow2026", "两次输入的密码不同！"},
        {"abc", "abc ", "两次输入的密码不同！"},
        {"abc", "", "两次输入的密码不同！"},
        {"", "abc", "两次输入的密码不同！"},
        {"", "", "请输入新的密码！"},
    };
    const QString before = storedPassword();
    // One dialog is opened and reused for every case, so each refusal must leave it open for the
    // next case.
    ChangePasswordWindow* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password + std::string(" / ") + c.confirmation);
        // Cleared per case so that the size check counts only this case's message box.
        boxes.clear();
        change(w, QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation));
        processEvents();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes[0].title, "");
        EXPECT_EQ(storedPassword(), before);
        EXPECT_EQ(findWindow<ChangePasswordWindow>(), w);
    }
}

TEST_F(ChangePasswordWindowTest, DatabaseThatDoesNotOpen)
{
    ChangePasswordWindow* w = open();
    // The database is removed after the dialog opens, so the failure appears on the click and not
    // on opening.
    removeDatabase();
    change(w, "new", "new");
    processEvents();
    EXPECT_EQ(boxTexts(), QStringList{"打开数据库出错！请联系管理员：岑逸舟。"});
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(findWindow<ChangePasswordWindow>(), w);
}

// The new password is stored only as its salted hash, exactly as typed (blanks kept); the next
// sign-in accepts it and refuses the old one.
TEST_F(ChangePasswordWindowTest, ChangedPasswordSignsInAndTheOldOneIsRefused)
{
    // Leading and trailing blanks plus non-ASCII letters. The trimmed-form check further down
    // proves the blanks are kept in the hash.
    const QString password = QStringLiteral(" 母猪 Pw1 ");
    change(open(), password, password);
    processEvents();
    EXPECT_EQ(boxTexts(), QStringList{"密码修改成功！"});
    EXPECT_EQ(boxes[0].title, "恭喜");
    EXPECT_EQ(findWindow<ChangePasswordWindow>(), nullptr);

    const QString stored = storedPassword();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains("Pw1"));
    EXPECT_TRUE(passwordMatches(password, stored));
    EXPECT_FALSE(passwordMatches(password.trimmed(), stored));

    boxes.clear();
    LoginWindow* login = loadWindow<LoginWindow>(WindowMode::Modeless);
    QLineEdit* box = login->findChild<QLineEdit*>("编辑框1");
    // The initial password must now be refused with "密码错误！" and no main window.
    box->setText(initialPassword());
    QTest::mouseClick(login->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    EXPECT_EQ(boxTexts(), QStringList{"密码错误！"});
    EXPECT_EQ(findWindow<MainWindow>(), nullptr);
    box->setText(password);
    QTest::mouseClick(login->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    processEvents();
    // A successful sign-in is expected to raise exactly one box; its text is not checked here.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_NE(findWindow<MainWindow>(), nullptr);
}

// Without row 1 nothing is changed, and saying otherwise would lock the user out; a statement that
// fails is no change either. Both say so under "错误", and the window stays for another try.
TEST_F(ChangePasswordWindowTest, UpdateThatFindsNoRowOrFails)
{
    const QString notChanged = "修改密码出错！密码没有修改，请重试或联系管理员：岑逸舟。";
    // Deleting row 1 makes the update match no row. Dropping the table later makes the statement
    // itself fail. Both must give the same notChanged text.
    exec("delete from admin where id = 1");
    ChangePasswordWindow* w = open();
    change(w, "p", "p");
    processEvents();
    EXPECT_EQ(boxTexts(), QStringList{notChanged});
    EXPECT_EQ(boxes.last().title, "错误");
    EXPECT_EQ(queryValue("select count(*) from admin"), "0");
    EXPECT_EQ(findWindow<ChangePasswordWindow>(), w);
    // What was typed stays in the box so the user can retry.
    EXPECT_EQ(w->findChild<QLineEdit*>("编辑框4")->text(), "p");

    boxes.clear();
    exec("drop table admin");
    change(w, "p", "p");
    processEvents();
    EXPECT_EQ(boxTexts(), QStringList{notChanged});
    EXPECT_EQ(findWindow<ChangePasswordWindow>(), w);
}

TEST_F(ChangePasswordWindowTest, TabRunsThroughBothBoxesBeforeTheButton)
{
    ChangePasswordWindow* w = open();
    // The button stands right of both boxes: Tab reads the form's boxes top to bottom first.
    QWidget* start = w->findChild<QWidget*>("编辑框4");
    QStringList order;
    // Walks the focus chain once round from 编辑框4, keeping only this window's widgets that take Tab
    // focus. The expected list therefore names what follows 编辑框4.
    for (QWidget* next = start->nextInFocusChain(); next != start; next = next->nextInFocusChain()) {
        if (next->window() == w && next->focusPolicy() & Qt::TabFocus)
            order.append(next->objectName());
    }
    EXPECT_EQ(order, (QStringList{"编辑框3", "按钮1"}));
}
