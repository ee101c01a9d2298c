/*
 * Lays out a farm-wide care sheet as twelve five-row blocks in a two-column grid, and supplies the
 * two kinds, health care and deworming, that give it its names, labels, table and closing
 * question. The constructor turns a kind into the SheetWindow design, so grid size, button places,
 * block shape and field cells are fixed before the window exists. loadCareSheet then sets the
 * column widths, the status text and printing, draws every block, and only after that calls
 * showStoredBlocks, so stored values land on cells that already carry their labels and fills.
 */
#include "herd/CareSheetWindow.h"

#include "ui/AdvancedGrid.h"
#include "ui/ProgramState.h"
#include "ui/StatusBar.h"

namespace {
// Twelve blocks of five rows fill exactly the 60 grid rows the design asks for.
constexpr int blockCount = 12;
// A block: a thin dividing row, the date row, then the advice, medicine and evaluation rows.
constexpr int blockRowHeights[] = {2, 35, 80, 80, 80};
constexpr int blockRows = 5;
constexpr int dateRowOffset = 1;
// Date cells alternate so that neighbouring blocks stand apart.
constexpr QRgb oddDateFill = 0xC0C0C0;
constexpr QRgb evenDateFill = 0xECECEC;

// Only the names, labels, table and closing question come from the kind; the geometry is the same
// for both sheets.
SheetDesign careSheetDesign(const CareSheetKind& kind)
{
    SheetDesign design;
    design.objectName = kind.objectName;
    design.caption = kind.caption;
    design.size = QSize(800, 600);
    design.gridGeometry = QRect(0, 0, 795, 500);
    design.gridRows = 60;
    design.gridColumns = 2;
    design.defaultRowHeight = 35;
    design.defaultColumnWidth = 390;
    design.saveGeometry = QRect(544, 504, 104, 40);
    design.printGeometry = QRect(184, 509, 88, 32);
    design.previewGeometry = QRect(72, 509, 88, 32);
    design.statusBarWidth = 794;
    design.blockCount = blockCount;
    design.blockRows = blockRows;
    design.table = &kind.table();
    // Each pair is a row offset inside a block and a column: the date row and the three text rows,
    // offsets 1 to 4, all in column 1.
    design.fieldCells = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
    design.closingQuestion = kind.closingQuestion;
    return design;
}
} // namespace

const CareSheetKind& healthCareSheetKind()
{
    // Built on the first call and kept for the program's life; CareSheetWindow holds its kind by
    // reference, so the kind must outlive every window.
    static const CareSheetKind kind{QStringLiteral("HealthCareSheetWindow"),
                                    QStringLiteral("母猪保健"),
                                    QStringLiteral("保健意见"),
                                    QStringLiteral("保健药品"),
                                    QStringLiteral("保健评估"),
                                    QStringLiteral("母猪保健设置"),
                                    QStringLiteral("母猪保健"),
                                    &healthCareSheetTable,
                                    QStringLiteral("是否需要保存保健资料?")};
    return kind;
}

const CareSheetKind& dewormingSheetKind()
{
    static const CareSheetKind kind{QStringLiteral("DewormingSheetWindow"),
                                    QStringLiteral("母猪驱虫"),
                                    QStringLiteral("驱虫意见"),
                                    QStringLiteral("驱虫药品"),
                                    QStringLiteral("驱虫评估"),
                                    QStringLiteral("母猪驱虫设置"),
                                    QStringLiteral("母猪驱虫"),
                                    &dewormingSheetTable,
                                    QStringLiteral("是否需要保存驱虫资料?")};
    return kind;
}

CareSheetWindow::CareSheetWindow(const CareSheetKind& kind, QWidget* parent)
    : SheetWindow(careSheetDesign(kind), parent), m_kind(kind)
{
}

void CareSheetWindow::loadCareSheet()
{
    // The dirty mark lives in the program-wide state, so a load resets what an earlier sheet left
    // there.
    programState().sheetDirty = 0;
    m_grid->gridSetColumnWidth(0, 156);
    m_grid->gridSetColumnWidth(1, 620);
    const int lastRow = m_grid->rowCount() - 1;
    m_grid->gridSetAlignment({0, 0, lastRow, 0}, 2);
    m_grid->gridSetWordWrap({0, 1, lastRow, 1}, true);
    m_statusBar->setPartText(0, m_kind.statusText);
    setUpSheetPrint(m_kind.printTitle, 18, {60, 0, 50, 20, 50, 50, 10});
    // Blocks count from 1, and the number also picks the date fill in buildBlock.
    for (int block = 1; block <= blockCount; ++block)
        buildBlock(block);
    showStoredBlocks();
}

void CareSheetWindow::buildBlock(int block)
{
    const int first = firstRowOfBlock(block);
    // Offsets 0 to 4 take their heights in turn, so the dividing row is 2 high and the date row
    // 35.
    for (int offset = 0; offset < blockRows; ++offset)
        m_grid->gridSetRowHeight(first + offset, blockRowHeights[offset]);
    const int dateRow = first + dateRowOffset;
    m_grid->gridSetCell(dateRow, 0, 1, QStringLiteral("日  期"));
    m_grid->gridSetCell(dateRow, 1, 1, QStringLiteral("年  月  日"));
    m_grid->gridSetCell(dateRow + 1, 0, 1, m_kind.advice);
    m_grid->gridSetCell(dateRow + 2, 0, 1, m_kind.medicine);
    m_grid->gridSetCell(dateRow + 3, 0, 1, m_kind.evaluation);
    // The labels are the sheet's own: the user neither clears nor overtypes them.
    m_grid->gridSetRangeFlag({first, 0, first + blockRows - 1, 0}, true);
    // Block 1 gets the odd fill, block 2 the even one, block 3 the odd one again.
    m_grid->gridSetFillColor({dateRow, 1, dateRow, 1}, block % 2 == 1 ? oddDateFill : evenDateFill);
}
