#include "ui/AdvancedGrid.h"
#include "GridInput.h"
#include "QtPrinters.h"
#include "platform/Text.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class AdvancedGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.show();
        QObject::connect(&grid, &AdvancedGrid::cellEdited, [this] { ++edits; });
    }

    AdvancedGrid grid{9, 5, 32, 126};
    int edits = 0;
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

    // The editor opened on an empty cell shows today's date; leaving it stores what it showed.
    grid.setCurrentCell(2, 0);
    grid.edit(grid.model()->index(2, 0));
    ASSERT_NE(openGridEditor(grid), nullptr);
    grid.setCurrentCell(2, 1); // focus moves on: the editor closes
    EXPECT_EQ(grid.gridCell(2, 0), toText(QDateTime(now().date(), QTime(0, 0))));
    EXPECT_EQ(edits, 3);

    // A date cell cleared from the grid.
    chooseGridDate(grid, 3, 0, QDate(2025, 12, 31));
    EXPECT_EQ(grid.gridCell(3, 0), "2025年12月31日");
    clearGridCell(grid, 3, 0);
    EXPECT_EQ(grid.gridCell(3, 0), "");
    EXPECT_EQ(edits, 5);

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

    // Typing on a locked cell changes nothing and leaves the cursor on it.
    grid.gridSetRangeFlag({0, 0, 0, 4}, true);
    grid.gridSetCell(4, 0, 1, "2026年3月5日");
    grid.setCurrentCell(0, 0);
    pressKey(&grid, Qt::Key_unknown, "2");
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.currentColumn(), 0);
    EXPECT_EQ(openGridEditor(grid), nullptr);
    EXPECT_EQ(grid.gridCell(0, 0), "免疫时间");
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
