#include "herd/ProductionSheetWindow.h"
#include "PdfText.h"
#include "SheetWindowFixture.h"
#include "ui/ProgramState.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {
const QStringList productionColumns{"胎次", "分娩日期", "分娩头数", "断奶日期", "断奶头数", "备注", "评估"};

class ProductionSheetWindowTest : public SheetWindowFixture
{
protected:
    // The directory's row action on the card's row: the card number first, then the window, modal.
    ProductionSheetWindow* open(const QString& cardNumber)
    {
        addCard(cardNumber);
        programState().selectedCardNumber = cardNumber;
        return loadWindow<ProductionSheetWindow>(WindowMode::Modal);
    }

    // The seven values of a block as the sheet shows them, in column order.
    static QStringList shownBlock(ProductionSheetWindow* w, int block)
    {
        const int x = 6 * (block - 1);
        QStringList values;
        for (int column = 0; column < 6; ++column)
            values.append(grid(w).gridCell(x + 2, column));
        values.append(grid(w).gridCell(x + 3, 1));
        return values;
    }

    void insertRow(const QString& cardNumber, int block, const QStringList& values)
    {
        exec("insert into dolmarvent_sc (母猪卡号, 位置, 胎次, 分娩日期, 分娩头数, 断奶日期, 断奶头数, 备注, 评估) "
             "values (?, " +
                 QString::number(block) + ", ?, ?, ?, ?, ?, ?, ?)",
             QVariantList{cardNumber} + QVariantList(values.begin(), values.end()));
    }

    QStringList storedBlock(const QString& cardNumber, int block)
    {
        QStringList values;
        for (const QString& column : productionColumns)
            values.append(
                queryValue("select " + column + " from dolmarvent_sc where 母猪卡号=? and 位置=? order by rowid",
                           {cardNumber, block}));
        return values;
    }

    int rowCount(const QString& cardNumber)
    {
        return queryValue("select count(*) from dolmarvent_sc where 母猪卡号=?", {cardNumber}).toInt();
    }
};

TEST_F(ProductionSheetWindowTest, FormStatusAndPrintSettingsNameTheCard)
{
    ProductionSheetWindow* w = open("A-017");
    EXPECT_EQ(w->windowTitle(), "母猪生产情况");
    // Its design size, or as much as the screen has room for (the test screen is 800 x 600).
    EXPECT_EQ(w->size(), QSize(880, 700).boundedTo(windowRoom(w).size()));
    // A window smaller than its design takes what it lacks from the grid, which scrolls.
    EXPECT_EQ(grid(w).geometry(), QRect(QPoint(0, 0), QSize(875, 600) - (QSize(880, 700) - w->size())));
    EXPECT_EQ(saveButton(w)->text(), "保 存");
    EXPECT_EQ(button(w, "按钮2")->text(), "打印");
    EXPECT_EQ(button(w, "按钮1")->text(), "打印预览");
    EXPECT_FALSE(saveButton(w)->isEnabled());
    EXPECT_EQ(statusText(w), "当前设置母猪卡号为：A-017 的生产情况");

    EXPECT_EQ(grid(w).printTitle().text, "母猪卡号：A-017 的生产情况");
    EXPECT_EQ(grid(w).printTitle().fontName, "黑体");
    EXPECT_EQ(grid(w).printTitle().size, 25);
    const GridPageSetup& page = grid(w).pageSetup();
    EXPECT_EQ(std::tie(page.topMargin, page.orientation, page.bottomMargin, page.titleGap, page.leftMargin,
                       page.rightMargin, page.pageNumberPoints),
              std::make_tuple(50, 0, 120, 20, 60, 60, 10));
    EXPECT_EQ(grid(w).option(), 2);
}

// Every cell of the ten blocks: texts, merges, fills, locks, heights, alignment and word wrap.
TEST_F(ProductionSheetWindowTest, TenBlocksAsDrawn)
{
    ProductionSheetWindow* w = open("A-017");
    AdvancedGrid& g = grid(w);
    ASSERT_EQ(g.rowCount(), 60);
    ASSERT_EQ(g.columnCount(), 6);

    using Range = std::tuple<int, int, int, int>;
    std::vector<Range> expectedMerges;
    for (int block = 1; block <= 10; ++block) {
        const int x = 6 * (block - 1);
        for (const Range& r : {Range{0, 0, 1, 0}, Range{0, 1, 0, 2}, Range{0, 3, 0, 4}, Range{0, 5, 1, 5},
                               Range{3, 0, 4, 0}, Range{3, 1, 4, 5}, Range{5, 0, 5, 5}})
            expectedMerges.push_back({std::get<0>(r) + x, std::get<1>(r), std::get<2>(r) + x, std::get<3>(r)});
    }
    std::vector<Range> merges;
    for (const GridRange& r : g.merges())
        merges.push_back({r.firstRow, r.firstColumn, r.lastRow, r.lastColumn});
    std::sort(expectedMerges.begin(), expectedMerges.end());
    std::sort(merges.begin(), merges.end());
    EXPECT_EQ(merges, expectedMerges);

    // Rows of a block: 0 and 1 headers, 2 values, 3 and 4 evaluation, 5 divider.
    const QStringList headerTexts[2] = {{"胎次", "分娩", "", "断奶", "", "备注"},
                                        {"", "日期", "头数", "日期", "头数", ""}};
    const QColor header(236, 236, 236), divider(128, 128, 128);
    for (int block = 1; block <= 10; ++block) {
        const int x = 6 * (block - 1);
        SCOPED_TRACE("block " + std::to_string(block));
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 6; ++column) {
                EXPECT_EQ(g.gridCell(x + row, column), headerTexts[row][column]);
                EXPECT_EQ(g.cellFill(x + row, column), header) << row << "," << column;
                EXPECT_TRUE(g.cellLocked(x + row, column));
                EXPECT_EQ(g.cellAlignment(x + row, column), Qt::AlignCenter);
            }
        }
        EXPECT_EQ(g.gridCell(x + 2, 0), QString::number(block));
        for (int column = 0; column < 6; ++column) {
            EXPECT_FALSE(g.cellFill(x + 2, column).isValid());
            EXPECT_FALSE(g.cellLocked(x + 2, column));
            EXPECT_EQ(g.cellAlignment(x + 2, column), Qt::AlignCenter);
            EXPECT_FALSE(g.cellWordWrap(x + 2, column));
            EXPECT_EQ(g.cellFill(x + 5, column), divider);
        }
        EXPECT_EQ(g.gridCell(x + 3, 0), "胎次\r\n\r\n评估");
        EXPECT_EQ(g.cellFill(x + 3, 0), header);
        EXPECT_TRUE(g.cellLocked(x + 4, 0));
        EXPECT_TRUE(g.cellWordWrap(x + 3, 0));
        EXPECT_EQ(g.cellAlignment(x + 4, 0), Qt::AlignCenter);
        EXPECT_EQ(g.gridCell(x + 3, 1), "");
        EXPECT_FALSE(g.cellFill(x + 3, 1).isValid());
        EXPECT_FALSE(g.cellLocked(x + 3, 1));
        EXPECT_TRUE(g.cellWordWrap(x + 4, 5));
        EXPECT_EQ(g.cellAlignment(x + 3, 1), Qt::AlignLeft | Qt::AlignTop);
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(g.rowHeight(x + row), 32);
        EXPECT_EQ(g.rowHeight(x + 5), 2);
    }
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(g.columnWidth(column), 142);
}

TEST_F(ProductionSheetWindowTest, FirstSaveAddsTenRowsKeepingTheParityLabels)
{
    insertRow("A-018", 1, {"9", "x", "x", "x", "x", "x", "another sow"});
    ProductionSheetWindow* w = open("A-017");
    type(w, 2, 1, "2026-03-05");
    type(w, 2, 2, "11");
    type(w, 6 * 9 + 2, 5, "末胎");
    click(w, "按钮3");

    EXPECT_EQ(boxTexts(), QStringList{"保存成功"});
    EXPECT_EQ(boxes.last().title, "恭喜");
    EXPECT_EQ(rowCount("A-017"), 10);
    EXPECT_EQ(storedBlock("A-017", 1), (QStringList{"1", "2026-03-05", "11", "", "", "", ""}));
    for (int block = 2; block <= 9; ++block)
        EXPECT_EQ(storedBlock("A-017", block), (QStringList{QString::number(block), "", "", "", "", "", ""}));
    EXPECT_EQ(storedBlock("A-017", 10), (QStringList{"10", "", "", "", "", "末胎", ""}));
    EXPECT_EQ(rowCount("A-018"), 1);
}

TEST_F(ProductionSheetWindowTest, LoadAndSaveFindTheRowsByCardNumberAndBlock)
{
    // Card numbers with quotes and SQL characters match exactly, as parameters.
    const QString card = "7\"' or 1=1 --";
    insertRow(card, 3, {"第3胎", "2025年1月2日", "12", "2025年1月30日", "11", "弱仔1头", "良好\r\n下胎注意"});
    insertRow(card, 5, {"", "", "", "", "", "", ""});
    insertRow(card, 5, {"second row", "", "", "", "", "", ""});
    insertRow("7", 3, {"other", "", "", "", "", "", ""});
    insertRow(card, 13, {"outside", "", "", "", "", "", ""});

    ProductionSheetWindow* w = open(card);
    EXPECT_EQ(shownBlock(w, 3),
              (QStringList{"第3胎", "2025年1月2日", "12", "2025年1月30日", "11", "弱仔1头", "良好\r\n下胎注意"}));
    // A stored empty parity replaces the label; of two rows for a block the first is shown.
    EXPECT_EQ(shownBlock(w, 5), (QStringList{"", "", "", "", "", "", ""}));
    EXPECT_EQ(shownBlock(w, 4), (QStringList{"4", "", "", "", "", "", ""}));

    type(w, 12 + 2, 4, "10");
    type(w, 24 + 2, 0, "5胎");
    clearGridCell(grid(w), 2, 0);
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"保存成功"});

    EXPECT_EQ(storedBlock(card, 3),
              (QStringList{"第3胎", "2025年1月2日", "12", "2025年1月30日", "10", "弱仔1头", "良好\r\n下胎注意"}));
    EXPECT_EQ(queryValue("select group_concat(胎次, '|') from "
                         "(select 胎次 from dolmarvent_sc where 母猪卡号=? and 位置=5 order by rowid)",
                         {card}),
              "5胎|second row");
    EXPECT_EQ(rowCount(card), 10 + 1 + 1); // the second block-5 row and the block-13 row stay
    EXPECT_EQ(storedBlock("7", 3).first(), "other");

    // A cleared parity cell is stored as "" and shows "" again.
    closeWindow(w);
    w = open(card);
    EXPECT_EQ(grid(w).gridCell(2, 0), "");
    EXPECT_EQ(shownBlock(w, 5).first(), "5胎");
}

// Another copy of the program renumbers or deletes the card while its sheet is open here, and may
// give the number to a new card, which is another sow: the save files nothing, says why, and keeps
// what was typed.
TEST_F(ProductionSheetWindowTest, SaveForACardRenumberedOrDeletedMeanwhileStoresNothing)
{
    const char* newCard = "insert into dolmarvent_kp (母猪卡号) values ('C-1')";
    const std::vector<std::vector<const char*>> changes = {
        {"update dolmarvent_kp set 母猪卡号='C-2' where 母猪卡号='C-1'"},
        {"delete from dolmarvent_kp where 母猪卡号='C-1'"},
        {"delete from dolmarvent_kp where 母猪卡号='C-1'", newCard},
        {"update dolmarvent_kp set 母猪卡号='C-2' where 母猪卡号='C-1'", newCard},
    };
    for (const std::vector<const char*>& change : changes) {
        SCOPED_TRACE(change.size() == 1 ? change[0] : change[0] + std::string(" + a new card C-1"));
        boxes.clear();
        ProductionSheetWindow* w = open("C-1");
        type(w, 2, 5, "typed");
        for (const char* sql : change)
            exec(QString::fromUtf8(sql));
        click(w, "按钮3");
        EXPECT_EQ(boxTexts(), QStringList{"该母猪卡已被删除或改号，生产情况没有保存。"});
        EXPECT_EQ(boxes.value(0).title, "错误");
        EXPECT_EQ(queryValue("select count(*) from dolmarvent_sc"), "0");
        EXPECT_EQ(grid(w).gridCell(2, 5), "typed");
        EXPECT_TRUE(saveButton(w)->isEnabled());
        EXPECT_EQ(programState().sheetDirty, 1);
        programState().sheetDirty = 0;
        closeWindow(w);
        exec("delete from dolmarvent_kp");
    }
}

TEST_F(ProductionSheetWindowTest, EditsMarkTheSheetDirtyAndASaveClearsIt)
{
    programState().sheetDirty = 1; // left over from another sheet
    ProductionSheetWindow* w = open("A-017");
    EXPECT_EQ(programState().sheetDirty, 0);
    grid(w).gridSetCell(2, 1, 1, "by the program"); // not an edit
    EXPECT_EQ(programState().sheetDirty, 0);
    EXPECT_FALSE(saveButton(w)->isEnabled());

    type(w, 2, 1, "2026-03-05");
    EXPECT_EQ(programState().sheetDirty, 1);
    EXPECT_TRUE(saveButton(w)->isEnabled());
    click(w, "按钮3");
    EXPECT_EQ(programState().sheetDirty, 0);
    EXPECT_FALSE(saveButton(w)->isEnabled());
    closeWindow(w);
    EXPECT_EQ(boxTexts(), QStringList{"保存成功"}); // no question after a save
}

TEST_F(ProductionSheetWindowTest, ClosingAsksOnlyAfterUnsavedEdits)
{
    struct Case
    {
        const char* name;
        bool edit;
        MessageResult answer;
        QStringList expectedBoxes;
        int expectedRows;
    };
    const Case cases[] = {
        {"clean", false, MessageResult::Yes, {}, 0},
        {"yes saves", true, MessageResult::Yes, {"是否需要保存生产情况?", "保存成功"}, 10},
        {"no does not", true, MessageResult::No, {"是否需要保存生产情况?"}, 0},
        // Escape or the box's close button: the sheet stays open as typed.
        {"closed without answer", true, MessageResult::Cancel, {"是否需要保存生产情况?"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from dolmarvent_sc");
        boxes.clear();
        answers = {c.answer};
        ProductionSheetWindow* w = open("A-017");
        if (c.edit)
            type(w, 2, 3, "2026-04-01");
        closeWindow(w);
        EXPECT_EQ(boxTexts(), c.expectedBoxes);
        if (!boxes.isEmpty()) {
            EXPECT_EQ(boxes.first().buttons, MessageButtons::YesNo);
            EXPECT_EQ(boxes.first().title, "友情提示：");
        }
        EXPECT_EQ(rowCount("A-017"), c.expectedRows);
        if (c.answer == MessageResult::Cancel) {
            ASSERT_EQ(findWindow<ProductionSheetWindow>(), w);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(grid(w).gridCell(2, 3), "2026-04-01");
            EXPECT_EQ(programState().sheetDirty, 1);
            EXPECT_TRUE(saveButton(w)->isEnabled());
            // Asked again on the next close; 否 now closes it.
            answers = {MessageResult::No};
            closeWindow(w);
            EXPECT_EQ(boxTexts().size(), 2);
        }
        EXPECT_EQ(findWindow<ProductionSheetWindow>(), nullptr);
    }
}

// Tab walks a block's values and its evaluation, never a label, and the blocks one after the other;
// after the last evaluation it goes on to the buttons. A key typed on a label is answered.
TEST_F(ProductionSheetWindowTest, TabWalksTheValuesAndLeavesForTheButtons)
{
    ProductionSheetWindow* w = open("A-017");
    AdvancedGrid& g = grid(w);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    g.setFocus();
    clickCell(g, 2, 0);
    QList<std::pair<int, int>> stops;
    for (int i = 0; i < 80 && QApplication::focusWidget() &&
                    (QApplication::focusWidget() == &g || QApplication::focusWidget()->parentWidget() == g.viewport());
         ++i) {
        stops.append({g.currentRow(), g.currentColumn()});
        QWidget* editor = openGridEditor(g);
        pressKey(editor ? editor : &g, Qt::Key_Tab);
    }
    QList<std::pair<int, int>> expected;
    for (int x = 0; x < 60; x += 6) {
        for (int column = 0; column < 6; ++column)
            expected.append({x + 2, column});
        expected.append({x + 3, 1});
    }
    EXPECT_EQ(stops, expected);
    EXPECT_EQ(QApplication::focusWidget(), button(w, "按钮1"));
    EXPECT_EQ(programState().sheetDirty, 0);

    // The label "胎次 / 评估" and the headings keep their texts whatever is typed on them.
    for (const auto& [row, column] : {std::pair{9, 0}, {6, 1}, {7, 2}}) {
        const QString label = g.gridCell(row, column);
        boxes.clear();
        g.setCurrentCell(row, column);
        pressKey(&g, Qt::Key_unknown, "x");
        pressKey(&g, Qt::Key_Delete);
        EXPECT_EQ(g.gridCell(row, column), label);
        EXPECT_EQ(boxTexts(), QStringList(2, "表格的标题和标签不能修改。"));
    }
    EXPECT_EQ(programState().sheetDirty, 0);
}

TEST_F(ProductionSheetWindowTest, PrintShowsTheCardNumberAndTheSheet)
{
    insertRow("A-017", 2, {"二胎", "2025年6月1日", "13", "2025年6月28日", "12", "健康", "产仔多"});
    ProductionSheetWindow* w = open("A-017");
    type(w, 2, 5, "未保存的备注");
    const QString pdf = printToPdf(w);

    // The title on top, then the sheet as it stands, saved or not.
    const QString text = compact(pdfText(pdf));
    EXPECT_TRUE(text.startsWith("母猪卡号：A-017的生产情况")) << text.left(100).toStdString();
    for (const char* expected :
         {"分娩断奶", "日期头数日期头数", "二胎2025年6月1日132025年6月28日12健康", "产仔多", "未保存的备注"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_GE(pdfPageCount(pdf), 2); // sixty rows do not fit on one page
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ProductionSheetWindowTest, LongRemarksAndEvaluationsPrintWhole)
{
    const QString remark = "这头母猪产后食欲不振，第三天开始恢复，需要继续观察乳房情况并记录采食量，备注到此结束";
    const QString evaluation = "第一行评估\r\n第二行评估\r\n第三行评估\r\n第四行评估到此为止";
    insertRow("A-017", 1, {"一胎", "2025年6月1日", "13", "2025年6月28日", "12", remark, evaluation});
    ProductionSheetWindow* w = open("A-017");
    const QString text = compact(pdfText(printToPdf(w)));
    // The wrapped lines of a cell come out of the PDF one by one: their ends must all be there.
    for (const char* piece : {"这头母猪", "此结束", "第一行评估", "第四行评估到此为止"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << text.left(300).toStdString();
}

TEST_F(ProductionSheetWindowTest, PreviewOpensThePreviewWindow)
{
    ProductionSheetWindow* w = open("A-017");
    click(w, "按钮1");
    processEvents();
    QWidget* preview = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == "打印预览")
            preview = window;
    }
    ASSERT_NE(preview, nullptr);
    preview->close();
    processEvents();
}
} // namespace
