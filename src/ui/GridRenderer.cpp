#include "ui/GridRenderer.h"

#include "ui/AdvancedGrid.h"
#include "ui/PrintPage.h"
#include "ui/Printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVector>
#include <algorithm>

namespace {
// Screen pixels, the unit of row heights and column widths, are taken at 96 per inch.
constexpr double screenDpi = 96.0;
constexpr double cellPaddingPixels = 3.0;
constexpr double borderWidthMm = 0.15;

Qt::Alignment titleAlignment(int code)
{
    switch (code) {
    case 1:
        return Qt::AlignLeft;
    case 3:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// One painted cell: a single cell or a merge, by its top-left cell and its extent.
struct PaintedCell
{
    int row;
    int column;
    int lastRow;
    int lastColumn;
};

class Layout
{
public:
    Layout(const AdvancedGrid& grid, PrintPage& page) : m_grid(grid), m_page(page)
    {
        const int rows = grid.rowCount();
        const int columns = grid.columnCount();
        m_rowTop.resize(rows + 1);
        m_columnLeft.resize(columns + 1);
        for (int column = 0; column < columns; ++column)
            m_columnLeft[column + 1] = m_columnLeft[column] + grid.columnWidth(column);

        // Cells covered by a merge point at it; a page may not break inside a merge, nor inside
        // rows kept together.
        m_mergeAt.fill(-1, rows * columns);
        m_breakAllowed.fill(true, rows + 1);
        const QList<GridRange>& merges = grid.merges();
        for (qsizetype i = 0; i < merges.size(); ++i) {
            const GridRange& merge = merges[i];
            for (int row = merge.firstRow; row <= merge.lastRow; ++row) {
                if (row > merge.firstRow)
                    m_breakAllowed[row] = false;
                for (int column = merge.firstColumn; column <= merge.lastColumn; ++column)
                    m_mergeAt[row * columns + column] = static_cast<int>(i);
            }
        }
        for (const auto& [first, last] : grid.rowsKeptTogether()) {
            for (int row = first + 1; row <= std::min(last, rows - 1); ++row)
                m_breakAllowed[row] = false;
        }

        const QRectF& area = page.area();
        const double gridWidth = m_columnLeft[columns];
        m_unit = page.device().logicalDpiX() / screenDpi;
        if (gridWidth * m_unit > area.width())
            m_unit = area.width() / gridWidth;
        m_left = area.left();
        if (grid.option() == 2)
            m_left += (area.width() - gridWidth * m_unit) / 2;

        m_cellFont = grid.font();
        const double points =
            m_cellFont.pointSizeF() > 0 ? m_cellFont.pointSizeF() : m_cellFont.pixelSize() * 72.0 / screenDpi;
        // Texts shrink with the grid so that they keep their place in the cells.
        m_cellFont.setPointSizeF(points * m_unit / (page.device().logicalDpiX() / screenDpi));

        const QVector<double> heights = printedRowHeights();
        for (int row = 0; row < rows; ++row)
            m_rowTop[row + 1] = m_rowTop[row] + heights[row];
    }

    // The flags a cell's text prints with: a text wider than its cell wraps as well, so that all of
    // it prints.
    int textFlags(int row, int column, const QString& text, double width) const
    {
        int flags = static_cast<int>(m_grid.cellAlignment(row, column));
        if (m_grid.cellWordWrap(row, column) || text.contains(QLatin1Char('\n')) ||
            QFontMetricsF(m_cellFont, &m_page.device()).horizontalAdvance(text) > width)
            flags |= Qt::TextWordWrap;
        return flags;
    }

private:
    // Row heights in screen pixels, each grown where a text needs more room than the row has:
    // what a sheet holds is a record and prints whole. A merge's extra height goes to its last row.
    QVector<double> printedRowHeights() const
    {
        const int rows = m_grid.rowCount();
        const int columns = m_grid.columnCount();
        QVector<double> heights(rows);
        for (int row = 0; row < rows; ++row)
            heights[row] = m_grid.rowHeight(row);
        const QFontMetricsF metrics(m_cellFont, &m_page.device());
        const double padding = cellPaddingPixels * m_unit;
        const auto neededHeight = [&](int row, int column, int lastColumn) {
            QString text = m_grid.cellDisplayText(row, column);
            if (text.isEmpty())
                return 0.0;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const double width = (m_columnLeft[lastColumn + 1] - m_columnLeft[column]) * m_unit - 2 * padding;
            if (width <= 0)
                return 0.0;
            const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e9),
                                                       textFlags(row, column, text, width) | Qt::TextWordWrap, text);
            return (bounds.height() + 2 * padding) / m_unit;
        };
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (m_mergeAt[row * columns + column] < 0)
                    heights[row] = std::max(heights[row], neededHeight(row, column, column));
            }
        }
        for (const GridRange& merge : m_grid.merges()) {
            if (merge.firstRow < 0 || merge.lastRow >= rows || merge.lastColumn >= columns)
                continue;
            double height = 0;
            for (int row = merge.firstRow; row <= merge.lastRow; ++row)
                height += heights[row];
            const double needed = neededHeight(merge.firstRow, merge.firstColumn, merge.lastColumn);
            if (needed > height)
                heights[merge.lastRow] += needed - height;
        }
        return heights;
    }

public:
    double width() const { return m_columnLeft.back() * m_unit; }
    double left() const { return m_left; }
    double rowsHeight(int first, int end) const { return (m_rowTop[end] - m_rowTop[first]) * m_unit; }

    // The end of the rows from `first` that the page takes: as many as fit, ending where a break
    // is allowed; -1 when not even the first unbreakable group fits.
    int bandEnd(int first, double available) const
    {
        int best = -1;
        for (int end = first + 1; end <= m_grid.rowCount(); ++end) {
            if (rowsHeight(first, end) > available + 0.01)
                break;
            if (m_breakAllowed[end])
                best = end;
        }
        return best;
    }

    // Rows that fit, breaks ignored; at least one row.
    int forcedBandEnd(int first, double available) const
    {
        int end = first + 1;
        while (end < m_grid.rowCount() && rowsHeight(first, end + 1) <= available + 0.01)
            ++end;
        return end;
    }

    // The height of the rows from the top that no page break may part.
    double firstGroupHeight() const
    {
        for (int end = 1; end <= m_grid.rowCount(); ++end) {
            if (m_breakAllowed[end])
                return rowsHeight(0, end);
        }
        return 0;
    }

    void paintBand(int first, int end, double top);

private:
    QList<PaintedCell> cellsOfBand(int first, int end) const;
    QRectF cellRect(const PaintedCell& cell, int bandFirst, double bandTop) const
    {
        const double x = m_left + m_columnLeft[cell.column] * m_unit;
        const double y = bandTop + (m_rowTop[cell.row] - m_rowTop[bandFirst]) * m_unit;
        return QRectF(x, y, (m_columnLeft[cell.lastColumn + 1] - m_columnLeft[cell.column]) * m_unit,
                      (m_rowTop[cell.lastRow + 1] - m_rowTop[cell.row]) * m_unit);
    }

    const AdvancedGrid& m_grid;
    PrintPage& m_page;
    QVector<double> m_rowTop;
    QVector<double> m_columnLeft;
    QVector<int> m_mergeAt;
    QVector<bool> m_breakAllowed;
    double m_unit = 1;
    double m_left = 0;
    QFont m_cellFont;
};

QList<PaintedCell> Layout::cellsOfBand(int first, int end) const
{
    QList<PaintedCell> cells;
    const int columns = m_grid.columnCount();
    for (int row = first; row < end; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int mergeIndex = m_mergeAt[row * columns + column];
            if (mergeIndex < 0) {
                cells.append({row, column, row, column});
                continue;
            }
            const GridRange& merge = m_grid.merges()[mergeIndex];
            // A merge is painted once, from its top-left cell or, when a page had to break inside
            // it, from the band's first row.
            const bool anchor = column == merge.firstColumn && (row == merge.firstRow || row == first);
            if (anchor)
                cells.append({merge.firstRow, merge.firstColumn, merge.lastRow, merge.lastColumn});
        }
    }
    return cells;
}

void Layout::paintBand(int first, int end, double top)
{
    QPainter& painter = m_page.painter();
    const QList<PaintedCell> cells = cellsOfBand(first, end);
    const QRectF band(m_left, top, width(), rowsHeight(first, end));
    const double pen = borderWidthMm * m_page.dotsPerMm();

    painter.save();
    // Only a merge that a page break cut reaches outside the band.
    painter.setClipRect(band.adjusted(-pen, -pen, pen, pen));

    for (const PaintedCell& cell : cells) {
        const QColor fill = m_grid.cellFill(cell.row, cell.column);
        if (fill.isValid())
            painter.fillRect(cellRect(cell, first, top), fill);
    }

    painter.setFont(m_cellFont);
    painter.setPen(Qt::black);
    const double padding = cellPaddingPixels * m_unit;
    for (const PaintedCell& cell : cells) {
        QString text = m_grid.cellDisplayText(cell.row, cell.column);
        if (text.isEmpty())
            continue;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QRectF rect = cellRect(cell, first, top);
        const QRectF inner = rect.adjusted(padding, padding, -padding, -padding);
        const int flags = textFlags(cell.row, cell.column, text, inner.width());
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawText(inner, flags, text);
        painter.restore();
    }

    painter.setPen(QPen(Qt::black, pen));
    painter.setBrush(Qt::NoBrush);
    for (const PaintedCell& cell : cells)
        painter.drawRect(cellRect(cell, first, top));
    painter.restore();
}

QFont printTitleFont(const GridPrintTitle& title)
{
    QFont font(title.fontName.isEmpty() ? QStringLiteral("宋体") : title.fontName);
    font.setPointSizeF(title.size > 0 ? title.size : 12);
    font.setBold(title.bold);
    return font;
}

// The height of the title with the gap under it, 0 without a title.
double titleHeight(const AdvancedGrid& grid, PrintPage& page)
{
    if (grid.printTitle().text.isEmpty())
        return 0;
    return QFontMetricsF(printTitleFont(grid.printTitle()), &page.device()).height() +
           grid.pageSetup().titleGap / 10.0 * page.dotsPerMm();
}

void paintTitle(const AdvancedGrid& grid, PrintPage& page, const Layout& layout)
{
    const GridPrintTitle& title = grid.printTitle();
    if (title.text.isEmpty())
        return;
    const QFont font = printTitleFont(title);
    const QFontMetricsF metrics(font, &page.device());
    QRectF rect(layout.left(), page.y(), layout.width(), metrics.height());
    if (metrics.horizontalAdvance(title.text) > rect.width())
        rect = QRectF(page.area().left(), page.y(), page.area().width(), metrics.height());
    QPainter& painter = page.painter();
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect, static_cast<int>(titleAlignment(title.alignment) | Qt::AlignVCenter), title.text);
    painter.restore();
    page.setY(page.y() + titleHeight(grid, page));
}
} // namespace

void GridRenderer::paint(const AdvancedGrid& grid, PrintPage& page)
{
    if (grid.columnCount() <= 0)
        return;
    Layout layout(grid, page);
    // The title stays with the first rows, and a grid that fits on a page but not in what is left
    // of this one starts on a new page whole.
    const double title = titleHeight(grid, page);
    const double whole = title + layout.rowsHeight(0, grid.rowCount());
    if (!page.atTop() && (title + layout.firstGroupHeight() > page.remaining() ||
                          (whole > page.remaining() && whole <= page.area().height())))
        page.newPage();
    paintTitle(grid, page, layout);

    int first = 0;
    while (first < grid.rowCount()) {
        int end = layout.bandEnd(first, page.remaining());
        if (end < 0) {
            if (!page.atTop()) {
                page.newPage();
                continue;
            }
            // A group of merged rows taller than a page: break it between rows.
            end = layout.forcedBandEnd(first, page.remaining());
        }
        layout.paintBand(first, end, page.y());
        page.setY(page.y() + layout.rowsHeight(first, end));
        first = end;
        if (first < grid.rowCount())
            page.newPage();
    }
}

void gridPrintTo(const AdvancedGrid& grid, Printer& printer)
{
    if (PrintPage* page = printer.startBlock()) {
        GridRenderer::paint(grid, *page);
        printer.endBlock();
    }
}
