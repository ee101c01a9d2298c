#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTableWidget>

class QPagedPaintDevice;
class QPainter;

// A range of cells, first and last row and column inclusive, counted from 0.
struct GridRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// The title printed above a grid.
struct GridPrintTitle
{
    QString text;
    QString fontName;
    int size = 0; // points
    bool bold = false;
    int alignment = 2; // 1 left, 2 centred, 3 right, over the printed grid's width
};

// Page layout of a grid's own print and preview. Lengths in 0.1 mm.
struct GridPageSetup
{
    int topMargin = 100;      // key 1
    int orientation = 0;      // key 2: 0 portrait, 1 landscape
    int bottomMargin = 100;   // key 3
    int titleGap = 20;        // key 4: between the title and the grid
    int leftMargin = 100;     // key 5
    int rightMargin = 100;    // key 6
    int pageNumberPoints = 0; // key 7: size of the page number in the bottom margin; 0 prints none
};

// The spreadsheet-like grid of the windows: every cell holds text. Sizes are in pixels on screen;
// in print the grid is scaled down only when it is wider than the page. The grid holds its print
// title and page layout; GridDocument prints and previews it, GridRenderer paints it into a job.
//
// Codes:
// - alignment: 0 left and vertically centred (the default), 1 left and top, 2 centred both ways.
// - column format: 0 text (the default), 3 date: the user edits the cells with a date editor and
//   they hold the date as toText gives it ("2026年3月5日") or nothing.
// - option: where a print places the grid between the page margins: 0 or 1 at the left margin
//   (the default), 2 centred.
// - range flag: true locks the range against the user's edits (labels); the program still writes it.
// - word wrap: the range's texts break into lines at the cell's width, on screen and in print.
//   Every text's CR LF ends a line in print and on screen whatever the flag.
class AdvancedGrid : public QTableWidget
{
    Q_OBJECT

public:
    using QTableWidget::edit;

    AdvancedGrid(int rows, int columns, int defaultRowHeight, int defaultColumnWidth, QWidget* parent = nullptr);

    // Kind 1 is text, the only kind; any kind stores the text.
    void gridSetCell(int row, int column, int kind, const QString& text);
    // The cell's text, "" when empty. A merged cell's text is that of its top-left cell.
    QString gridCell(int row, int column) const;
    void gridMerge(const GridRange& range);
    void gridSetFillColor(const GridRange& range, const QColor& colour);
    void gridSetFillColor(const GridRange& range, QRgb rgb) { gridSetFillColor(range, QColor(rgb)); }
    void gridSetRowHeight(int row, int height);
    void gridSetColumnWidth(int column, int width);
    void gridSetAlignment(const GridRange& range, int code);
    void gridSetWordWrap(const GridRange& range, bool wrap);
    void gridSetRangeFlag(const GridRange& range, bool locked);
    void gridSetColumnFormat(int column, int code);
    void gridSetOption(int value);
    // The last two values: bold, and the title's alignment code (1 left, 2 centred, 3 right).
    void gridSetPrintTitle(const QString& text, const QString& fontName, int size, bool bold, int alignment);
    // Keys 1 to 7 of GridPageSetup; other keys are ignored.
    void gridSetPageParameter(int key, int value);
    // Rows first to last print on one page whenever they fit on one (a block of a sheet).
    void gridKeepRowsTogether(int firstRow, int lastRow);

    // Stores what an open cell editor shows, as the user's edit, and closes it: a save, a closing
    // question or a print sees what the user typed even when the user has not left the cell.
    void commitOpenEditor();

    // What the user is told of a date typed halfway, which the cell does not take.
    static QString notADateText(const QString& typed);

    // What the renderer reads.
    const QList<GridRange>& merges() const { return m_merges; }
    const QList<QPair<int, int>>& rowsKeptTogether() const { return m_keptTogether; }
    QColor cellFill(int row, int column) const;
    Qt::Alignment cellAlignment(int row, int column) const;
    bool cellWordWrap(int row, int column) const;
    bool cellLocked(int row, int column) const;
    int columnFormat(int column) const;
    // The text as the cell shows it, on screen and on paper: a date column writes its dates in the
    // form of the date boxes ("2026年03月05日"); every other cell shows its text as stored.
    QString cellDisplayText(int row, int column) const;
    int option() const { return m_option; }
    const GridPrintTitle& printTitle() const { return m_printTitle; }
    const GridPageSetup& pageSetup() const { return m_pageSetup; }

signals:
    // The user changed a cell: typing, the date editor, clearing. Raised once per edit, already at
    // the first change in an open editor, before the editor is left. Never raised by gridSetCell.
    void cellEdited();
    // An edit whose first change cellEdited reported was given up with Escape: the cell holds what
    // it held before the editor opened.
    void editCancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // A sheet has no search by typing: a key that opens no editor (a locked cell) leaves the
    // cursor where it is.
    void keyboardSearch(const QString&) override {}
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Tab and Shift+Tab stop only at cells the user may edit.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    friend class AdvancedGridDelegate;

    QTableWidgetItem* cellItem(int row, int column);
    // Rows and columns this thin are dividing lines, which take no input.
    static constexpr int dividingLineSize = 2;
    bool isDividingLine(int row, int column) const;
    // Inside a merged range but not its top-left cell, which stands for the range.
    bool isCoveredByMerge(int row, int column) const;
    void applyLineInput(QTableWidgetItem* cell);
    void applyLineInput(const GridRange& range);
    QWidget* openEditor() const;
    bool clampRange(GridRange& range) const;
    template <class F> void forEachCell(GridRange range, F&& apply);
    void storeUserText(int row, int column, const QString& text, bool editReported = false);
    void refuseDate(const QString& typed);
    void tellRefusedDate();
    void tellLocked();

    QList<GridRange> m_merges;
    QList<QPair<int, int>> m_keptTogether;
    QList<int> m_columnFormats;
    int m_option = 0;
    GridPrintTitle m_printTitle;
    // While an editor opens because the user typed on the cell: the typing replaces the text.
    bool m_editingByTyping = false;
    // While Tab closes one editor and the view opens the next cell's.
    bool m_openingByTab = false;
    // A date typed halfway that an editor closed on, not yet told to the user.
    QString m_refusedDate;
    GridPageSetup m_pageSetup;
};
