/*
 * Lays out one sow's production sheet as ten six-row blocks in a six-column grid, for the card
 * number held in the program state. The design fixes the grid, buttons and field cells before the
 * window exists, and the constructor wires the buttons and grid edits to slots that only hand on
 * to SheetWindow. loadProductionSheet takes the card number, sets the status and print titles,
 * draws each block from the label and range tables below, then calls showStoredBlocks, so stored
 * values fill cells that already have their labels, merges and fills.
 */
#include "herd/ProductionSheetWindow.h"

#include "platform/Text.h"
#include "ui/AdvancedGrid.h"
#include "ui/ProgramState.h"
#include "ui/StatusBar.h"

#include <QPushButton>

namespace {
// Ten blocks of six rows fill exactly the 60 grid rows of the design.
constexpr int blockCount = 10;
constexpr int blockRows = 6;
constexpr QRgb headerFill = 0xECECEC;
constexpr QRgb dividerFill = 0x808080;

// A block, rows counted from its first row:
//   0  胎次 | 分娩 (over 2 columns) | 断奶 (over 2 columns) | 备注
//   1  (merged) | 日期 | 头数 | 日期 | 头数 | (merged)
//   2  parity, farrowing date, born, weaning date, weaned, remarks: the stored values
//   3  胎次/评估 (over 2 rows) | the evaluation, one cell over 2 rows and 5 columns
//   5  a thin dark dividing row
struct BlockLabel
{
    int row;
    int column;
    const char* text;
};
// Rows and columns count from the block's first row; the texts are UTF-8 and converted in
// buildBlock.
const BlockLabel blockLabels[] = {
    {0, 0, "胎次"}, {0, 1, "分娩"}, {0, 3, "断奶"},
    {0, 5, "备注"}, {1, 1, "日期"}, {1, 2, "头数"},
    {1, 3, "日期"}, {1, 4, "头数"}, {3, 0, "胎次\r\n\r\n评估"},
};
// Merged, flagged and filled as headers; the evaluation label is among them but the evaluation
// cell is not, so that cell stays open for typing.
const GridRange headerMerges[] = {{0, 0, 1, 0}, {0, 1, 0, 2}, {0, 3, 0, 4}, {0, 5, 1, 5}, {3, 0, 4, 0}};
// Its four cells stay separate, so it gets the header fill and flag without a merge.
const GridRange subHeaderRow{1, 1, 1, 4};
const GridRange labelledRows{0, 0, 4, 5};
const GridRange evaluationCell{3, 1, 4, 5};
const GridRange evaluationLabel{3, 0, 4, 0};
const GridRange dividingRow{5, 0, 5, 5};
constexpr int dividingRowOffset = 5;
constexpr int parityRowOffset = 2;

// Moves a block-relative range down to a block: with firstRow 12, rows 3 to 4 become rows 15 to
// 16, and the columns stay.
GridRange inBlock(GridRange range, int firstRow)
{
    range.firstRow += firstRow;
    range.lastRow += firstRow;
    return range;
}

SheetDesign productionSheetDesign()
{
    SheetDesign design;
    design.objectName = QStringLiteral("ProductionSheetWindow");
    design.caption = QStringLiteral("母猪生产情况");
    design.size = QSize(880, 700);
    design.gridGeometry = QRect(0, 0, 875, 600);
    design.gridRows = 60;
    design.gridColumns = 6;
    design.defaultRowHeight = 32;
    design.defaultColumnWidth = 142;
    design.saveGeometry = QRect(608, 604, 104, 40);
    design.printGeometry = QRect(168, 608, 88, 32);
    design.previewGeometry = QRect(56, 608, 88, 32);
    design.statusBarWidth = 874;
    design.blockCount = blockCount;
    design.blockRows = blockRows;
    design.table = &productionSheetTable();
    // Pairs are a row offset inside a block and a column: row 2, columns 0 to 5, hold the six
    // stored values and (3, 1) the merged evaluation cell.
    design.fieldCells = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 1}};
    design.closingQuestion = QStringLiteral("是否需要保存生产情况?");
    return design;
}
} // namespace

ProductionSheetWindow::ProductionSheetWindow(QWidget* parent) : SheetWindow(productionSheetDesign(), parent)
{
    connect(m_saveButton, &QPushButton::clicked, this, &ProductionSheetWindow::saveProductionSheet);
    connect(m_printButton, &QPushButton::clicked, this, &ProductionSheetWindow::printProductionSheet);
    connect(m_previewButton, &QPushButton::clicked, this, &ProductionSheetWindow::previewProductionSheet);
    connect(m_grid, &AdvancedGrid::cellEdited, this, &ProductionSheetWindow::markProductionSheetDirty);
}

void ProductionSheetWindow::loadProductionSheet()
{
    programState().sheetDirty = 0;
    // The window is modal, so the card number stays the one it was opened for.
    m_owner = programState().selectedCardNumber;
    m_statusBar->setPartText(0, QStringLiteral("当前设置母猪卡号为：") + m_owner + QStringLiteral(" 的生产情况"));
    setUpSheetPrint(QStringLiteral("母猪卡号：") + m_owner + QStringLiteral(" 的生产情况"), 25,
                    {50, 0, 120, 20, 60, 60, 10});
    for (int block = 1; block <= blockCount; ++block)
        buildBlock(block);
    showStoredBlocks();
}

void ProductionSheetWindow::buildBlock(int block)
{
    const int first = firstRowOfBlock(block);
    for (const BlockLabel& label : blockLabels)
        m_grid->gridSetCell(first + label.row, label.column, 1, QString::fromUtf8(label.text));
    for (const GridRange& merge : headerMerges) {
        const GridRange range = inBlock(merge, first);
        m_grid->gridMerge(range);
        m_grid->gridSetRangeFlag(range, true);
        m_grid->gridSetFillColor(range, headerFill);
    }
    m_grid->gridSetFillColor(inBlock(subHeaderRow, first), headerFill);
    m_grid->gridSetRangeFlag(inBlock(subHeaderRow, first), true);

    m_grid->gridMerge(inBlock(evaluationCell, first));
    m_grid->gridSetAlignment(inBlock(labelledRows, first), 2);
    // Set after the block-wide alignment, so the evaluation cell keeps its own.
    m_grid->gridSetAlignment(inBlock(evaluationCell, first), 1);
    m_grid->gridSetWordWrap(inBlock(evaluationCell, first), true);
    m_grid->gridSetWordWrap(inBlock(evaluationLabel, first), true);

    m_grid->gridMerge(inBlock(dividingRow, first));
    m_grid->gridSetFillColor(inBlock(dividingRow, first), dividerFill);
    // The merged divider is squeezed to 2 high, the dark line between two blocks.
    m_grid->gridSetRowHeight(first + dividingRowOffset, 2);

    // The parity label until a stored value replaces it.
    m_grid->gridSetCell(first + parityRowOffset, 0, 1, toText(block));
}

// The slots the constructor connects only hand on to the matching SheetWindow step.
void ProductionSheetWindow::saveProductionSheet()
{
    saveSheet();
}

void ProductionSheetWindow::confirmSaveProductionSheet()
{
    confirmSaveSheet();
}

void ProductionSheetWindow::markProductionSheetDirty()
{
    markSheetDirty();
}

void ProductionSheetWindow::printProductionSheet()
{
    printSheet();
}

void ProductionSheetWindow::previewProductionSheet()
{
    previewSheet();
}
