#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <limits>

// The report table: a grid of formatted cells with merges, borders, row heights, column widths and
// a print-settings record, painted page by page by ReportPainter. Rows and columns count from 1.
// Sizes, heights, widths and margins are in 0.1 mm; colours are 0xRRGGBB values (0 is black).
//
// Alignment codes: horizontal (0 left, 1 centre, 2 right) + 4 × vertical (0 top, 1 middle,
// 2 bottom); so 5 centres, 4 + a list column's alignment value follows the list, 9 is centred at the
// bottom and 1 centred at the top.
//
// Border kinds and styles. setBorder: the default style boxes every cell of the range; 48 every
// cell as well; 16 a line under every row; 32 lines between the columns and a line under the
// range's first row; 8 a line under every row of the range (a page break mark). setBorder2: 32 a
// line under the range's first row.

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
    int alignment = 4;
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
    int alignment = 4;
    bool operator==(const CellStyle&) const = default;
};

struct ReportBorder
{
    CellRange range;
    int kind = 1; // setBorder 1, setBorder2 2
    int style = 0;
};

constexpr int defaultBorderStyle = 0;
constexpr int noColor = -1;

// The table's print settings, 19 fields by position from 1: 1 paper (an index of the paper list,
// -1 none), 2 orientation (0 portrait, 1 landscape), 3 to 6 the left, top, right and bottom margins,
// 7 the page-number position (0 none, 1 to 3 top left/centre/right, 4 to 6 bottom), 8 and 9 the
// first and last of the rows repeated at the top of every further page (0: none), 10 when 1 the
// first repeated row closes every page that breaks, 11 a text (the print job's name), 18 rows per
// page (0 automatic), 19 the scaling (-2 fits the table to the page width). The others are kept for
// the facility and mean nothing yet. The template gives 8 to 10.
class TablePrintSettings
{
public:
    TablePrintSettings();
    QVariant field(int position) const { return m_fields.value(position - 1); }
    void setField(int position, const QVariant& value);
    int intField(int position) const { return field(position).toInt(); }

private:
    QVariantList m_fields;
};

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
    void setAlignment(const CellRange& range, int alignment);
    int fontSize(int row, int column) const { return cell(row, column).fontSize; }

    void setRowHeight(int firstRow, int count, int height);
    void setColumnWidth(int firstColumn, int count, int width);
    int rowHeight(int row) const { return m_rowHeights.value(row - 1); }
    int columnWidth(int column) const { return m_columnWidths.value(column - 1); }

    void setBorder(const CellRange& range, int style = defaultBorderStyle);
    void setBorder2(const CellRange& range, int style = defaultBorderStyle);
    const QVector<ReportBorder>& borders() const { return m_borders; }
    // The style of the last border of that kind laid over the cell, -1 when none.
    int borderStyle(int row, int column, int kind) const;

    // Setting 4 prints the cells' fills; kept for the painter.
    void setOption(int option) { m_option = option; }
    int option() const { return m_option; }

    const PageRows& pageRows() const { return m_pageRows; }
    void setPageRows(const PageRows& rows) { m_pageRows = rows; }

    const TablePrintSettings& printSettings() const { return m_printSettings; }
    void setPrintSettings(const TablePrintSettings& settings) { m_printSettings = settings; }

private:
    template <class F> void forEachCell(const CellRange& range, F change);

    int styleIndex(const CellStyle& style);

    qsizetype index(int row, int column) const { return qsizetype(row - 1) * columnCount() + (column - 1); }

    QVector<StoredCell> m_cells; // row after row
    QVector<CellStyle> m_styles;
    QVector<int> m_rowHeights;
    QVector<int> m_columnWidths;
    QVector<CellRange> m_merges;
    QVector<ReportBorder> m_borders;
    int m_defaultStyle = 0;
    int m_defaultRowHeight = 60;
    int m_defaultColumnWidth = 250;
    int m_option = 0;
    TablePrintSettings m_printSettings;
    PageRows m_pageRows;
};
Q_DECLARE_TYPEINFO(ReportTable::StoredCell, Q_RELOCATABLE_TYPE);
