/*
 * Runs the same window tests on the two twin care sheets, each described by one CareSheet entry:
 * how to open it, its caption, the table it writes and its twin's table, the three labels that are
 * also column names, the status text and the closing question. The grid is cut into twelve blocks
 * of five rows: a dividing row, then date, advice, medicine and evaluation in column 1. Table rows
 * belong to a block through 位置. The tests seed tables with exec, open the window, type and click,
 * and then compare the grid or the query results.
 */
#include "PdfText.h"
#include "SheetWindowFixture.h"
#include "herd/DewormingSheetWindow.h"
#include "herd/HealthCareSheetWindow.h"
#include "ui/ProgramState.h"

#include <QPushButton>
#include <tuple>

namespace {
// The twins' differences, as the user sees them and as the database keeps them.
struct CareSheet
{
    // Gives the test name suffix and is what PrintTo prints for a failing case.
    const char* name;
    // Loads a new modal window each call and returns it as SheetWindow, so one test body drives
    // both twins.
    SheetWindow* (*open)();
    QString caption;
    // table is the one this sheet reads and writes; otherTable is the twin's, checked to stay
    // untouched by this sheet's saves.
    QString table;
    QString otherTable;
    QStringList labels; // advice, medicine, evaluation: also their columns
    QString statusText;
    QString closingQuestion;
};

// The two entries swap mubj and mucc, so every test on one twin also checks that it leaves the
// other's table alone.
const CareSheet careSheets[] = {
    {"HealthCare",
     [] { return static_cast<SheetWindow*>(loadWindow<HealthCareSheetWindow>(WindowMode::Modal)); },
     "母猪保健",
     "mubj",
     "mucc",
     {"保健意见", "保健药品", "保健评估"},
     "母猪保健设置",
     "是否需要保存保健资料?"},
    {"Deworming",
     [] { return static_cast<SheetWindow*>(loadWindow<DewormingSheetWindow>(WindowMode::Modal)); },
     "母猪驱虫",
     "mucc",
     "mubj",
     {"驱虫意见", "驱虫药品", "驱虫评估"},
     "母猪驱虫设置",
     "是否需要保存驱虫资料?"},
};

// gtest uses this to print a parameter by its name instead of its raw bytes.
void PrintTo(const CareSheet& sheet, std::ostream* os)
{
    *os << sheet.name;
}

class CareSheetWindowTest : public SheetWindowFixture, public ::testing::WithParamInterface<CareSheet>
{
protected:
    const CareSheet& sheet() const { return GetParam(); }
    SheetWindow* open() const { return sheet().open(); }
    // 日期 first, then the three labels: the order in which a block's four values are inserted, read
    // back and shown.
    QStringList columns() const { return QStringList{"日期"} + sheet().labels; }

    // Date, advice, medicine and evaluation of a block as the sheet shows them.
    static QStringList shownBlock(QWidget* w, int block)
    {
        // First row of the block, its dividing row; the values sit in rows c+1 to c+4. Block 4
        // gives c=15 and values in rows 16 to 19.
        const int c = 5 * (block - 1);
        QStringList values;
        for (int row = 1; row <= 4; ++row)
            values.append(grid(w).gridCell(c + row, 1));
        return values;
    }

    void insertRow(int block, const QStringList& values)
    {
        // The block number is written as a literal into 位置 and the four values bind to the
        // placeholders in columns() order, so positions outside 1..12 such as 0 or 13 can be
        // seeded.
        exec("insert into " + sheet().table + " (位置, " + columns().join(", ") + ") values (" +
                 QString::number(block) + ", ?, ?, ?, ?)",
             QVariantList(values.begin(), values.end()));
    }

    QStringList storedBlock(int block)
    {
        QStringList values;
        for (const QString& column : columns())
            values.append(
                queryValue("select " + column + " from " + sheet().table + " where 位置=? order by rowid", {block}));
        return values;
    }

    int rowCount(const QString& table) { return queryValue("select count(*) from " + table).toInt(); }
};

TEST_P(CareSheetWindowTest, FormAndTwelveBlocksAsDrawn)
{
    SheetWindow* w = open();
    EXPECT_EQ(w->windowTitle(), sheet().caption);
    // Its design size, or as much as the screen has room for (the test screen is 800 x 600).
    EXPECT_EQ(w->size(), QSize(800, 600).boundedTo(windowRoom(w).size()));
    // A window smaller than its design takes what it lacks from the grid, which scrolls.
    EXPECT_EQ(grid(w).geometry(), QRect(QPoint(0, 0), QSize(795, 500) - (QSize(800, 600) - w->size())));
    EXPECT_FALSE(saveButton(w)->isEnabled());
    EXPECT_EQ(statusText(w), sheet().statusText);
    EXPECT_EQ(grid(w).printTitle().text, sheet().caption);
    EXPECT_EQ(grid(w).printTitle().fontName, "黑体");
    EXPECT_EQ(grid(w).printTitle().size, 18);
    const GridPageSetup& page = grid(w).pageSetup();
    EXPECT_EQ(std::tie(page.topMargin, page.orientation, page.bottomMargin, page.titleGap, page.leftMargin,
                       page.rightMargin, page.pageNumberPoints),
              std::make_tuple(60, 0, 50, 20, 50, 50, 10));
    EXPECT_EQ(grid(w).option(), 2);

    AdvancedGrid& g = grid(w);
    ASSERT_EQ(g.rowCount(), 60);
    ASSERT_EQ(g.columnCount(), 2);
    EXPECT_EQ(g.columnWidth(0), 156);
    EXPECT_EQ(g.columnWidth(1), 620);
    EXPECT_TRUE(g.merges().isEmpty());
    // A 2-pixel dividing row, a 35-pixel date row, then three 80-pixel value rows.
    const int heights[] = {2, 35, 80, 80, 80};
    // The dividing row has no label and the date label is spaced out; the sheet's own three labels
    // follow.
    const QStringList labels = QStringList{"", "日  期"} + sheet().labels;
    for (int block = 1; block <= 12; ++block) {
        SCOPED_TRACE("block " + std::to_string(block));
        const int c = 5 * (block - 1);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(g.rowHeight(c + row), heights[row]);
            EXPECT_EQ(g.gridCell(c + row, 0), labels[row]);
            EXPECT_EQ(g.cellAlignment(c + row, 0), Qt::AlignCenter);
            EXPECT_TRUE(g.cellWordWrap(c + row, 1));
            EXPECT_FALSE(g.cellFill(c + row, 0).isValid());
            if (row != 1) {
                EXPECT_FALSE(g.cellFill(c + row, 1).isValid());
            }
        }
        // The date cells of odd and even blocks are shaded differently: odd blocks 192 gray, even
        // 236.
        EXPECT_EQ(g.cellFill(c + 1, 1), block % 2 == 1 ? QColor(192, 192, 192) : QColor(236, 236, 236));
        EXPECT_EQ(shownBlock(w, block), (QStringList{"年  月  日", "", "", ""}));
    }
}

TEST_P(CareSheetWindowTest, FirstSaveAddsTwelveRowsAndTheyLoadBack)
{
    SheetWindow* w = open();
    // Row 1 is block 1's date; 5*11+3 = 58 is block 12's medicine row.
    type(w, 1, 1, "2026年3月5日");
    type(w, 2, 1, "产前一周");
    type(w, 5 * 11 + 3, 1, "伊维菌素");
    // 按钮3 is the save button, the third from the left.
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"保存成功"});
    EXPECT_EQ(boxes.last().title, "恭喜");

    // Twelve rows although only two blocks were typed in: the first save writes every block.
    EXPECT_EQ(rowCount(sheet().table), 12);
    EXPECT_EQ(rowCount(sheet().otherTable), 0);
    EXPECT_EQ(storedBlock(1), (QStringList{"2026年3月5日", "产前一周", "", ""}));
    // A date left as the placeholder is stored as that text: nothing checks dates.
    for (int block = 2; block <= 11; ++block)
        EXPECT_EQ(storedBlock(block), (QStringList{"年  月  日", "", "", ""}));
    EXPECT_EQ(storedBlock(12), (QStringList{"年  月  日", "", "伊维菌素", ""}));

    closeWindow(w);
    // Reopening reads back the stored rows.
    w = open();
    EXPECT_EQ(shownBlock(w, 1), (QStringList{"2026年3月5日", "产前一周", "", ""}));
    EXPECT_EQ(shownBlock(w, 7), (QStringList{"年  月  日", "", "", ""}));
    EXPECT_EQ(shownBlock(w, 12), (QStringList{"年  月  日", "", "伊维菌素", ""}));
}

TEST_P(CareSheetWindowTest, FirstRowOfABlockIsShownAndChangedAndOthersStay)
{
    // Two rows at block 4: the sheet shows and edits only the first, and the second must keep 差.
    insertRow(4, {"2025-12-01", "第一行", "药一", "好"});
    insertRow(4, {"2025-12-02", "第二行", "药二", "差"});
    // Positions 13 and 0 are outside the twelve blocks; they must neither show nor be lost by the
    // save.
    insertRow(13, {"outside", "", "", ""});
    insertRow(0, {"outside", "", "", ""});
    // A twin row at position 2 must not appear in this sheet's block 2.
    exec("insert into " + sheet().otherTable + " (位置, 日期) values (2, 'other sheet')");

    SheetWindow* w = open();
    EXPECT_EQ(shownBlock(w, 4), (QStringList{"2025-12-01", "第一行", "药一", "好"}));
    EXPECT_EQ(shownBlock(w, 2), (QStringList{"年  月  日", "", "", ""}));
    // 15+4 = 19 is block 4's evaluation row.
    type(w, 15 + 4, 1, "很好");
    click(w, "按钮3");

    EXPECT_EQ(queryValue("select group_concat(x, '|') from (select " + sheet().labels[2] + " as x from " +
                         sheet().table + " where 位置=4 order by rowid)"),
              "很好|差");
    // Eleven rows are added for the empty blocks, giving twelve block rows plus the second block-4
    // row plus the two rows outside.
    EXPECT_EQ(rowCount(sheet().table), 12 + 1 + 2);
    EXPECT_EQ(queryValue("select count(*) from " + sheet().table + " where 日期='outside'"), "2");
    EXPECT_EQ(rowCount(sheet().otherTable), 1);
}

// Two copies of the program keep the same sheet: a save stores the blocks edited in its own window
// and leaves the blocks that the other copy changed meanwhile as that copy stored them.
TEST_P(CareSheetWindowTest, ASaveKeepsTheBlocksAnotherCopyChangedMeanwhile)
{
    SheetWindow* w = open();
    type(w, 2, 1, "产前一周");
    click(w, "按钮3");
    ASSERT_EQ(rowCount(sheet().table), 12);

    // Stands in for the other copy: it changes the advice of blocks 2 and 5 after this window's
    // first save.
    exec("update " + sheet().table + " set " + sheet().labels[0] + "='另一台' where 位置 in (2, 5)");
    type(w, 3, 1, "伊维菌素");
    // 5*4+2 = 22 is block 5's advice row.
    type(w, 5 * 4 + 2, 1, "这里改");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), (QStringList{"保存成功", "保存成功"}));
    EXPECT_EQ(storedBlock(1), (QStringList{"年  月  日", "产前一周", "伊维菌素", ""}));
    EXPECT_EQ(storedBlock(2), (QStringList{"年  月  日", "另一台", "", ""}));
    // A block edited in both copies holds the edit saved last.
    EXPECT_EQ(storedBlock(5), (QStringList{"年  月  日", "这里改", "", ""}));

    // After its own save the sheet again writes only what it changes next.
    exec("update " + sheet().table + " set " + sheet().labels[2] + "='再一次' where 位置=1");
    // 5*6+1 = 31 is block 7's date row; closing with this edit pending ends in a save, as block 7
    // shows below.
    type(w, 5 * 6 + 1, 1, "2026年4月1日");
    closeWindow(w);
    EXPECT_EQ(storedBlock(1), (QStringList{"年  月  日", "产前一周", "伊维菌素", "再一次"}));
    EXPECT_EQ(storedBlock(7), (QStringList{"2026年4月1日", "", "", ""}));
}

TEST_P(CareSheetWindowTest, DirtyFlagAndClosingQuestion)
{
    struct Case
    {
        const char* name;
        bool edit;
        bool saveFirst;
        MessageResult answer;
        QStringList expectedBoxes;
        int expectedRows;
    };
    // The table is emptied before each case, so 12 rows mean a save happened and 0 mean none did.
    const Case cases[] = {
        {"clean", false, false, MessageResult::Yes, {}, 0},
        {"yes saves", true, false, MessageResult::Yes, {sheet().closingQuestion, "保存成功"}, 12},
        {"no does not", true, false, MessageResult::No, {sheet().closingQuestion}, 0},
        {"saved before", true, true, MessageResult::Yes, {"保存成功"}, 12},
        // Escape or the box's close button: the sheet stays open as typed.
        {"closed without answer", true, false, MessageResult::Cancel, {sheet().closingQuestion}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from " + sheet().table);
        boxes.clear();
        // answers holds the reply the fixture gives to the next message box.
        answers = {c.answer};
        SheetWindow* w = open();
        // sheetDirty lives in the shared program state: 0 on opening, 1 after an edit, back to 0
        // after a save.
        EXPECT_EQ(programState().sheetDirty, 0);
        if (c.edit) {
            type(w, 3, 1, "驱虫前空腹");
            EXPECT_EQ(programState().sheetDirty, 1);
            EXPECT_TRUE(saveButton(w)->isEnabled());
        }
        if (c.saveFirst) {
            click(w, "按钮3");
            EXPECT_EQ(programState().sheetDirty, 0);
            EXPECT_FALSE(saveButton(w)->isEnabled());
        }
        closeWindow(w);
        EXPECT_EQ(boxTexts(), c.expectedBoxes);
        if (c.edit && !c.saveFirst) {
            EXPECT_EQ(boxes.first().buttons, MessageButtons::YesNo);
            EXPECT_EQ(boxes.first().title, "友情提示：");
        }
        EXPECT_EQ(rowCount(sheet().table), c.expectedRows);
        // After Cancel the window stays open and dirty; closing it again with No shows the
        // question a second time, two boxes in all, and saves nothing.
        if (c.answer == MessageResult::Cancel) {
            ASSERT_TRUE(w->isVisible());
            EXPECT_EQ(grid(w).gridCell(3, 1), "驱虫前空腹");
            EXPECT_EQ(programState().sheetDirty, 1);
            answers = {MessageResult::No};
            closeWindow(w);
            EXPECT_EQ(boxTexts().size(), 2);
        }
        // Whatever the path, no sheet window may remain open at the end of a case.
        EXPECT_EQ(findWindow<SheetWindow>(), nullptr);
    }
}

// The labels are the sheet's own. Tab goes from value to value, over the labels and the dividing
// rows, also out of the multi-line cells, and stores no TAB; Enter still starts a new line.
TEST_P(CareSheetWindowTest, LabelsStayAndTabMovesFromValueToValue)
{
    SheetWindow* w = open();
    AdvancedGrid& g = grid(w);
    // Row 2, column 0 is a label cell. Delete and typing leave it as it was, each of the two tries
    // shows a box, and the sheet stays clean.
    g.setCurrentCell(2, 0);
    pressKey(&g, Qt::Key_Delete);
    pressKey(&g, Qt::Key_unknown, "x");
    EXPECT_EQ(g.gridCell(2, 0), sheet().labels[0]);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(programState().sheetDirty, 0);

    clickCell(g, 3, 1);
    pressKey(&g, Qt::Key_unknown, "甲");
    // Return inside the editor adds a line break, stored as \r\n.
    pressKey(openGridEditor(g), Qt::Key_Return, "\r");
    pressKey(openGridEditor(g), Qt::Key_unknown, "乙");
    pressKey(openGridEditor(g), Qt::Key_Tab);
    EXPECT_EQ(std::pair(g.currentRow(), g.currentColumn()), std::pair(4, 1));
    pressKey(openGridEditor(g), Qt::Key_Tab);
    // Tab from block 1's evaluation (row 4) skips dividing row 5 and lands on block 2's date (row
    // 6).
    EXPECT_EQ(std::pair(g.currentRow(), g.currentColumn()), std::pair(6, 1));
    pressKey(openGridEditor(g), Qt::Key_unknown, "丙");
    pressKey(openGridEditor(g), Qt::Key_Backtab);
    pressKey(openGridEditor(g), Qt::Key_Backtab);
    // Two Backtabs step back from row 6 to 4 and then to 3, again without stopping on row 5.
    EXPECT_EQ(std::pair(g.currentRow(), g.currentColumn()), std::pair(3, 1));
    // Writes the open editor's text into the grid before the cells are read.
    g.commitOpenEditor();
    EXPECT_EQ(g.gridCell(3, 1), "甲\r\n乙");
    EXPECT_EQ(g.gridCell(6, 1), "丙");
    click(w, "按钮3");
    EXPECT_EQ(storedBlock(1)[2], "甲\r\n乙");
    // Index 0 is the date column, so 丙 typed into row 6 is block 2's date.
    EXPECT_EQ(storedBlock(2)[0], "丙");
}

TEST_P(CareSheetWindowTest, PrintRunsOverPagesWithTitleAndTexts)
{
    // Block 12 comes from the table and block 1 from unsaved typing: printing uses what the grid
    // shows.
    insertRow(12, {"2026年1月1日", "最后一块的意见", "", ""});
    SheetWindow* w = open();
    type(w, 2, 1, "第一块的意见");
    const QString pdf = printToPdf(w);

    // The expected strings have no blanks, so 日  期 and 年  月  日 appear as 日期年月日.
    const QString text = compact(pdfText(pdf));
    EXPECT_TRUE(text.startsWith(sheet().caption + "日期年月日" + sheet().labels[0] + "第一块的意见"))
        << text.left(100).toStdString();
    EXPECT_TRUE(text.contains("2026年1月1日" + sheet().labels[0] + "最后一块的意见"));
    EXPECT_GE(pdfPageCount(pdf), 2);
}

TEST_P(CareSheetWindowTest, TabRunsLeftToRightAcrossTheButtons)
{
    SheetWindow* w = open();
    // The stops after the grid, in the order Tab reaches them.
    QStringList order;
    QWidget* start = w->findChild<QWidget*>("高级表格1");
    // Follows the focus chain from the grid until it comes back to it, keeping only push buttons
    // of this window.
    for (QWidget* next = start->nextInFocusChain(); next != start; next = next->nextInFocusChain()) {
        if (qobject_cast<QPushButton*>(next) && next->window() == w)
            order.append(next->objectName());
    }
    // 打印预览, 打印, 保 存 as they stand from left to right.
    EXPECT_EQ(order, (QStringList{"按钮1", "按钮2", "按钮3"}));
}

TEST_P(CareSheetWindowTest, EveryBlockPrintsWholeOnOnePage)
{
    // Long texts grow their rows; still no block starts on one page and ends on the next.
    const QString longText = QString("很长的一段说明文字，").repeated(12) + "结束";
    for (int block = 1; block <= 12; ++block)
        insertRow(block, {QString("2026年1月%1日").arg(block), longText, "药品" + QString::number(block),
                          "评估" + QString::number(block)});
    SheetWindow* w = open();
    const QString pdf = printToPdf(w);
    // Pages are split at form feeds and then compacted one by one.
    QStringList pages = pdfText(pdf).split('\f');
    for (QString& page : pages)
        page = compact(page);
    int blocks = 0;
    for (int block = 1; block <= 12; ++block) {
        for (const QString& page : pages) {
            // For each page that shows a block's date, that block's evaluation and the end of its
            // advice must be on the same page.
            if (!page.contains(QString("2026年1月%1日").arg(block)))
                continue;
            ++blocks;
            EXPECT_TRUE(page.contains(sheet().labels[2] + "评估" + QString::number(block))) << block;
            EXPECT_TRUE(page.contains(longText.right(12))) << block;
        }
    }
    EXPECT_EQ(blocks, 12);
    // Twelve long blocks need at least three pages.
    EXPECT_GE(pdfPageCount(pdf), 3);
}

// Runs every test once for each twin, named HealthCare and Deworming after the entry's name.
INSTANTIATE_TEST_SUITE_P(Twins, CareSheetWindowTest, ::testing::ValuesIn(careSheets),
                         [](const ::testing::TestParamInfo<CareSheet>& sheetInfo) {
                             return std::string(sheetInfo.param.name);
                         });
} // namespace
