#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <limits>
#include <memory>

class ListRows;

// The report table: a grid of formatted cells with merges, borders, row heights, column widths and
// a print-settings record, painted page by page by ReportPages. Rows and columns count from 1.
// Sizes, heights, widths and margins are in 0.1 mm; colours are 0xRRGGBB values (0 is black).
//
// How a cell's text stands in it.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
struct CellAlignment
{
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Middle;
    bool operator==(const CellAlignment&) const = default;
};
constexpr CellAlignment centred{HAlign::Center, VAlign::Middle};

// The lines a border lays over every cell of its range.
enum class BorderLines {
    Box,         // all four sides of every cell
    RowLines,    // a line under every row
    ColumnLines, // lines between the columns and a line under the range's first row
    PageBreak,   // a line under every row, marking where a page ends
    HeaderLine,  // a line under the range's first row
};

struct CellRange
{
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;
    int lastRow() const { return row + rows - 1; }
    int lastColumn() const { return column + columns - 1; }
    bool contains(int r, int c) const { return r >= row && r <= lastRow() && c >= column && c <= lastColumn(); }
    bool operator==(const CellRange&) const = default;
};

struct ReportCell
{
    QString text;
    QString fontName;
    int fontSize = 30;
    bool bold = false;
    int textColor = 0;
    int backColor = -1; // -1: no fill
    CellAlignment alignment;
};

// A cell's format, kept once for all cells that share it: a report has a few formats over many
// thousand cells.
struct CellStyle
{
    QString fontName;
    int fontSize = 30;
    bool bold = false;
    int textColor = 0;
    int backColor = -1;
    CellAlignment alignment;
    bool operator==(const CellStyle&) const = default;
};

struct ReportBorder
{
    CellRange range;
    BorderLines lines = BorderLines::Box;
};

constexpr int noColor = -1;

enum class Orientation { Portrait, Landscape };
enum class PageNumberPosition { None, TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight };

// Margins in 0.1 mm.
struct PageMargins
{
    int left = 100;
    int top = 100;
    int right = 100;
    int bottom = 100;
};

// How the table goes onto paper.
struct PageSetup
{
    int paper = -1; // an index of the paper list, -1 none
    Orientation orientation = Orientation::Portrait;
    PageMargins margins;
    PageNumberPosition pageNumber = PageNumberPosition::None;
    // The rows repeated at the top of every further page (0: none); the first of them closes every
    // page that breaks when closesBrokenPages is set.
    int repeatFirst = 0;
    int repeatLast = 0;
    bool closesBrokenPages = false;
    QString jobName;
    int rowsPerPage = 0; // 0: automatic page breaks
    bool fitToWidth = false;
};

// The page-number choice as the settings window lists and stores it: 0 none, 1 to 3 top
// left/centre/right, 4 to 6 bottom; anything else none.
PageNumberPosition pageNumberPositionFromIndex(int index);

// The rows that the rows-per-page setting counts, first to last, and the last of the rows after them
// that print on the page of the last counted row (a totals row, the closing line). By default every
// row counts.
struct PageRows
{
    int firstCounted = 1;
    int lastCounted = std::numeric_limits<int>::max();
    int keptWithLast = 0;
    bool counts(int row) const { return row >= firstCounted && row <= lastCounted; }
};

class ReportTable
{
public:
    // A cell as the table keeps it: its text and the index of its format.
    struct StoredCell
    {
        QString text;
        int style = 0;
    };

    // The built-in template: 4 rows and 2 columns with the default row height, column width and
    // cell format.
    static QByteArray builtInTemplate();
    // Replaces the whole content by the template's; false (and nothing changed) when the bytes are
    // no template.
    bool loadTable(const QByteArray& templateBytes);

    int rowCount() const { return int(m_rowHeights.size()); }
    int columnCount() const { return int(m_columnWidths.size()); }
    // New empty rows or columns before the position; one past the end appends. Merges and borders
    // below or right of the position move with their cells, and those across it grow.
    void insertRows(int position, int count);
    void insertColumns(int position, int count);
    void appendRows(int count) { insertRows(rowCount() + 1, count); }

    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;
    // Rows whose texts are made when they are read (a page painted, a column summed), not kept: the
    // table rows from firstRow on show the rows of `rows`, table column c the rows' column
    // sourceColumns[c - 1] (noText: none; serialNumber: the row's number from 1). Rows and columns
    // inserted before them move them; none may be inserted among them. A text set on a cell wins.
    static constexpr int noText = -1;
    static constexpr int serialNumber = -2;
    void setMadeRows(int firstRow, std::shared_ptr<const ListRows> rows, QVector<int> sourceColumns);
    // The text and format of a cell; an empty default cell outside the table.
    ReportCell cell(int row, int column) const;

    // One merged cell whose text and format are those of its first cell.
    void merge(const CellRange& range);
    const QVector<CellRange>& merges() const { return m_merges; }
    // The merge that covers the cell, if any.
    const CellRange* mergeAt(int row, int column) const;

    void setFontName(const CellRange& range, const QString& name);
    void setFontSize(const CellRange& range, int size);
    void setBold(const CellRange& range, bool bold);
    void setTextColor(const CellRange& range, int color);
    void setBackColor(const CellRange& range, int color);
    void setAlignment(const CellRange& range, CellAlignment alignment);
    int fontSize(int row, int column) const { return cell(row, column).fontSize; }

    void setRowHeight(int firstRow, int count, int height);
    void setColumnWidth(int firstColumn, int count, int width);
    int rowHeight(int row) const { return m_rowHeights.value(row - 1); }
    int columnWidth(int column) const { return m_columnWidths.value(column - 1); }

    void setBorder(const CellRange& range, BorderLines lines = BorderLines::Box);
    const QVector<ReportBorder>& borders() const { return m_borders; }
    // The lines of every border laid over the cell, in the order they were laid.
    QVector<BorderLines> bordersAt(int row, int column) const;

    // Whether the painter fills the cells' backgrounds.
    void setPrintsFills(bool fills) { m_printsFills = fills; }
    bool printsFills() const { return m_printsFills; }

    const PageRows& pageRows() const { return m_pageRows; }
    void setPageRows(const PageRows& rows) { m_pageRows = rows; }

    const PageSetup& pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup& setup) { m_pageSetup = setup; }

    // The changes that go over many rows (inserting rows or columns, formatting a range) report the
    // cells they went through, every few thousand rows, so that a long build can show its progress.
    using CellsDone = std::function<void(qint64 cells)>;
    void setCellsDone(CellsDone report) { m_cellsDone = std::move(report); }

private:
    template <class F> void forEachCell(const CellRange& range, F change);

    int styleIndex(const CellStyle& style);

    qsizetype index(int row, int column) const { return qsizetype(row - 1) * columnCount() + (column - 1); }
    // The made text of a cell, null outside the made rows.
    QString madeText(int row, int column) const;

    QVector<StoredCell> m_cells; // row after row
    QVector<CellStyle> m_styles;
    QVector<int> m_rowHeights;
    QVector<int> m_columnWidths;
    QVector<CellRange> m_merges;
    QVector<ReportBorder> m_borders;
    int m_defaultStyle = 0;
    int m_defaultRowHeight = 60;
    int m_defaultColumnWidth = 250;
    bool m_printsFills = false;
    PageSetup m_pageSetup;
    PageRows m_pageRows;
    std::shared_ptr<const ListRows> m_madeRows;
    int m_madeFirst = 0;
    QVector<int> m_madeColumns;
    // A page reads row after row, each cell of a row in turn: the texts of the last row made.
    mutable int m_madeRow = -1;
    mutable QStringList m_madeTexts;
    CellsDone m_cellsDone;
};
Q_DECLARE_TYPEINFO(ReportTable::StoredCell, Q_RELOCATABLE_TYPE);
