/*
 * Drives the print settings window through its controls, found by object name, and checks what it
 * shows, what it stores in "pv.dat" and the report it builds. The fixture makes the run directory
 * current so the settings file lands there, and fixes the clock so the printed date line is
 * predictable. A test opens a window modeless with open(), which makes it the target of control()
 * and click(). It then ticks list items, adds formula columns through the formula window and
 * presses buttons. Results are read from the controls, the recorded message boxes, the settings
 * file and the ReportTable held by the report host window.
 */
#include "report/PrintSettingsWindow.h"
#include "ReportFixture.h"
#include "platform/Text.h"
#include "report/FormulaWindow.h"
#include "report/PrintSettingsFile.h"
#include "report/ReportHostWindow.h"
#include "report/ReportTable.h"
#include "ui/BusyWork.h"
#include "ui/CheckListBox.h"
#include "ui/ColorDialog.h"
#include "ui/ColorPicker.h"
#include "ui/FontChooser.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {
class PrintSettingsWindowTest : public ReportFixture
{
protected:
    // The fixture's own set-up runs first, so the window and list it prepares exist before the
    // directory and clock change.
    void SetUp() override
    {
        ReportFixture::SetUp();
        m_previous = QDir::currentPath();
        QDir::setCurrent(runDir());
        // Every "打印日期:" line the tests expect comes from this fixed moment.
        setNowForTesting(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    }
    void TearDown() override
    {
        // Empty responders are restored so a test's canned font or colour answer cannot reach the
        // next test.
        setFontDialogResponder({});
        setColorDialogResponder({});
        // The previous directory goes back before the fixture's own tear-down.
        QDir::setCurrent(m_previous);
        ReportFixture::TearDown();
    }

    // The user closes the report previews before printing the list again: an open one would stop
    // the next window's set-up.
    static void closePreviews()
    {
        // Every top-level widget titled as a preview is closed, then pending events run so the
        // close takes effect before the next open().
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle() == "打印预览")
                widget->close();
        }
        processEvents();
    }
    PrintSettingsWindow* open()
    {
        // The newest window replaces `window`, so later control() and click() calls act on it; a
        // test switches windows by assigning `window` itself.
        window = loadWindow<PrintSettingsWindow>(WindowMode::Modeless);
        return window;
    }
    template <class W> W* control(const char* name, QWidget* in = nullptr) const
    {
        // Searches the given widget when one is passed, otherwise the current window. A missing
        // name fails the test but still returns null.
        W* found = (in ? in : window.data())->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QStringList items(const CheckListBox* box, bool onlyTicked = false) const
    {
        // Texts are collected in list order; with onlyTicked set, unticked items are skipped.
        QStringList texts;
        for (int i = 0; i < box->itemCount(); ++i) {
            if (!onlyTicked || box->isChecked(i))
                texts.append(box->itemText(i));
        }
        return texts;
    }
    CheckListBox* columns() const { return control<CheckListBox>("显示列表框"); }
    CheckListBox* statistics() const { return control<CheckListBox>("统计列表框"); }
    // Ticks or unticks an item as a click on its box does: it becomes the current item too.
    static void tick(CheckListBox* list, int row, bool checked)
    {
        // The current row is set before the tick, as a mouse click on the box would do.
        list->setCurrentRow(row);
        list->setChecked(row, checked);
    }
    void click(const char* name) const { control<QAbstractButton>(name)->click(); }

    // Opens the formula window with 添加, fills in the name and the formula, and presses 确定. The
    // window closes only when the entry is accepted.
    FormulaWindow* addFormula(const QString& name, const QString& formula)
    {
        click("添加");
        auto* formulaWindow = findWindow<FormulaWindow>();
        EXPECT_NE(formulaWindow, nullptr);
        formulaWindow->findChild<QLineEdit*>("新列名编辑框")->setText(name);
        formulaWindow->findChild<QPlainTextEdit*>("公式编辑框")->setPlainText(formula);
        formulaWindow->findChild<QPushButton*>("确定")->click();
        return formulaWindow;
    }
    const ReportTable& report() const
    {
        // A static empty table stands behind the reference when no report host is open; the
        // missing host has already failed the test.
        static ReportTable none;
        ReportHostWindow* host = findWindow<ReportHostWindow>();
        EXPECT_NE(host, nullptr);
        return host ? host->dataSource() : none;
    }

    // A QPointer turns null when the window is destroyed, which lets tests check whether a button
    // closed it.
    QPointer<PrintSettingsWindow> window;

private:
    QString m_previous;
};

TEST_F(PrintSettingsWindowTest, OpensWithTheListsColumnsAndTheFormsDefaults)
{
    // A fresh window ticks all six list columns, mirrors them unticked in the disabled statistics
    // list, leaves both combo boxes unchosen, and keeps all colour pickers disabled and white.
    open();
    EXPECT_EQ(window->windowTitle(), "打印预览设置");
    EXPECT_TRUE(window->isVisible());
    const QStringList titles{"序号", "日期", "头数", "重量", "金额", "备注"};
    EXPECT_EQ(items(columns(), true), titles);
    EXPECT_EQ(items(statistics()), titles);
    EXPECT_TRUE(items(statistics(), true).isEmpty());
    EXPECT_FALSE(statistics()->isEnabled());
    EXPECT_EQ(control<QLineEdit>("日期")->text(), "打印日期:2026年3月5日");
    EXPECT_TRUE(window->customColumns().isEmpty());
    EXPECT_EQ(control<QComboBox>("页号位置")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("纸张")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("纸张")->itemText(8), "三十二开(97x151毫米)");
    EXPECT_FALSE(control<QRadioButton>("类别4")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("类别3")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("线型1")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("不打合计")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("保存配置")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("序号")->isChecked());
    EXPECT_EQ(control<QLineEdit>("字体大小")->text(), "30");
    for (const char* box : {"默认色", "自配色", "自定义行", "自定义列"})
        EXPECT_FALSE(control<QCheckBox>(box)->isChecked()) << box;
    for (const char* picker : {"标题颜色", "奇行色", "偶行色", "标题颜色1", "奇列色", "偶列色"}) {
        EXPECT_FALSE(control<ColorPicker>(picker)->isEnabled()) << picker;
        EXPECT_EQ(control<ColorPicker>(picker)->color(), 0xFFFFFF) << picker;
    }

    // Two characters of integer text.
    QLineEdit* rows = control<QLineEdit>("行数");
    // The rows box keeps only digits and at most two characters: "a1b23" leaves "12".
    QTest::keyClicks(rows, "a1b23");
    EXPECT_EQ(rows->text(), "12");
    control<QLineEdit>("字体大小")->clear();
    // The font size box accepts a leading minus: "x-3" leaves "-3".
    QTest::keyClicks(control<QLineEdit>("字体大小"), "x-3");
    EXPECT_EQ(control<QLineEdit>("字体大小")->text(), "-3");

    click("取消");
    processEvents();
    EXPECT_TRUE(window.isNull());
    // Cancelling closes the window without writing the settings file.
    EXPECT_FALSE(QFile::exists("pv.dat")); // cancelling saves nothing
}

// A damaged settings file is named as such when the window opens; the user's next preview stores
// the options again, and the window after it restores them.
TEST_F(PrintSettingsWindowTest, OpensOnTheTitleAndTabRunsDownEachColumnInTurn)
{
    open();
    processEvents();
    EXPECT_EQ(window->focusWidget(), control<QWidget>("标题"));

    // The form first, each group box whole; then the colours and the buttons; then the column lists,
    // and round to the title again.
    const QStringList expected = {"标题",   "字体",     "日期",     "备注",     "纸张",       "类别4",      "类别3",
                                  "线型1",  "类别2",    "线型3",    "线型4",    "页号位置",   "行数",       "字体大小",
                                  "序号",   "保存配置", "不打合计", "打合计",   "打统计",     "统计列表框", "默认色",
                                  "自配色", "自定义行", "自定义列", "标题颜色", "奇行色",     "偶行色",     "标题颜色1",
                                  "奇列色", "偶列色",   "打印预览", "取消",     "显示列表框", "新列列表框", "添加"};
    // Walks the focus chain once around from the title, recording each named control the first
    // time it is met. Unnamed and inner widgets are ignored, and the walk stops when it comes back
    // to the title.
    QStringList chain;
    QWidget* at = control<QWidget>("标题");
    do {
        if (expected.contains(at->objectName()) && !chain.contains(at->objectName()))
            chain.append(at->objectName());
        at = at->nextInFocusChain();
    } while (at != control<QWidget>("标题"));
    EXPECT_EQ(chain, expected);
}

TEST_F(PrintSettingsWindowTest, ADamagedSettingsFileIsReportedAndSavedAgain)
{
    open();
    control<QLineEdit>("标题")->setText("出栏表");
    click("打印预览");
    closePreviews();
    {
        // Overwrites 64 bytes at 512 bytes before the end of the saved file, damaging the page
        // that holds the record.
        QFile file("pv.dat");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() - 512);
        file.write(QByteArray(64, '\x5a'));
    }

    // Earlier messages are cleared so only what this opening reports is counted.
    boxes.clear();
    open();
    EXPECT_EQ(boxTexts(), QStringList{"打印设置文件已损坏，保存的设置没有读出！"});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "错误");
    // Nothing is restored from the damaged file, so the title starts empty.
    EXPECT_EQ(control<QLineEdit>("标题")->text(), "");

    control<QLineEdit>("标题")->setText("修好以后");
    click("打印预览");
    closePreviews();
    // Still one message: the save made by this preview reported no error.
    EXPECT_EQ(boxes.size(), 1); // the save went through
    open();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(control<QLineEdit>("标题")->text(), "修好以后");
}

TEST_F(PrintSettingsWindowTest, StatisticsListFollowsThePrintedColumns)
{
    // The added column repeats the title 头数, so two list items share it.
    list->addColumn("头数", 40); // a second column of the same title
    open();
    tick(columns(), 4, false); // 金额
    EXPECT_EQ(items(statistics()), QStringList({"序号", "日期", "头数", "重量", "备注", "头数"}));
    tick(columns(), 4, true);
    // A re-ticked column is appended to the statistics list rather than put back at its old place.
    EXPECT_EQ(items(statistics()).last(), "金额"); // back at the end, not at its old place
    // Unticking either 头数 removes every statistics item with that title.
    tick(columns(), 2, false);                     // either 头数 removes both
    EXPECT_EQ(items(statistics()), QStringList({"序号", "日期", "重量", "备注", "金额"}));

    // 打印统计 rebuilds the list from the ticked columns and the custom ones; earlier ticks go.
    addFormula("双倍", "[金额]*2");
    statistics()->setChecked(0, true);
    // 打统计 rebuilds the list in column-list order, then appends the custom columns, and clears
    // earlier ticks. Here the item ticked just before comes back unticked.
    click("打统计");
    EXPECT_TRUE(statistics()->isEnabled());
    EXPECT_EQ(items(statistics()), QStringList({"序号", "日期", "重量", "金额", "备注", "头数", "双倍"}));
    EXPECT_TRUE(items(statistics(), true).isEmpty());
    click("打合计");
    EXPECT_FALSE(statistics()->isEnabled());
    // 打合计 only disables the list; its seven items stay.
    EXPECT_EQ(statistics()->itemCount(), 7);
}

TEST_F(PrintSettingsWindowTest, ColourBoxesExcludeEachOther)
{
    open();
    auto box = [this](const char* name) { return control<QCheckBox>(name); };
    auto rowPickers = [this] { return control<ColorPicker>("奇行色")->isEnabled(); };
    auto columnPickers = [this] { return control<ColorPicker>("偶列色")->isEnabled(); };
    // The four colour boxes exclude each other. 自定义行 enables the row pickers and 标题颜色, and 自定义列
    // then unticks it and enables the column pickers.
    box("自定义行")->click();
    EXPECT_TRUE(rowPickers());
    EXPECT_TRUE(control<ColorPicker>("标题颜色")->isEnabled());
    box("自定义列")->click();
    EXPECT_FALSE(box("自定义行")->isChecked());
    EXPECT_FALSE(rowPickers());
    EXPECT_TRUE(columnPickers());
    box("默认色")->click();
    EXPECT_FALSE(box("自定义列")->isChecked());
    EXPECT_FALSE(columnPickers());
    // Unticking 默认色 ticks nothing else, so all four boxes end unticked.
    box("默认色")->click(); // unticking changes nothing else
    for (const char* name : {"默认色", "自配色", "自定义行", "自定义列"})
        EXPECT_FALSE(box(name)->isChecked()) << name;
    box("自定义行")->click();
    box("自配色")->click();
    EXPECT_FALSE(box("自定义行")->isChecked());
    EXPECT_FALSE(rowPickers());
    box("自定义行")->click();
    // Ticking and unticking 自定义行 again leaves its pickers disabled.
    box("自定义行")->click();
    EXPECT_FALSE(rowPickers());
    EXPECT_TRUE(box("自配色")->isChecked() == false);

    // A picker takes its colour from the colour dialog.
    setColorDialogResponder([](int& color) {
        color = 0x123456;
        return true;
    });
    box("自定义行")->click();
    control<ColorPicker>("奇行色")->click();
    EXPECT_EQ(control<ColorPicker>("奇行色")->color(), 0x123456);
}

TEST_F(PrintSettingsWindowTest, FormulaWindowAddsAndTheMenuDeletesCustomColumns)
{
    open();
    // 重量 is unticked, so the formula window offers only the five printed columns.
    tick(columns(), 3, false); // 重量 is not printed
    click("添加");
    auto* formulaWindow = findWindow<FormulaWindow>();
    ASSERT_NE(formulaWindow, nullptr);
    EXPECT_EQ(formulaWindow->windowTitle(), "公式设置");
    EXPECT_TRUE(formulaWindow->isModal());
    auto* combo = formulaWindow->findChild<QComboBox*>("列内容");
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered.append(combo->itemText(i));
    EXPECT_EQ(offered, QStringList({"序号", "日期", "头数", "金额", "备注"}));
    auto* formula = formulaWindow->findChild<QPlainTextEdit*>("公式编辑框");
    formula->setPlainText("2*");
    combo->setCurrentIndex(3);
    // Activating the 金额 item appends "[金额]" to the formula and moves the cursor to its end.
    emit combo->activated(3);
    EXPECT_EQ(formula->toPlainText(), "2*[金额]");
    EXPECT_EQ(formula->textCursor().position(), formula->toPlainText().size());

    // An empty name is refused and the window stays.
    formulaWindow->findChild<QPushButton*>("确定")->click();
    EXPECT_EQ(boxTexts(), QStringList{"自定义列标题或者公式填写错误！"});
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(findWindow<FormulaWindow>(), formulaWindow);
    EXPECT_EQ(formula->toPlainText(), "2*[金额]");
    formulaWindow->findChild<QLineEdit*>("新列名编辑框")->setText("双倍");
    formulaWindow->findChild<QPushButton*>("确定")->click();
    processEvents();
    EXPECT_EQ(findWindow<FormulaWindow>(), nullptr);

    // Names may repeat, including the name of a printed column, and each entry is kept in order.
    addFormula("金额", "[头数]+1");
    addFormula("双倍", "3");
    // Cancelling the formula window adds nothing, even with a name typed.
    click("添加");
    findWindow<FormulaWindow>()->findChild<QLineEdit*>("新列名编辑框")->setText("丢弃");
    findWindow<FormulaWindow>()->findChild<QPushButton*>("取消")->click();
    processEvents();
    EXPECT_EQ(window->customColumns(),
              (QVector<CustomColumn>{{"双倍", "2*[金额]"}, {"金额", "[头数]+1"}, {"双倍", "3"}}));
    QListWidget* names = control<QListWidget>("新列列表框");
    ASSERT_EQ(names->count(), 3);
    // Custom names follow the five printed columns in the statistics list.
    EXPECT_EQ(items(statistics()).mid(5), QStringList({"双倍", "金额", "双倍"}));

    // Deleting with nothing chosen only tells, also while the list has a current item (it takes
    // the first one when it gets the focus) and after a right click into its empty part.
    QAction* deleteAction = window->customColumnMenu()->findChild<QAction*>("删除");
    ASSERT_NE(deleteAction, nullptr);
    boxes.clear();
    deleteAction->trigger();
    // The row becomes current without being selected. The right click then lands in the list's
    // empty area below its three rows, and the delete still finds nothing chosen.
    names->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QTest::mouseClick(names->viewport(), Qt::RightButton, {}, QPoint(20, names->viewport()->height() - 5));
    deleteAction->trigger();
    EXPECT_EQ(boxTexts(), QStringList({"没有选择任何要删除的列名！", "没有选择任何要删除的列名！"}));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(boxes[0].title, "提示");
    EXPECT_EQ(names->count(), 3);
    // The custom 金额 takes every 金额 of the statistics list with it, the printed column's too.
    names->setCurrentRow(1);
    deleteAction->trigger();
    EXPECT_EQ(window->customColumns(), (QVector<CustomColumn>{{"双倍", "2*[金额]"}, {"双倍", "3"}}));
    EXPECT_EQ(items(statistics()), QStringList({"序号", "日期", "头数", "备注", "双倍", "双倍"}));
    // Deleting the first 双倍 removes both 双倍 items from the statistics list, while the second
    // custom 双倍 stays among the custom columns.
    names->setCurrentRow(0);
    deleteAction->trigger();
    EXPECT_EQ(window->customColumns(), (QVector<CustomColumn>{{"双倍", "3"}}));
    EXPECT_EQ(items(statistics()), QStringList({"序号", "日期", "头数", "备注"}));
    EXPECT_EQ(names->count(), 1);
}

TEST_F(PrintSettingsWindowTest, EachOfTwoOpenWindowsPrintsTheCustomColumnsItLists)
{
    // The ledger's 打印 pressed twice: two settings windows at once, each with a column of its own.
    QPointer<PrintSettingsWindow> first = open();
    // Each window keeps its own custom columns; adding to the second must not touch the first.
    addFormula("X1", "111");
    processEvents();
    QPointer<PrintSettingsWindow> second = open();
    addFormula("Y1", "222");
    processEvents();
    EXPECT_EQ(first->customColumns(), (QVector<CustomColumn>{{"X1", "111"}}));
    EXPECT_EQ(second->customColumns(), (QVector<CustomColumn>{{"Y1", "222"}}));
    EXPECT_EQ(first->customColumnList()->count(), 1);
    EXPECT_EQ(items(first->statisticsList()).last(), "X1");

    // `window` is the second window here, since open() last pointed it there.
    click("取消"); // the second window, with its Y1
    processEvents();
    ASSERT_TRUE(second.isNull());
    // Pointing `window` at the first window makes the next click act on it.
    window = first;
    click("打印预览");
    processEvents();
    const ReportTable& t = report();
    QStringList header, firstRow;
    // Report cells are 1-based; row 4 holds the header and row 5 the first data row.
    for (int c = 1; c <= t.columnCount(); ++c) {
        header.append(t.cellText(4, c));
        firstRow.append(t.cellText(5, c));
    }
    EXPECT_TRUE(header.contains("X1")) << header.join(",").toStdString();
    EXPECT_FALSE(header.contains("Y1")) << header.join(",").toStdString();
    EXPECT_TRUE(firstRow.contains("111"));
    EXPECT_FALSE(firstRow.contains("222"));
}

TEST_F(PrintSettingsWindowTest, PreviewRefusesNoColumnsAndNoStatisticsAfterSaving)
{
    open();
    for (int i = 0; i < columns()->itemCount(); ++i)
        tick(columns(), i, false);
    // With no column ticked the preview is refused. The settings are saved before that check, so
    // the file already exists.
    click("打印预览");
    EXPECT_EQ(boxTexts(), QStringList{"没有选择要进行打印的列！"});
    EXPECT_EQ(boxes[0].title, "错误");
    EXPECT_TRUE(QFile::exists("pv.dat")); // the settings went first
    EXPECT_FALSE(window.isNull());

    tick(columns(), 1, true);
    click("打统计");
    // With 保存配置 unticked the preview deletes the file. The empty statistics choice then stops it,
    // and the window stays open with no report host.
    control<QCheckBox>("保存配置")->setChecked(false);
    click("打印预览");
    EXPECT_EQ(boxTexts().last(), "没有选择要进行统计的列！");
    EXPECT_FALSE(QFile::exists("pv.dat"));
    processEvents();
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(findWindow<ReportHostWindow>(), nullptr);
}

TEST_F(PrintSettingsWindowTest, PreviewBuildsTheReportFromTheOptions)
{
    // The font dialog is answered with a fixed font, reported as accepted.
    setFontDialogResponder([](FontChoice& font) {
        font.name = "黑体";
        font.size = 12;
        font.bold = false;
        return true;
    });
    open();
    control<QLineEdit>("标题")->setText("出栏");
    click("字体");
    EXPECT_EQ(window->titleFont().size, 12);
    // Unticks 序号, 重量 and 备注 among the list columns; the 序号 box then adds a serial column of its
    // own.
    tick(columns(), 0, false);
    tick(columns(), 3, false);
    tick(columns(), 5, false);
    control<QCheckBox>("序号")->click();
    addFormula("加一", "[头数]+1");
    click("打统计");
    // After the rebuild the statistics list is 日期, 头数, 金额, 加一, so items 1 and 3 are 头数 and 加一.
    statistics()->setChecked(1, true); // 头数
    statistics()->setChecked(3, true); // 加一
    control<QCheckBox>("自配色")->click();
    control<QRadioButton>("线型3")->click();
    control<QLineEdit>("行数")->setText("20");
    control<QComboBox>("纸张")->setCurrentIndex(2);
    control<QComboBox>("页号位置")->setCurrentIndex(5);
    control<QPlainTextEdit>("备注")->setPlainText("备注一");
    click("打印预览");
    processEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(",").toStdString();

    const ReportTable& t = report();
    // Frame, 序号, 日期, 头数, 金额, 加一, frame.
    ASSERT_EQ(t.columnCount(), 7);
    EXPECT_EQ(t.cellText(1, 2), "出栏");
    EXPECT_EQ(t.cell(1, 2).fontName, "黑体");
    EXPECT_EQ(t.cell(1, 2).fontSize, 39);
    EXPECT_FALSE(t.cell(1, 2).bold);
    EXPECT_EQ(t.cellText(2, 2), "打印日期:2026年3月5日");
    EXPECT_EQ(t.cellText(4, 3), "日期");
    EXPECT_EQ(t.cellText(4, 6), "加一");
    // 加一 is 头数 plus one, so this cell holds the second data row's 头数 plus one.
    EXPECT_EQ(t.cellText(6, 6), "6");
    EXPECT_EQ(t.cellText(8, 2), "统 计");
    EXPECT_EQ(t.cellText(8, 4), "23");
    // The totals differ by 3 = 26 - 23, one for each of the list's three data rows.
    EXPECT_EQ(t.cellText(8, 6), "26");
    EXPECT_EQ(t.cell(4, 3).backColor, 0xDEDFCE); // the preset header colour
    EXPECT_EQ(t.cell(5, 3).backColor, 0xEFEFDE);
    EXPECT_EQ(t.cell(5, 3).fontSize, 30);
    EXPECT_EQ(t.bordersAt(4, 3), (QVector<BorderLines>{BorderLines::RowLines, BorderLines::HeaderLine}));
    EXPECT_EQ(t.bordersAt(6, 3), QVector<BorderLines>{BorderLines::RowLines});
    EXPECT_EQ(t.pageSetup().paper, 2);
    // With neither orientation button chosen, the page is landscape.
    EXPECT_EQ(t.pageSetup().orientation, Orientation::Landscape); // no orientation chosen
    // Item 5 of the page number box gives bottom-centre numbering.
    EXPECT_EQ(t.pageSetup().pageNumber, PageNumberPosition::BottomCenter);
    EXPECT_EQ(t.pageSetup().rowsPerPage, 20);
    // The remarks fill the row before the last.
    EXPECT_EQ(t.cellText(t.rowCount() - 2, 1), "备注一");
}

TEST_F(PrintSettingsWindowTest, ALongBuildShowsAMovingBarAndItsCancelLeavesTheSettingsOpen)
{
    // 300000 rows make the build long enough for its progress dialog to show several values.
    list->setRows(std::make_shared<CountingRows>(300000));
    open();
    addFormula("双倍", "[金额]*2");
    click("打统计");
    statistics()->setChecked(1, true); // 头数
    // A show delay of 0 makes the progress dialog appear at once; the delay is set back after the
    // build.
    BusyWork::setShowDelay(0);
    QList<int> positions;
    bool hadCancel = false;
    QTimer look;
    // The zero-interval timer fires whenever the event loop runs during the build. Each time, it
    // records a change in the dialog's value and cancels once four values have been seen.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (!progress || !progress->isVisible())
                continue;
            if (positions.isEmpty() || positions.last() != progress->value())
                positions.append(progress->value());
            // 取消 once the bar has moved a few times.
            if (positions.size() == 4) {
                hadCancel = progress->labelText() == "正在生成报表" && progress->findChild<QPushButton*>();
                progress->findChild<QPushButton*>()->click();
            }
        }
    });
    look.start(0);
    // The click returns only when the build finishes or is cancelled; the timer fires inside it.
    click("打印预览");
    look.stop();
    BusyWork::setShowDelay(1000);
    processEvents();
    EXPECT_TRUE(hadCancel);
    ASSERT_GE(positions.size(), 4);
    // The bar only moves forward, and it moved at least once.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.last(), positions.first());
    // Nothing of the report is left, and the settings are there to be changed.
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(findWindow<ReportHostWindow>(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible() && widget->windowTitle() == "打印预览");
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(",").toStdString();
    // Cancelling leaves no report, no preview, no message and no busy cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PrintSettingsWindowTest, BodyFontSizeComesFromTheBoxOrTheList)
{
    // A 9-point list font with the size box emptied: the body font size comes from the list's
    // font.
    QFont font = list->font();
    font.setPointSize(9);
    list->setFont(font);
    open();
    control<QLineEdit>("字体大小")->clear();
    click("打印预览");
    EXPECT_EQ(report().cell(5, 2).fontSize, 29);
}

TEST_F(PrintSettingsWindowTest, OptionsComeBackInTheNextWindow)
{
    open();
    control<QLineEdit>("标题")->setText("出栏表");
    control<QPlainTextEdit>("备注")->setPlainText("甲");
    control<QLineEdit>("行数")->setText("15");
    control<QLineEdit>("字体大小")->setText("40");
    control<QCheckBox>("序号")->click();
    control<QRadioButton>("类别4")->click();
    control<QRadioButton>("线型4")->click();
    control<QCheckBox>("自定义列")->click();
    // 标题颜色 is set while its picker belongs to the row boxes; it comes back with that colour, but
    // disabled.
    control<ColorPicker>("偶列色")->setColor(0x00FF00);
    control<ColorPicker>("标题颜色")->setColor(0x0000FF);
    addFormula("双倍", "[金额]*2");
    tick(columns(), 5, false);
    click("打印预览");
    processEvents();
    ASSERT_TRUE(window.isNull());

    closePreviews();
    open();
    EXPECT_EQ(control<QLineEdit>("标题")->text(), "出栏表");
    EXPECT_EQ(control<QPlainTextEdit>("备注")->toPlainText(), "甲");
    EXPECT_EQ(control<QLineEdit>("行数")->text(), "15");
    EXPECT_EQ(control<QLineEdit>("字体大小")->text(), "40");
    EXPECT_TRUE(control<QCheckBox>("序号")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("类别4")->isChecked());
    EXPECT_EQ(control<QComboBox>("纸张")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("页号位置")->currentIndex(), -1);
    EXPECT_TRUE(control<QCheckBox>("自定义列")->isChecked());
    EXPECT_TRUE(control<ColorPicker>("偶列色")->isEnabled());
    EXPECT_EQ(control<ColorPicker>("偶列色")->color(), 0x00FF00);
    EXPECT_FALSE(control<ColorPicker>("标题颜色")->isEnabled());
    EXPECT_EQ(control<ColorPicker>("标题颜色")->color(), 0x0000FF);
    // Not kept: the line style, the printed columns and the custom columns.
    EXPECT_TRUE(control<QRadioButton>("线型1")->isChecked());
    EXPECT_EQ(items(columns(), true).size(), 6);
    EXPECT_EQ(control<QListWidget>("新列列表框")->count(), 0);
    EXPECT_TRUE(window->customColumns().isEmpty());

    // Neither orientation chosen is kept as landscape.
    destroyWindow(window);
    QFile::remove("pv.dat");
    open();
    ASSERT_FALSE(control<QRadioButton>("类别4")->isChecked());
    click("打印预览");
    closePreviews();
    open();
    EXPECT_TRUE(control<QRadioButton>("类别3")->isChecked());

    // Unticked 保存配置: the file goes and the next window starts from the form.
    control<QCheckBox>("保存配置")->click();
    click("打印预览");
    closePreviews();
    EXPECT_FALSE(QFile::exists("pv.dat"));
    open();
    EXPECT_EQ(control<QLineEdit>("标题")->text(), "");
    EXPECT_FALSE(control<QRadioButton>("类别3")->isChecked());
}

TEST_F(PrintSettingsWindowTest, ASettingsFileUnderAnotherPasswordIsReportedAtEveryOpening)
{
    // The file is keyed with a password other than the one the window reads with.
    ASSERT_TRUE(createSettingsFile("pv.dat", printSettingsFieldList()));
    {
        RecordFile file;
        ASSERT_TRUE(file.open("pv.dat"));
        ASSERT_TRUE(file.setPassword("another"));
    }
    open();
    EXPECT_EQ(boxTexts(), QStringList{"重要文件丢失！"});
    EXPECT_EQ(boxes[0].title, "提示");
    // The message does not stop the set-up: the list columns are still there.
    EXPECT_EQ(items(columns()).size(), 6); // the steps before stand
    // The save cannot store the options in that file, and says so; the preview goes on.
    click("打印预览");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, "打印设置文件写入出错！本次设置没有保存。");
    EXPECT_EQ(boxes[1].title, "错误");
    closePreviews();
    open();
    EXPECT_EQ(boxTexts().last(), "重要文件丢失！");
    // Every opening reports the file again; one message per opening and one for the failed save
    // make three.
    EXPECT_EQ(boxes.size(), 3);
}

TEST_F(PrintSettingsWindowTest, AnOpenPreviewChangesNothingOfTheSetUp)
{
    // Passing the returned window as `in` sets 保存配置 on it before `window` is used.
    control<QCheckBox>("保存配置", open())->setChecked(true);
    control<QLineEdit>("标题")->setText("存过的标题");
    click("打印预览");
    ASSERT_TRUE(QFile::exists("pv.dat"));

    // The preview of that report is still open when the list is printed again.
    QWidget preview;
    preview.setWindowTitle("打印预览");
    preview.show();
    open();
    EXPECT_EQ(columns()->itemCount(), 6);
    EXPECT_EQ(control<QLineEdit>("标题")->text(), "存过的标题");
    EXPECT_FALSE(control<QLineEdit>("日期")->text().isEmpty());
    EXPECT_TRUE(window->customColumns().isEmpty());
    click("打印预览");
    PrintSettings stored;
    ASSERT_EQ(readPrintSettings(stored), SettingsLoad::Loaded);
    EXPECT_EQ(stored.title, "存过的标题");
}
} // namespace

namespace {
TEST_F(PrintSettingsWindowTest, NumbersOfTheBoxesAreReadAsFarAsTheyAreNumbers)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Texts a settings file may bring back, beyond what the boxes let a user type.
    for (const Case c : {Case{"", 0}, Case{"25", 25}, Case{"12.9", 12}, Case{"-3", -3}, Case{"ab", 0}}) {
        open();
        control<QLineEdit>("行数")->setText(c.text);
        // An empty font size would fall back to the list's font, so 30 is used, and the font check
        // is skipped for that case.
        control<QLineEdit>("字体大小")->setText(QString(c.text).isEmpty() ? "30" : c.text);
        control<QCheckBox>("保存配置")->setChecked(false);
        click("打印预览");
        EXPECT_EQ(report().pageSetup().rowsPerPage, c.value) << c.text;
        if (!QString(c.text).isEmpty()) {
            EXPECT_EQ(report().cell(5, 2).fontSize, c.value) << c.text;
        }
        closePreviews();
    }
}

TEST_F(PrintSettingsWindowTest, ACancelledFontDialogKeepsTheTitleFont)
{
    // The responder changes the size but reports the dialog cancelled, so the window keeps its
    // default title font.
    setFontDialogResponder([](FontChoice& font) {
        font.size = 40;
        return false;
    });
    open();
    click("字体");
    EXPECT_EQ(window->titleFont().name, "宋体");
    EXPECT_EQ(window->titleFont().size, 20);
    EXPECT_TRUE(window->titleFont().bold);
    click("打印预览");
    EXPECT_EQ(report().cell(1, 2).fontSize, 66);
    EXPECT_TRUE(report().cell(1, 2).bold);
}
} // namespace
