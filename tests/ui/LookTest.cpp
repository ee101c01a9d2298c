#include "SowfarmTest.h"
#include "ui/AppSetup.h"
#include "ui/ColorDialog.h"
#include "ui/ColorPicker.h"
#include "ui/DateBox.h"
#include "ui/FontDialog.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <functional>

class LookTest : public SowfarmTest
{
protected:
    // Runs `look` on the modal dialog that `open` shows, then lets `close` end it.
    template <class D>
    static void onNextDialog(const std::function<void(D*)>& look, const std::function<void(D*)>& close)
    {
        QTimer::singleShot(0, [look, close] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            look(dialog);
            close(dialog);
        });
    }
};

TEST_F(LookTest, QtSpeaksChinese)
{
    EXPECT_TRUE(installQtTranslation());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "另存为");
    // What Qt's translation lacks, the program fills in.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "文件夹");
    // No display name: the desktop would append it to every caption.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(LookTest, MessageBoxShowsItsWholeCaptionCentredOverItsWindow)
{
    setMessageBoxResponder({});
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("生猪出栏表"));
    owner.setGeometry(200, 150, 700, 500);
    owner.show();
    owner.activateWindow();
    QApplication::setActiveWindow(&owner);
    processEvents();

    const struct
    {
        QString title;
        QString caption;
    } cases[] = {
        {"恭喜", "恭喜"}, {"错误", "错误"}, {"提示：", "提示："}, {"友情提示：", "友情提示："}, {"", "母猪管理系统"},
    };
    for (const auto& c : cases) {
        QString shownCaption;
        int width = 0;
        QPoint centre;
        onNextDialog<QMessageBox>(
            [&](QMessageBox* box) {
                shownCaption = box->windowTitle();
                width = box->width();
                centre = box->geometry().center();
            },
            [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        EXPECT_EQ(messageBox(QStringLiteral("保存成功"), MessageButtons::Ok, MessageIcon::None, c.title),
                  MessageResult::Ok);
        EXPECT_EQ(shownCaption, c.caption);
        // Room for the caption beside the frame's buttons.
        EXPECT_GE(width, owner.fontMetrics().horizontalAdvance(c.caption) + 140) << c.caption.toStdString();
        EXPECT_LE((centre - owner.geometry().center()).manhattanLength(), 4) << c.caption.toStdString();
    }
}

// A question offers 是 and 否 and nothing else; only 否 is that answer. Escape and the frame's close
// button answer nothing, which the caller tells apart.
TEST_F(LookTest, AQuestionClosedWithoutAnAnswerIsNeitherYesNorNo)
{
    setMessageBoxResponder({});
    const struct
    {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        MessageResult result;
    } cases[] = {
        {"是", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, MessageResult::Yes},
        {"否", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, MessageResult::No},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, MessageResult::Cancel},
        {"close button", [](QMessageBox* box) { box->close(); }, MessageResult::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        onNextDialog<QMessageBox>(
            [&](QMessageBox* box) {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->isVisibleTo(box))
                        shown.append(button->text());
                }
            },
            c.answer);
        EXPECT_EQ(messageBox(QStringLiteral("是否需要保存生产情况?"), MessageButtons::YesNo, MessageIcon::None,
                             QStringLiteral("友情提示：")),
                  c.result);
        shown.sort();
        EXPECT_EQ(shown, (QStringList{"否", "是"}));
    }
}

TEST_F(LookTest, PasswordBoxesMaskWithStars)
{
    QLineEdit edit;
    makePasswordInput(&edit);
    edit.setText("abc");
    QStyleOptionFrame option;
    option.initFrom(&edit);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, &edit), '*');
    EXPECT_EQ(edit.displayText(), "***");
}

TEST_F(LookTest, DigitsTypedIntoADateBoxOverwriteThePartUnderTheCursor)
{
    DateBox box;
    box.setValue(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    box.show();
    auto* edit = box.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    const struct
    {
        int cursor;
        const char* typed;
        QDate expected;
    } cases[] = {
        {0, "2025", QDate(2025, 3, 5)},       // the year, then on to the month
        {0, "20241130", QDate(2024, 11, 30)}, // a whole date typed from the start
        {5, "12", QDate(2026, 12, 5)},        // the month under the cursor
        {9, "28", QDate(2026, 3, 28)},        // the day, cursor on its second digit
    };
    for (const auto& c : cases) {
        box.setValue(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        edit->setCursorPosition(c.cursor);
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box.value().date(), c.expected) << c.typed;
    }
}

TEST_F(LookTest, TabLeavesADateBoxForTheNextControl)
{
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* box = new DateBox(&form);
    auto* after = new QLineEdit(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box->setFocus();
    box->findChild<QLineEdit*>()->setCursorPosition(0); // on the year, two parts before the last
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(LookTest, EnterOnAFocusedButtonPressesIt)
{
    QWidget window;
    auto* button = new QPushButton("确定", &window);
    placeControl(button, "按钮1", QRect(10, 10, 80, 30));
    auto* edit = new QLineEdit(&window);
    placeControl(edit, "编辑框1", QRect(10, 50, 80, 24));
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });

    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(presses, 3);
    // Enter with a modifier, or in another control, presses nothing.
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(presses, 3);
}

TEST_F(LookTest, FontDialogOpensOnTheGivenFontAndOffersTheColour)
{
    setFontDialogResponder({});
    FontChoice font{QStringLiteral("宋体"), 20, true, 0};
    QFont shown;
    bool shownBold = false;
    bool hasColour = false;
    onNextDialog<QFontDialog>(
        [&](QFontDialog* dialog) {
            shown = dialog->currentFont();
            shownBold = dialog->findChild<QCheckBox*>("粗体")->isChecked();
            hasColour = dialog->findChild<ColorPicker*>("颜色") != nullptr;
        },
        [](QFontDialog* dialog) { dialog->accept(); });
    ASSERT_TRUE(chooseFont(font));
    // The dialog shows the font "宋体" is drawn in, not its first Latin family.
    EXPECT_EQ(shown.family(), QFontInfo(QFont(QStringLiteral("宋体"))).family());
    EXPECT_EQ(shown.pointSize(), 20);
    EXPECT_TRUE(shownBold);
    EXPECT_TRUE(hasColour);
    // OK without a change keeps the font as it was.
    EXPECT_EQ(font.name, "宋体");
    EXPECT_EQ(font.size, 20);
    EXPECT_TRUE(font.bold);
    EXPECT_EQ(font.color, 0);

    setColorDialogResponder([](int& color) {
        color = 0xC00000;
        return true;
    });
    onNextDialog<QFontDialog>([](QFontDialog* dialog) { dialog->findChild<ColorPicker*>("颜色")->click(); },
                              [](QFontDialog* dialog) { dialog->accept(); });
    ASSERT_TRUE(chooseFont(font));
    EXPECT_EQ(font.color, 0xC00000);
    setColorDialogResponder({});
}
