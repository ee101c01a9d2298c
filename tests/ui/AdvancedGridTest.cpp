#include "ui/AdvancedGrid.h"
#include "GridInput.h"
#include "QtPrinters.h" // IWYU pragma: keep
#include "platform/Text.h"
#include "ui/DateBox.h"
#include "ui/MessageBox.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
class AdvancedGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.show();
        QObject::connect(&grid, &AdvancedGrid::cellEdited, [this] { ++edits; });
        setMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.append(call.text);
            return MessageResult::Ok;
        });
    }
    void TearDown() override { setMessageBoxResponder({}); }

    void clickCell(int row, int column)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(grid.model()->index(row, column)).center());
        QApplication::processEvents();
    }

    AdvancedGrid grid{9, 5, 32, 126};
    int edits = 0;
    QStringList boxes;
};

TEST_F(AdvancedGridTest, CellsHoldTextsAndMergesShowTheirTopLeftCell)
{
    EXPECT_EQ(grid.rowCount(), 9);
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.rowHeight(4), 32);
    EXPECT_EQ(grid.columnWidth(4), 126);
    EXPECT_EQ(grid.gridCell(3, 3), "");

    grid.gridSetCell(0, 0, 1, "免疫时间");
    grid.gridSetCell(8, 4, 1, "2ml");
    grid.gridSetCell(9, 0, 1, "outside"); // out of range: ignored
    grid.gridSetCell(-1, 0, 1, "outside");
    EXPECT_EQ(grid.gridCell(0, 0), "免疫时间");
    EXPECT_EQ(grid.gridCell(8, 4), "2ml");
    EXPECT_EQ(grid.gridCell(9, 0), "");
    grid.gridSetCell(8, 4, 1, "");
    EXPECT_EQ(grid.gridCell(8, 4), "");

    grid.gridSetCell(3, 1, 1, "胎次\r\n\r\n评估");
    grid.gridMerge({3, 1, 4, 4});
    EXPECT_EQ(grid.rowSpan(3, 1), 2);
    EXPECT_EQ(grid.columnSpan(3, 1), 4);
    EXPECT_EQ(grid.gridCell(3, 1), "胎次\r\n\r\n评估");
    EXPECT_EQ(grid.gridCell(4, 4), "");
    ASSERT_EQ(grid.merges().size(), 1);

    grid.gridSetRowHeight(5, 2);
    grid.gridSetColumnWidth(2, 2);
    EXPECT_EQ(grid.rowHeight(5), 2);
    EXPECT_EQ(grid.columnWidth(2), 2);

    grid.gridSetFillColor({0, 0, 1, 1}, 0xECECEC);
    EXPECT_EQ(grid.cellFill(1, 1), QColor(236, 236, 236));
    EXPECT_FALSE(grid.cellFill(2, 2).isValid());
}

TEST_F(AdvancedGridTest, AttributeCodesAndFlags)
{
    grid.gridSetAlignment({0, 0, 8, 4}, 2);
    grid.gridSetAlignment({3, 1, 4, 4}, 1);
    EXPECT_EQ(grid.cellAlignment(0, 0), Qt::AlignCenter);
    EXPECT_EQ(grid.cellAlignment(4, 4), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(grid.cellWordWrap(3, 1), false);
    grid.gridSetWordWrap({3, 1, 4, 4}, true);
    EXPECT_TRUE(grid.cellWordWrap(4, 2));
    grid.gridSetRangeFlag({0, 0, 0, 4}, true);
    EXPECT_TRUE(grid.cellLocked(0, 3));
    EXPECT_FALSE(grid.cellLocked(1, 3));
    grid.gridSetRangeFlag({0, 3, 0, 3}, false);
    EXPECT_FALSE(grid.cellLocked(0, 3));

    grid.gridSetPageParameter(1, 50);
    grid.gridSetPageParameter(2, 1);
    grid.gridSetPageParameter(7, 10);
    grid.gridSetPageParameter(8, 99);
    EXPECT_EQ(grid.pageSetup().topMargin, 50);
    EXPECT_EQ(grid.pageSetup().orientation, 1);
    EXPECT_EQ(grid.pageSetup().pageNumberPoints, 10);
}

TEST_F(AdvancedGridTest, CellEditedFiresForTheUsersEditsOnly)
{
    for (int row = 0; row < 9; ++row)
        grid.gridSetCell(row, 1, 1, "程序写入");
    grid.gridSetFillColor({0, 0, 8, 4}, 0xC0C0C0);
    grid.gridSetAlignment({0, 0, 8, 4}, 2);
    EXPECT_EQ(edits, 0);

    typeIntoGridCell(grid, 2, 1, "2毫升");
    EXPECT_EQ(grid.gridCell(2, 1), "2毫升");
    EXPECT_EQ(edits, 1);

    // Typing counts from the first keystroke, even when the text typed is the one the cell held.
    typeIntoGridCell(grid, 2, 1, "2毫升");
    EXPECT_EQ(grid.gridCell(2, 1), "2毫升");
    EXPECT_EQ(edits, 2);

    clearGridCell(grid, 2, 1);
    EXPECT_EQ(grid.gridCell(2, 1), "");
    EXPECT_EQ(edits, 3);
    clearGridCell(grid, 2, 1); // an empty cell cleared changes nothing
    EXPECT_EQ(edits, 3);

    // The first keystroke in a cell is already the edit, before the editor is left; committing the
    // open editor stores what it shows, and the edit is not counted twice.
    grid.setCurrentCell(4, 1);
    pressKey(&grid, Qt::Key_unknown, "3");
    ASSERT_NE(openGridEditor(grid), nullptr);
    EXPECT_EQ(edits, 4);
    pressKey(openGridEditor(grid), Qt::Key_unknown, "ml");
    grid.commitOpenEditor();
    EXPECT_EQ(openGridEditor(grid), nullptr);
    EXPECT_EQ(grid.gridCell(4, 1), "3ml");
    EXPECT_EQ(edits, 4);
    grid.commitOpenEditor(); // nothing open: nothing happens
    EXPECT_EQ(edits, 4);

    // A locked label takes neither typing nor clearing.
    grid.gridSetRangeFlag({0, 0, 0, 4}, true);
    grid.gridSetCell(0, 1, 1, "免疫剂量");
    typeIntoGridCell(grid, 0, 1, "x");
    clearGridCell(grid, 0, 1);
    EXPECT_EQ(grid.gridCell(0, 1), "免疫剂量");
    EXPECT_EQ(edits, 4);
}

TEST_F(AdvancedGridTest, DateColumnsStoreTheDateTextOrNothing)
{
    grid.gridSetColumnFormat(0, 3);
    grid.gridSetCell(0, 0, 1, "免疫时间");

    chooseGridDate(grid, 1, 0, QDate(2026, 3, 5));
    EXPECT_EQ(grid.gridCell(1, 0), "2026年3月5日");
    EXPECT_EQ(grid.gridCell(1, 0), toText(QDateTime(QDate(2026, 3, 5), QTime(0, 0))));
    EXPECT_EQ(edits, 1);

    // The editor opens on the cell's date.
    grid.setCurrentCell(1, 0);
    grid.edit(grid.model()->index(1, 0));
    auto* editor = qobject_cast<QDateEdit*>(openGridEditor(grid));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->calendarPopup());
    EXPECT_EQ(editor->date(), QDate(2026, 3, 5));
    // Delete in the editor empties the cell.
    pressKey(editor, Qt::Key_Delete);
    EXPECT_EQ(grid.gridCell(1, 0), "");
    EXPECT_EQ(edits, 2);

    // A date cell cleared from the grid.
    chooseGridDate(grid, 3, 0, QDate(2025, 12, 31));
    EXPECT_EQ(grid.gridCell(3, 0), "2025年12月31日");
    clearGridCell(grid, 3, 0);
    EXPECT_EQ(grid.gridCell(3, 0), "");
    EXPECT_EQ(edits, 4);

    // Other columns keep a line editor.
    grid.edit(grid.model()->index(1, 1));
    EXPECT_NE(qobject_cast<QLineEdit*>(openGridEditor(grid)), nullptr);
}

// Tab opens the next cell's editor by itself. On an empty date cell it shows today's date only as a
// start: passing through it untouched records no date, not with Tab again and not when a save
// commits the open editor; a date typed into it is stored.
TEST_F(AdvancedGridTest, TabThroughAnEmptyDateCellRecordsNoDate)
{
    grid.gridSetColumnFormat(0, 3);
    const auto typeThenTab = [this](int row, int column, const QString& text) {
        grid.setCurrentCell(row, column);
        pressKey(&grid, Qt::Key_unknown, text);
        pressKey(openGridEditor(grid), Qt::Key_Tab);
    };

    typeThenTab(5, 4, "1ml");
    EXPECT_EQ(grid.currentRow(), 6);
    EXPECT_EQ(grid.currentColumn(), 0);
    ASSERT_NE(qobject_cast<QDateEdit*>(openGridEditor(grid)), nullptr);
    pressKey(openGridEditor(grid), Qt::Key_Tab);
    EXPECT_EQ(grid.currentColumn(), 1);
    EXPECT_EQ(grid.gridCell(6, 0), "");
    grid.commitOpenEditor();

    typeThenTab(6, 4, "2ml");
    ASSERT_NE(qobject_cast<QDateEdit*>(openGridEditor(grid)), nullptr);
    grid.commitOpenEditor(); // what a save does with the editor open
    EXPECT_EQ(grid.gridCell(7, 0), "");

    typeThenTab(7, 4, "3ml");
    for (const QChar digit : QStringLiteral("20250301"))
        pressKey(openGridEditor(grid), Qt::Key_unknown, QString(digit));
    pressKey(openGridEditor(grid), Qt::Key_Tab);
    EXPECT_EQ(grid.gridCell(8, 0), "2025年3月1日");
    grid.commitOpenEditor();
    EXPECT_EQ(edits, 4);
}

// The date editor of an empty cell shows the blank form: however the user opens it and leaves it, a
// date is stored only when the user typed or picked one.
TEST_F(AdvancedGridTest, AnEmptyDateCellOpenedAndLeftStoresNothing)
{
    grid.gridSetColumnFormat(0, 3);
    const std::pair<const char*, std::function<void(int)>> opens[] = {
        {"F2",
         [this](int row) {
             grid.setCurrentCell(row, 0);
             pressKey(&grid, Qt::Key_F2);
         }},
        {"double click",
         [this](int row) {
             grid.setCurrentCell(row, 1);
             const QPoint centre = grid.visualRect(grid.model()->index(row, 0)).center();
             QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre);
             QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre);
             QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
         }},
        {"second click",
         [this](int row) {
             grid.setCurrentCell(row, 0);
             clickCell(row, 0);
         }},
    };
    const std::pair<const char*, std::function<void(int)>> leaves[] = {
        {"click elsewhere", [this](int row) { clickCell(row, 1); }},
        {"Tab", [this](int) { pressKey(openGridEditor(grid), Qt::Key_Tab); }},
        {"Shift+Tab", [this](int) { pressKey(openGridEditor(grid), Qt::Key_Backtab); }},
        {"Enter", [this](int) { pressKey(openGridEditor(grid), Qt::Key_Return); }},
        {"Escape", [this](int) { pressKey(openGridEditor(grid), Qt::Key_Escape); }},
        {"a save", [this](int) { grid.commitOpenEditor(); }},
    };
    int row = 1;
    for (const auto& [openName, open] : opens) {
        for (const auto& [leaveName, leave] : leaves) {
            SCOPED_TRACE(std::string(openName) + ", " + leaveName);
            row = row % 8 + 1;
            open(row);
            auto* editor = qobject_cast<DateBox*>(openGridEditor(grid));
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->isBlank());
            EXPECT_EQ(editor->text(), "    年  月  日");
            leave(row);
            grid.commitOpenEditor(); // Tab opened the next cell's editor
            EXPECT_EQ(grid.gridCell(row, 0), "");
            EXPECT_EQ(edits, 0);
        }
    }
    EXPECT_EQ(boxes, QStringList());

    // A date typed or picked is the user's, also when it is today's.
    grid.setCurrentCell(1, 0);
    pressKey(&grid, Qt::Key_F2);
    for (const QChar digit : now().toString("yyyyMMdd"))
        pressKey(openGridEditor(grid), Qt::Key_unknown, QString(digit));
    pressKey(openGridEditor(grid), Qt::Key_Return);
    EXPECT_EQ(grid.gridCell(1, 0), toText(QDateTime(now().date(), QTime(0, 0))));
    chooseGridDate(grid, 2, 0, now().date());
    EXPECT_EQ(grid.gridCell(2, 0), toText(QDateTime(now().date(), QTime(0, 0))));
    EXPECT_EQ(edits, 2);
}

// A date typed halfway (a year alone into an empty cell among them), or a dose typed into a date
// cell, never becomes a date the user did not type: Tab and Enter leave the editor open on it, and
// leaving it otherwise keeps the cell as it was and says why.
TEST_F(AdvancedGridTest, ADateTypedHalfwayIsNeverStored)
{
    grid.gridSetColumnFormat(0, 3);
    std::vector<std::pair<const char*, const char*>> cases;
    for (const char* before : {"", "2025年3月1日"}) {
        for (const char* text : {"0310", "5", "2ml"})
            cases.emplace_back(before, text);
    }
    cases.emplace_back("", "2025");
    cases.emplace_back("", "202603");
    int row = 1;
    for (const auto& [before, text] : cases) {
        for (const bool bySave : {false, true}) {
            SCOPED_TRACE(std::string(before) + " typed over with " + text + (bySave ? ", saved" : ", left"));
            row = row % 8 + 1;
            grid.gridSetCell(row, 0, 1, QString::fromUtf8(before));
            boxes.clear();
            grid.setCurrentCell(row, 0);
            const QString keys = QString::fromUtf8(text);
            pressKey(&grid, Qt::Key_unknown, keys.left(1));
            auto* editor = qobject_cast<QDateEdit*>(openGridEditor(grid));
            ASSERT_NE(editor, nullptr);
            for (const QChar c : keys.mid(1))
                pressKey(editor, Qt::Key_unknown, QString(c));
            const QString shown = editor->text();
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}) {
                pressKey(editor, key);
                EXPECT_EQ(openGridEditor(grid), editor) << key;
                EXPECT_EQ(editor->text(), shown);
                EXPECT_EQ(grid.currentRow(), row);
            }
            EXPECT_EQ(boxes, QStringList());
            if (bySave)
                grid.commitOpenEditor();
            else
                clickCell(row, 1);
            EXPECT_EQ(openGridEditor(grid), nullptr);
            EXPECT_EQ(grid.gridCell(row, 0), QString::fromUtf8(before));
            EXPECT_EQ(boxes, QStringList{AdvancedGrid::notADateText(shown)});
        }
    }
    EXPECT_EQ(edits, 0);
}

// Tab and Shift+Tab go from cell to cell in every kind of cell, passing over headings, labels and
// dividing lines; past the last cell, or before the first, they leave the grid for the window's
// other controls.
TEST_F(AdvancedGridTest, TabStopsAtEditableCellsAndLeavesTheGridAtItsEnds)
{
    QWidget window;
    auto* before = new QPushButton("before", &window);
    auto* table = new AdvancedGrid(4, 3, 32, 100, &window);
    auto* after = new QPushButton("after", &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(table);
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    int tableEdits = 0;
    QObject::connect(table, &AdvancedGrid::cellEdited, [&] { ++tableEdits; });
    // Headings in row 0, a dividing column 1, a label over (2, 0) to (3, 0) and a wrapped cell over
    // (2, 2) to (3, 2): the stops are (1, 0), (1, 2) and (2, 2).
    table->gridSetCell(0, 0, 1, "标题");
    table->gridSetRangeFlag({0, 0, 0, 2}, true);
    table->gridSetColumnWidth(1, 2);
    table->gridSetCell(2, 0, 1, "评估");
    table->gridMerge({2, 0, 3, 0});
    table->gridSetRangeFlag({2, 0, 3, 0}, true);
    table->gridMerge({2, 2, 3, 2});
    table->gridSetWordWrap({2, 2, 3, 2}, true);

    const auto key = [&](Qt::Key k, const QString& text = {}) {
        QWidget* editor = openGridEditor(*table);
        pressKey(editor ? editor : table, k, text);
    };
    const auto at = [&] { return std::pair{table->currentRow(), table->currentColumn()}; };
    table->setFocus();
    table->setCurrentCell(1, 0);
    key(Qt::Key_unknown, "a");
    key(Qt::Key_Tab);
    EXPECT_EQ(at(), std::pair(1, 2));
    key(Qt::Key_unknown, "b");
    key(Qt::Key_Tab);
    // The wrapped cell: Tab moves on and stores no TAB; Enter still starts a new line.
    EXPECT_EQ(at(), std::pair(2, 2));
    ASSERT_NE(qobject_cast<QPlainTextEdit*>(openGridEditor(*table)), nullptr);
    key(Qt::Key_unknown, "c");
    key(Qt::Key_Return, "\r");
    key(Qt::Key_unknown, "d");
    key(Qt::Key_Backtab);
    EXPECT_EQ(at(), std::pair(1, 2));
    EXPECT_EQ(table->gridCell(2, 2), "c\r\nd");
    // Typing in a cell that Tab reached replaces its text, as in a one-line cell.
    key(Qt::Key_Tab);
    key(Qt::Key_unknown, "e");
    key(Qt::Key_Tab);
    // Past the last cell: the next control, with the cell stored and no editor left open.
    EXPECT_EQ(table->gridCell(2, 2), "e");
    EXPECT_EQ(openGridEditor(*table), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Without an editor open, too, and backwards before the first cell.
    table->setFocus();
    table->setCurrentCell(2, 2);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    table->setFocus();
    table->setCurrentCell(1, 0);
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(table->gridCell(1, 0), "a");
    EXPECT_EQ(table->gridCell(1, 2), "b");
    EXPECT_EQ(tableEdits, 4);
}

// Escape gives up an edit: the cell keeps its text, and the change reported at the first keystroke
// is taken back.
TEST_F(AdvancedGridTest, EscapeTakesBackTheEditOfTheOpenEditor)
{
    int cancelled = 0;
    QObject::connect(&grid, &AdvancedGrid::editCancelled, [&] { ++cancelled; });
    grid.gridSetColumnFormat(0, 3);
    grid.gridSetWordWrap({0, 4, 8, 4}, true);
    grid.gridSetCell(1, 1, 1, "2ml");
    grid.gridSetCell(1, 4, 1, "第一行\r\n第二行");
    for (const int column : {0, 1, 4}) {
        SCOPED_TRACE(column);
        grid.setCurrentCell(1, column);
        const QString before = grid.gridCell(1, column);
        pressKey(&grid, Qt::Key_F2);
        // A date is an edit once it is whole; a year alone is half a date.
        for (const QChar key : QStringLiteral("2025") + (column == 0 ? "0301" : ""))
            pressKey(openGridEditor(grid), Qt::Key_unknown, QString(key));
        pressKey(openGridEditor(grid), Qt::Key_Escape);
        EXPECT_EQ(openGridEditor(grid), nullptr);
        EXPECT_EQ(grid.gridCell(1, column), before);
    }
    EXPECT_EQ(edits, 3);
    EXPECT_EQ(cancelled, 3);
    // An editor opened and closed with Escape without a change takes nothing back.
    grid.setCurrentCell(2, 1);
    pressKey(&grid, Qt::Key_F2);
    pressKey(openGridEditor(grid), Qt::Key_Escape);
    EXPECT_EQ(cancelled, 3);
}

// Headings and labels keep their texts; a key that cannot change them is answered, not dropped.
TEST_F(AdvancedGridTest, LockedCellsTellTheUserInsteadOfTakingKeys)
{
    grid.gridSetCell(0, 0, 1, "免疫时间");
    grid.gridSetCell(0, 1, 1, "免疫剂量");
    grid.gridSetCell(1, 1, 1, "2ml");
    grid.gridSetRangeFlag({0, 0, 0, 4}, true);
    const QString locked = "表格的标题和标签不能修改。";

    grid.setCurrentCell(0, 0);
    pressKey(&grid, Qt::Key_unknown, "2");
    EXPECT_EQ(openGridEditor(grid), nullptr);
    EXPECT_EQ(grid.currentRow(), 0);
    pressKey(&grid, Qt::Key_Delete);
    EXPECT_EQ(boxes, (QStringList{locked, locked}));
    // A selection with cells the user may clear clears those, and says nothing.
    grid.setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 1), true);
    pressKey(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.gridCell(0, 0), "免疫时间");
    EXPECT_EQ(grid.gridCell(0, 1), "免疫剂量");
    EXPECT_EQ(grid.gridCell(1, 1), "");
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(edits, 1);
}

TEST_F(AdvancedGridTest, WrappedCellsEditSeveralLinesAndKeepCrLf)
{
    grid.gridMerge({3, 1, 4, 4});
    grid.gridSetWordWrap({3, 1, 4, 4}, true);
    grid.gridSetCell(3, 1, 1, "第一行\r\n第二行");

    grid.setCurrentCell(3, 1);
    grid.edit(grid.model()->index(3, 1));
    auto* editor = qobject_cast<QPlainTextEdit*>(openGridEditor(grid));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), "第一行\n第二行");
    editor->moveCursor(QTextCursor::End);
    pressKey(editor, Qt::Key_Return, "\r"); // Enter starts a new line in a wrapped cell
    pressKey(editor, Qt::Key_unknown, "三");
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(grid.gridCell(3, 1), "第一行\r\n第二行\r\n三");
    EXPECT_EQ(edits, 1);
}
// As in every other cell, typing on a wrapped cell replaces its text, while opening the editor
// (double-click, F2) edits the text in place.
TEST_F(AdvancedGridTest, TypingOnAFilledWrappedCellReplacesItsText)
{
    grid.gridSetWordWrap({0, 1, 8, 1}, true);
    grid.gridSetCell(1, 1, 1, "年  月  日");
    grid.setCurrentCell(1, 1);
    pressKey(&grid, Qt::Key_unknown, "2");
    QWidget* editor = openGridEditor(grid);
    ASSERT_NE(qobject_cast<QPlainTextEdit*>(editor), nullptr);
    pressKey(editor, Qt::Key_unknown, "0");
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(grid.gridCell(1, 1), "20");
    EXPECT_EQ(edits, 1);

    grid.gridSetCell(2, 1, 1, "第一行\r\n第二行");
    grid.setCurrentCell(2, 1);
    grid.edit(grid.model()->index(2, 1));
    editor = openGridEditor(grid);
    ASSERT_NE(editor, nullptr);
    pressKey(editor, Qt::Key_unknown, "。");
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(grid.gridCell(2, 1), "第一行\r\n第二行。");
    EXPECT_EQ(edits, 2);
}
} // namespace

// A click on the cell already selected opens its editor at once: what the user types straight after
// the click goes into that cell, whatever the double-click interval.
TEST_F(AdvancedGridTest, TypingRightAfterAClickOnTheSelectedCellKeepsEveryKey)
{
    grid.gridSetCell(0, 0, 1, "免疫时间");
    grid.gridSetCell(3, 1, 1, "2ml");
    grid.setCurrentCell(2, 1);
    const QPoint centre = grid.visualRect(grid.model()->index(2, 1)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // The keys go where they go in use: to the open editor, or to the grid while none is open.
    const auto focused = [this]() -> QWidget* {
        QWidget* editor = openGridEditor(grid);
        return editor ? editor : &grid;
    };
    for (const char* key : {"免", "5", "m", "l"})
        pressKey(focused(), Qt::Key_unknown, QString::fromUtf8(key));
    pressKey(focused(), Qt::Key_Return);
    EXPECT_EQ(grid.gridCell(2, 1), "免5ml");
    EXPECT_EQ(grid.gridCell(0, 0), "免疫时间");
    EXPECT_EQ(grid.gridCell(3, 1), "2ml");
    EXPECT_EQ(edits, 1);

    // Typing on a locked cell changes nothing, leaves the cursor on it and says why.
    grid.gridSetRangeFlag({0, 0, 0, 4}, true);
    grid.gridSetCell(4, 0, 1, "2026年3月5日");
    grid.setCurrentCell(0, 0);
    pressKey(&grid, Qt::Key_unknown, "2");
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.currentColumn(), 0);
    EXPECT_EQ(openGridEditor(grid), nullptr);
    EXPECT_EQ(grid.gridCell(0, 0), "免疫时间");
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(edits, 1);
}

// Dividing rows and separator columns are drawn lines: Tab and the arrow keys step over them, so
// what the user types next lands in the cell that shows it, not in a line two pixels wide.
TEST_F(AdvancedGridTest, TheCursorStepsOverDividingLines)
{
    grid.gridSetAlignment({0, 0, 8, 4}, 2); // cells of the lines exist before they become lines
    grid.gridSetColumnWidth(2, 2);
    grid.gridSetRowHeight(5, 2);

    grid.setCurrentCell(1, 1);
    pressKey(&grid, Qt::Key_unknown, "2");
    QWidget* editor = openGridEditor(grid);
    ASSERT_NE(editor, nullptr);
    pressKey(editor, Qt::Key_Tab);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 3);
    editor = openGridEditor(grid);
    ASSERT_NE(editor, nullptr);
    pressKey(editor, Qt::Key_unknown, "x");
    pressKey(editor, Qt::Key_Return);
    EXPECT_EQ(grid.gridCell(1, 1), "2");
    EXPECT_EQ(grid.gridCell(1, 2), "");
    EXPECT_EQ(grid.gridCell(1, 3), "x");

    grid.setCurrentCell(4, 0);
    pressKey(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentRow(), 6);
    grid.setCurrentCell(6, 4);
    pressKey(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.currentColumn(), 3);
    pressKey(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.currentColumn(), 1);

    // A line keeps refusing input whenever its cells are made; other cells take it as before.
    grid.gridSetCell(5, 3, 1, "");
    grid.gridSetFillColor({5, 0, 5, 4}, 0x808080);
    for (const auto& [row, column] : {std::pair{5, 0}, {5, 3}, {0, 2}, {8, 2}})
        EXPECT_FALSE(grid.model()->index(row, column).flags() & Qt::ItemIsEnabled) << row << "," << column;
    EXPECT_TRUE(grid.model()->index(4, 3).flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(edits, 2);
}
