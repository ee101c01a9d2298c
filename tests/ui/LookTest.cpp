#include "SowfarmTest.h"
#include "ui/AppSetup.h"
#include "ui/ColorDialog.h"
#include "ui/ColorPicker.h"
#include "ui/DateBox.h"
#include "ui/FontChooser.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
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

// The blank form shows no date. Each digit typed fills the next place; the box gives a date only once
// every part is typed, and a date that does not exist stays shown as typed, as no date.
TEST_F(LookTest, TheBlankFormOfADateBoxGivesADateOnlyWhenItIsWhole)
{
    DateBox box;
    box.show();
    box.setValue(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    const struct
    {
        const char* typed; // "<" is Backspace
        const char* shown;
        QDate date; // none while the box shows none
    } cases[] = {
        {"", "    年  月  日", {}},
        {"2025", "2025年  月  日", {}},
        {"202503", "2025年03月  日", {}},
        {"2025030", "2025年03月0 日", {}},
        {"20250301", "2025年03月01日", QDate(2025, 3, 1)},
        {"20260305", "2026年03月05日", QDate(2026, 3, 5)}, // the date the box held before
        {"2025<<", "20  年  月  日", {}},
        {"20251<9", "2025年9 月  日", {}},
        {"20251340", "2025年13月40日", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box.setValue(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        box.showBlank();
        EXPECT_TRUE(box.isBlank());
        for (const QChar key : QString::fromLatin1(c.typed)) {
            if (key == QLatin1Char('<'))
                QTest::keyClick(&box, Qt::Key_Backspace);
            else
                QTest::keyClicks(&box, QString(key));
        }
        EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(box.isBlank(), !*c.typed);
        EXPECT_EQ(box.shownDate(), c.date.isValid() ? std::optional(c.date) : std::nullopt);
        if (c.date.isValid()) {
            EXPECT_EQ(box.value().date(), c.date);
        }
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

namespace {
// How many pixels of the widget are drawn in about that colour.
int pixelsOfColour(QWidget* widget, QColor colour)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                24)
                ++count;
        }
    return count;
}
} // namespace

TEST_F(LookTest, FontDialogShowsTheFamilyByItsNameWithBoldAndColourInItsSample)
{
    setFontDialogResponder({});
    FontChoice font{QStringLiteral("宋体"), 20, true, 0x0000C0};
    QString familyShown, familyListed;
    int sizeShown = 0;
    bool boldSample = false, boldTicked = false;
    int colouredPixels = 0;
    QStringList offered;
    onNextDialog<FontChooser>(
        [&](FontChooser* dialog) {
            familyShown = dialog->familyEdit()->text();
            familyListed = dialog->familyList()->currentItem() ? dialog->familyList()->currentItem()->text() : "";
            sizeShown = dialog->sizeEdit()->text().toInt();
            boldSample = dialog->sample()->font().bold();
            boldTicked = dialog->boldBox()->isChecked();
            colouredPixels = pixelsOfColour(dialog->sample(), QColor(0x0000C0));
            for (const QCheckBox* box : dialog->findChildren<QCheckBox*>())
                offered.append(box->text());
        },
        [](FontChooser* dialog) { dialog->accept(); });
    ASSERT_TRUE(chooseFont(font));
    // The family the user chose, by its name, although the desktop draws it with a substitute.
    EXPECT_EQ(familyShown, "宋体");
    EXPECT_EQ(familyListed, "宋体");
    EXPECT_EQ(sizeShown, 20);
    EXPECT_TRUE(boldTicked);
    EXPECT_TRUE(boldSample);
    EXPECT_GT(colouredPixels, 20);
    // Only what the report carries: no strike-out, no underline.
    EXPECT_EQ(offered, QStringList{"粗体"});
    // OK without a change keeps the font as it was.
    EXPECT_EQ(font.name, "宋体");
    EXPECT_EQ(font.size, 20);
    EXPECT_TRUE(font.bold);
    EXPECT_EQ(font.color, 0x0000C0);

    // Another family from the list, not bold, another colour: the sample follows, and so does the
    // choice.
    setColorDialogResponder([](int& color) {
        color = 0xC00000;
        return true;
    });
    bool boldAfter = true;
    int redPixels = 0;
    onNextDialog<FontChooser>(
        [&](FontChooser* dialog) {
            dialog->familyList()->setCurrentItem(dialog->familyList()->findItems("黑体", Qt::MatchExactly).first());
            dialog->boldBox()->setChecked(false);
            dialog->colorPicker()->click();
            boldAfter = dialog->sample()->font().bold();
            redPixels = pixelsOfColour(dialog->sample(), QColor(0xC00000));
        },
        [](FontChooser* dialog) { dialog->accept(); });
    ASSERT_TRUE(chooseFont(font));
    EXPECT_FALSE(boldAfter);
    EXPECT_GT(redPixels, 20);
    EXPECT_EQ(font.name, "黑体");
    EXPECT_FALSE(font.bold);
    EXPECT_EQ(font.color, 0xC00000);
    setColorDialogResponder({});

    // Cancel keeps everything.
    onNextDialog<FontChooser>([](FontChooser* dialog) { dialog->sizeEdit()->setText("9"); },
                              [](FontChooser* dialog) { dialog->reject(); });
    EXPECT_FALSE(chooseFont(font));
    EXPECT_EQ(font.size, 20);
}
