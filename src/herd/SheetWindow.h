#pragma once

#include "db/Connection.h"
#include "herd/SheetStore.h"
#include "ui/Window.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWidget>
#include <array>
#include <optional>

class AdvancedGrid;
class QPushButton;
class StatusBar;

// A cell of a block, counted from the block's first row.
struct SheetCell
{
    int row = 0;
    int column = 0;
};

// What tells one sheet window from another: its form, its grid and how its blocks are kept.
struct SheetDesign
{
    QString objectName;
    QString caption;
    QSize size;
    QRect gridGeometry;
    int gridRows = 0;
    int gridColumns = 0;
    int defaultRowHeight = 0;
    int defaultColumnWidth = 0;
    QRect saveGeometry;    // 按钮3 "保 存"
    QRect printGeometry;   // 按钮2 "打印"
    QRect previewGeometry; // 按钮1 "打印预览"
    int statusBarWidth = 0;
    int blockCount = 0;
    int blockRows = 0;
    const SheetTable* table = nullptr;
    // The cell of each of table->fields within a block.
    QVector<SheetCell> fieldCells;
    QString closingQuestion;
};

// What the three sheet windows share: a grid of numbered blocks kept one row per block, a save
// button that follows the program-wide sheetDirty, the closing question, print and preview. The
// windows name their own handlers and build their blocks; this class does the rest.
class SheetWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    AdvancedGrid* grid() const { return m_grid; }

protected:
    SheetWindow(const SheetDesign& design, QWidget* parent);

    // Reads the sheet (of the sow m_owner names, for a sow's sheet) and shows the stored values of
    // every block that has a row; blocks without a row keep what the window put in them. When the
    // database does not open or the sheet cannot be read, the user is told so and the window goes:
    // a sheet that was not read is never left open to be saved over the stored one.
    void showStoredBlocks();
    // Stores every block edited since the sheet was loaded or saved, and adds the row of every block
    // that has none. Only when every row was stored does it say so, disable 按钮3 and clear
    // sheetDirty; otherwise it says why nothing was saved and leaves the sheet as the user left it.
    void saveSheet();
    // The closing question, asked only when the sheet holds unsaved edits.
    void confirmSaveSheet();
    void markSheetDirty();
    void printSheet();
    void previewSheet();

    int firstRowOfBlock(int block) const { return m_design.blockRows * (block - 1); }
    // The print title and the seven page parameters the sheet prints with, centred on the page.
    void setUpSheetPrint(const QString& title, int titleSize, const std::array<int, 7>& pageParameters);

    AdvancedGrid* m_grid;
    QPushButton* m_saveButton;
    QPushButton* m_printButton;
    QPushButton* m_previewButton;
    StatusBar* m_statusBar;
    Connection m_connection;
    // The sow a sheet belongs to (its card number); empty for the farm-wide sheets.
    QString m_owner;

private:
    // The values of each block's cells, in the order of the design's field cells.
    QVector<QStringList> shownBlocks() const;
    void forgetCancelledEdit();

    SheetDesign m_design;
    // What the load read; a save needs it.
    std::optional<SheetRead> m_read;
    // The blocks as the sheet last loaded or stored them: a block that still reads so is not written
    // over what another copy of the program may have stored since.
    QVector<QStringList> m_storedBlocks;
};
