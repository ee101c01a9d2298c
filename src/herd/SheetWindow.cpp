#include "herd/SheetWindow.h"

#include "ui/AdvancedGrid.h"
#include "ui/GridDocument.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"
#include "ui/StatusBar.h"

#include <QPushButton>

namespace {
// Said when a sheet cannot be loaded because the database does not open.
} // namespace

SheetWindow::SheetWindow(const SheetDesign& design, QWidget* parent)
    : QWidget(parent), m_grid(new AdvancedGrid(design.gridRows, design.gridColumns, design.defaultRowHeight,
                                               design.defaultColumnWidth, this)),
      m_saveButton(new QPushButton(QStringLiteral("保 存"), this)),
      m_printButton(new QPushButton(QStringLiteral("打印"), this)),
      m_previewButton(new QPushButton(QStringLiteral("打印预览"), this)),
      m_statusBar(new StatusBar({design.statusBarWidth}, this)), m_design(design)
{
    setUpWindowFrame(this, design.objectName, design.caption, design.size);

    placeControl(m_grid, QStringLiteral("高级表格1"), design.gridGeometry);
    placeControl(m_saveButton, QStringLiteral("按钮3"), design.saveGeometry);
    m_saveButton->setEnabled(false);
    connect(m_grid, &AdvancedGrid::editCancelled, this, &SheetWindow::forgetCancelledEdit);
    placeControl(m_printButton, QStringLiteral("按钮2"), design.printGeometry);
    placeControl(m_previewButton, QStringLiteral("按钮1"), design.previewGeometry);
    // Along the bottom edge across the whole width; its part keeps the designed width.
    placeControl(m_statusBar, QStringLiteral("状态条1"), QRect(0, design.size.height() - 20, design.size.width(), 20));
}

void SheetWindow::showStoredBlocks()
{
    if (!m_connection.openHerdDatabase()) {
        errorBox(messages::databaseNotOpened);
        destroyWindow(this);
        return;
    }
    m_read = SheetStore(m_connection, *m_design.table).readSheet(m_design.blockCount, m_owner);
    if (!m_read) {
        errorBox(messages::databaseReadFailed);
        destroyWindow(this);
        return;
    }
    const QVector<std::optional<QStringList>>& blocks = m_read->blocks();
    for (int i = 0; i < blocks.size(); ++i) {
        if (!blocks[i])
            continue;
        const int first = firstRowOfBlock(i + 1);
        for (int f = 0; f < m_design.fieldCells.size(); ++f) {
            const SheetCell& cell = m_design.fieldCells[f];
            m_grid->gridSetCell(first + cell.row, cell.column, 1, blocks[i]->value(f));
        }
    }
    m_storedBlocks = shownBlocks();
}

QVector<QStringList> SheetWindow::shownBlocks() const
{
    QVector<QStringList> blocks;
    for (int block = 1; block <= m_design.blockCount; ++block) {
        const int first = firstRowOfBlock(block);
        QStringList values;
        for (const SheetCell& cell : m_design.fieldCells)
            values.append(m_grid->gridCell(first + cell.row, cell.column));
        blocks.append(values);
    }
    return blocks;
}

void SheetWindow::saveSheet()
{
    m_grid->commitOpenEditor();
    const QVector<QStringList> blocks = shownBlocks();
    // Only the blocks edited here replace what is stored; the others may have been changed by
    // another copy of the program since this sheet was loaded.
    QVector<bool> changed;
    for (int i = 0; i < blocks.size(); ++i)
        changed.append(blocks[i] != m_storedBlocks.value(i));

    // A sow's sheet is stored only while the card it was opened for has its number: another copy of
    // the program may have renumbered or deleted the card since the sheet opened.
    const SaveResult result = m_connection.openHerdDatabase()
                                  ? SheetStore(m_connection, *m_design.table).writeBlocks(m_read, blocks, changed)
                                  : SaveResult::refused(SaveRefusal::EngineFailed);
    if (!result) {
        errorBox(result.reason() == SaveRefusal::OwnerChanged
                     ? QStringLiteral("该母猪卡已被删除或改号，生产情况没有保存。")
                     : QStringLiteral("保存失败！"));
        return;
    }
    m_storedBlocks = blocks;
    successBox(QStringLiteral("保存成功"));
    m_saveButton->setEnabled(false);
    programState().sheetDirty = 0;
}

void SheetWindow::confirmSaveSheet()
{
    // A cell still being typed in is an edit too.
    m_grid->commitOpenEditor();
    if (programState().sheetDirty != 1)
        return;
    switch (
        messageBox(m_design.closingQuestion, MessageButtons::YesNo, MessageIcon::None, QStringLiteral("友情提示："))) {
    case MessageResult::Yes:
        break;
    case MessageResult::No:
        return;
    default:
        // Only 否 throws the edits away; a question closed without an answer keeps the sheet open.
        keepWindowOpen();
        return;
    }
    saveSheet();
    // A save that failed keeps the window, and what the user typed, open.
    if (programState().sheetDirty == 1)
        keepWindowOpen();
}

void SheetWindow::markSheetDirty()
{
    m_saveButton->setEnabled(true);
    programState().sheetDirty = 1;
}

void SheetWindow::forgetCancelledEdit()
{
    // The edit reported at its first keystroke changed nothing in the end; the sheet has unsaved
    // edits only when it differs from what it loaded or stored.
    if (shownBlocks() == m_storedBlocks) {
        m_saveButton->setEnabled(false);
        programState().sheetDirty = 0;
    }
}

void SheetWindow::setUpSheetPrint(const QString& title, int titleSize, const std::array<int, 7>& pageParameters)
{
    m_grid->gridSetPrintTitle(title, QStringLiteral("黑体"), titleSize, false, 2);
    for (int key = 1; key <= 7; ++key)
        m_grid->gridSetPageParameter(key, pageParameters[static_cast<size_t>(key - 1)]);
    m_grid->gridSetOption(2);
    // A block is one record: it never starts on one page and ends on the next.
    for (int block = 1; block <= m_design.blockCount; ++block)
        m_grid->gridKeepRowsTogether(firstRowOfBlock(block), firstRowOfBlock(block) + m_design.blockRows - 1);
}

void SheetWindow::printSheet()
{
    m_grid->commitOpenEditor();
    gridPrint(*m_grid);
}

void SheetWindow::previewSheet()
{
    m_grid->commitOpenEditor();
    gridPrintPreview(*m_grid);
}
