/*
 * Splits a shared report table into pages for a paged device and paints them. The constructor
 * turns the setup's margins into a drawing area in device pixels, and TableGeometry scales the
 * table's column widths and row heights, kept in 0.1 mm, onto that area. layOut groups rows into
 * blocks that must not be split and fills pages with runs of rows, repeating the header rows and
 * adding a closing row where the setup asks for them. paintPage replays a page's runs from top to
 * bottom through paintRow, which draws fills, clipped texts and border lines cell by cell, and
 * then adds the page number. One FontCache lives for the whole job and serves every page painted.
 */
#include "report/ReportPages.h"

#include "platform/Text.h"
#include "report/ReportTable.h"
#include "ui/VisibleText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <memory>

namespace {
// Reads the low 24 bits as a QRgb red-green-blue value and forces full opacity, so higher bits,
// including a negative value's, are dropped.
QColor colorOf(int value)
{
    return QColor::fromRgb(QRgb(0xFF000000u | (unsigned(value) & 0xFFFFFFu)));
}

// Any horizontal value other than Center or Right falls back to left, and any vertical value other
// than Top or Middle falls back to bottom.
Qt::Alignment alignmentOf(CellAlignment alignment)
{
    Qt::Alignment flags = alignment.horizontal == HAlign::Center  ? Qt::AlignHCenter
                          : alignment.horizontal == HAlign::Right ? Qt::AlignRight
                                                                  : Qt::AlignLeft;
    flags |= alignment.vertical == VAlign::Top      ? Qt::AlignTop
             : alignment.vertical == VAlign::Middle ? Qt::AlignVCenter
                                                    : Qt::AlignBottom;
    return flags;
}

struct Edges
{
    bool left = false, top = false, right = false, bottom = false;
};

// Collects the sides of one cell from every border range that contains it. Ranges only add sides,
// and a Box range marks all four. ColumnLines and HeaderLine draw a bottom line only under the
// first row of their range.
Edges edgesOf(const ReportTable& table, int row, int column)
{
    Edges edges;
    for (const ReportBorder& border : table.borders()) {
        if (!border.range.contains(row, column))
            continue;
        const bool firstRow = row == border.range.row;
        switch (border.lines) {
        case BorderLines::Box:
            edges = {true, true, true, true};
            break;
        case BorderLines::RowLines:
        case BorderLines::PageBreak:
            edges.bottom = true;
            break;
        case BorderLines::ColumnLines:
            edges.left = edges.right = true;
            edges.bottom = edges.bottom || firstRow;
            break;
        case BorderLines::HeaderLine:
            edges.bottom = edges.bottom || firstRow;
            break;
        }
    }
    // No line runs through a merged cell.
    if (const CellRange* merge = table.mergeAt(row, column)) {
        // A side is dropped where the neighbour across it belongs to the same merge, so a merged
        // block keeps only its outer edges; paintRow still draws these for the covered cells too.
        edges.left = edges.left && !merge->contains(row, column - 1);
        edges.right = edges.right && !merge->contains(row, column + 1);
        edges.top = edges.top && !merge->contains(row - 1, column);
        edges.bottom = edges.bottom && !merge->contains(row + 1, column);
    }
    return edges;
}

// Fonts are made once per style for a whole job: a report paints the same few styles on
// thousands of cells.
class FontCache
{
public:
    struct Entry
    {
        QFont font;
        QFontMetricsF metrics;
        // Bold that the font has no face for: a printer thickens it, the scaled screen painter does not.
        bool madeBold = false;
    };

    // An empty name stands for 宋体, and sizes below 1 pixel become 1. madeBold is set when bold is
    // asked for but the resolved face's style name lacks "bold". Entries are held through shared
    // pointers, so returned references and `current` stay valid when later insertions make the
    // hash move its values.
    const Entry& entry(const QString& name, int pixelSize, bool bold)
    {
        const QString key = name + QLatin1Char('\n') + QString::number(pixelSize) + (bold ? u'b' : u'n');
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            QFont font(name.isEmpty() ? QStringLiteral("宋体") : name);
            font.setPixelSize(std::max(1, pixelSize));
            font.setBold(bold);
            const bool madeBold =
                bold && !QFontInfo(font).styleName().contains(QStringLiteral("bold"), Qt::CaseInsensitive);
            found = m_entries.insert(key, std::make_shared<Entry>(Entry{font, QFontMetricsF(font), madeBold}));
        }
        return **found;
    }

    // The font last set on the painter; a page starts with none.
    const Entry* current = nullptr;

private:
    QHash<QString, std::shared_ptr<Entry>> m_entries;
};

// The text of a cell as it fits its rectangle: lines wrapped at the width, as many as the height
// holds (at least one), and a cut text ends with "…" so that its beginning stays readable.
void drawClippedText(QPainter& painter, const QFontMetricsF& metrics, const QRectF& cell, const QRectF& rect,
                     Qt::Alignment alignment, const QString& text)
{
    // A single line that fits its width is drawn directly with the cell's alignment, with no
    // clipping or layout.
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= rect.width()) {
        painter.drawText(rect, int(alignment), text);
        return;
    }
    // Nothing of a cell's text crosses into its neighbours.
    painter.save();
    // The clip is the whole cell, not the inset rectangle, so text may use the inset margins but
    // never crosses the cell's edges.
    painter.setClipRect(cell);
    const double lineHeight = metrics.lineSpacing();
    // Rounded to the nearest line: a height of 50 with a line spacing of 20 gives int(50.5 / 20) =
    // 2, and a height shorter than one line still gets one.
    const int fitting = std::max(1, int((rect.height() + 0.5) / lineHeight));
    QStringList lines;
    QString rest; // what did not fit, from the start of the last line shown
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    // Paragraphs are laid out in turn, and the loop stops once some text did not fit.
    for (qsizetype p = 0; p < paragraphs.size() && rest.isEmpty(); ++p) {
        QTextLayout layout(paragraphs[p], painter.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(rect.width());
            // A further line past the last one that fits: the last shown line and everything from
            // here on become the rest that gets the ellipsis.
            if (int(lines.size()) == fitting) {
                rest = lines.last() + paragraphs[p].mid(line.textStart());
                break;
            }
            lines.append(paragraphs[p].mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // A paragraph that filled the last line exactly still has text after it, so the next
        // paragraph is joined on to make the cut show.
        if (rest.isEmpty() && int(lines.size()) == fitting && p + 1 < paragraphs.size())
            rest = lines.last() + QLatin1Char(' ') + paragraphs[p + 1];
    }
    if (!rest.isEmpty()) {
        // When the rest fits the width as it is, elidedText returns it without "…". The last line
        // is then shortened one character at a time until it and "…" fit, so every cut is marked.
        QString shown = metrics.elidedText(rest, Qt::ElideRight, rect.width());
        if (!shown.endsWith(QChar(0x2026))) {
            shown = lines.last();
            while (!shown.isEmpty() && metrics.horizontalAdvance(shown + QChar(0x2026)) > rect.width())
                shown.chop(1);
            shown += QChar(0x2026);
        }
        lines.last() = shown;
    } else if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last()) > rect.width()) {
        // Nothing was cut, but one laid-out line may still be wider than the rectangle, so it is
        // elided in place.
        lines.last() = metrics.elidedText(lines.last(), Qt::ElideRight, rect.width());
    }
    // The block of lines is placed by the vertical alignment, and top is the default.
    const double blockHeight = lineHeight * double(lines.size());
    double y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y += (rect.height() - blockHeight) / 2;
    else if (alignment & Qt::AlignBottom)
        y += rect.height() - blockHeight;
    // Each line gets its own band, one line spacing high, and is centred vertically in it; only
    // the horizontal alignment carries over.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), lineHeight), int(horizontal | Qt::AlignVCenter), line);
        y += lineHeight;
    }
    painter.restore();
}

// Where the columns stand and how high the rows are on the device, the table scaled down to the
// page width when it is wider.
class TableGeometry
{
public:
    // With 10 dots per mm, a table 2000 units wide is 2000 px. On a 1600 px area with fitToWidth
    // set, the scale is 0.8. The same scale shrinks row heights, so proportions stay.
    TableGeometry(const ReportTable& table, const QRectF& area, double dotsPerMmX, double dotsPerMmY) : m_table(table)
    {
        double width = 0;
        for (int c = 1; c <= table.columnCount(); ++c)
            width += table.columnWidth(c);
        double scale = 1.0;
        const double widthPx = width * 0.1 * dotsPerMmX;
        if (table.pageSetup().fitToWidth && widthPx > area.width())
            scale = area.width() / widthPx;
        m_unitX = 0.1 * dotsPerMmX * scale;
        m_unitY = 0.1 * dotsPerMmY * scale;
        m_columnX.append(area.left());
        for (int c = 1; c <= table.columnCount(); ++c)
            m_columnX.append(m_columnX.last() + table.columnWidth(c) * m_unitX);
    }

    // Negative row heights count as zero.
    double rowHeight(int row) const { return std::max(0, m_table.rowHeight(row)) * m_unitY; }
    double unitX() const { return m_unitX; }
    double unitY() const { return m_unitY; }
    // Index 0 is the area's left edge, and index c is the right edge of column c; columns are
    // numbered from 1.
    double columnX(int index) const { return m_columnX[index]; }

    // The last row that must share a page with this one: rows joined by a merge, and the rows
    // kept with the last counted row.
    int blockEnd(int row) const
    {
        int end = row;
        for (const CellRange& merge : m_table.merges()) {
            // Merges that start at or above this row and reach below the end found so far extend
            // the block to their last row.
            if (merge.row <= row && merge.lastRow() > end && merge.row >= row - (merge.rows - 1))
                end = std::max(end, merge.lastRow());
        }
        const PageRows& counted = m_table.pageRows();
        // A block holding the last counted row also takes the rows kept with it; the end is
        // clamped to the table's last row.
        if (row <= counted.lastCounted && end >= counted.lastCounted)
            end = std::max(end, counted.keptWithLast);
        return std::min(end, m_table.rowCount());
    }

private:
    const ReportTable& m_table;
    double m_unitX = 0;
    double m_unitY = 0;
    QVector<double> m_columnX;
};

void paintRow(const ReportTable& table, const TableGeometry& geometry, FontCache& fonts, QPainter& painter, int row,
              double y)
{
    const double height = geometry.rowHeight(row);
    int textColor = -2; // the lines below leave a black pen: the row's first text sets its own
    for (int c = 1; c <= table.columnCount(); ++c) {
        const CellRange* merge = table.mergeAt(row, c);
        // Cells covered by a merge are skipped, and only the merge's top-left cell paints, over
        // the merge's whole rectangle.
        if (merge && (merge->row != row || merge->column != c))
            continue;
        QRectF rect(geometry.columnX(c - 1), y, geometry.columnX(c) - geometry.columnX(c - 1), height);
        if (merge) {
            // The merged rectangle runs to the right edge of the merge's last column and sums the
            // heights of its rows; both are clamped to the table's size.
            rect.setRight(geometry.columnX(std::min(merge->lastColumn(), table.columnCount())));
            double h = 0;
            for (int r = merge->row; r <= std::min(merge->lastRow(), table.rowCount()); ++r)
                h += geometry.rowHeight(r);
            rect.setHeight(h);
        }
        const ReportCell& cell = table.cell(row, c);
        // Fills are drawn only when the table prints them, and never for a back colour of noColor.
        if (table.printsFills() && cell.backColor != noColor)
            painter.fillRect(rect, colorOf(cell.backColor));
        if (!cell.text.isEmpty()) {
            // Font sizes are in table units and scale like the rows. The font is set on the
            // painter only when it differs from the one last set.
            const FontCache::Entry& font = fonts.entry(cell.fontName, int(cell.fontSize * geometry.unitY()), cell.bold);
            if (fonts.current != &font) {
                painter.setFont(font.font);
                fonts.current = &font;
            }
            if (cell.textColor != textColor) {
                painter.setPen(colorOf(cell.textColor));
                textColor = cell.textColor;
            }
            // An inset of 5 units (0.5 mm, scaled) on each side keeps text off the vertical lines.
            // A cell too narrow for it gets no text, but its fill is already drawn and its lines
            // still follow.
            const double inset = 5 * geometry.unitX();
            const QRectF inner = rect.adjusted(inset, 0, -inset, 0);
            if (inner.width() <= 0 || inner.height() <= 0)
                continue;
            // One line more than the inner height holds at the font's line spacing (taken as at
            // least 1 pixel) is passed to visibleTextPart.
            const int lines = int(inner.height() / std::max(1.0, font.metrics.lineSpacing())) + 1;
            QString text = visibleTextPart(cell.text, font.metrics, inner.width(), lines);
            // CR LF pairs become single line feeds, so drawClippedText's split on '\n' leaves no
            // carriage returns in the lines.
            if (text.contains(QLatin1Char('\r')))
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            drawClippedText(painter, font.metrics, rect, inner, alignmentOf(cell.alignment), text);
            // On screen, bold without a bold face is drawn a second time a stroke's width to the right.
            if (font.madeBold && painter.device()->devType() != QInternal::Printer) {
                // The offset is a 24th of the pixel size, but at least 0.6 device pixels, since
                // 0.6 is divided by the painter's horizontal scale. A 48-pixel font gets 2, and at
                // a scale of 0.25 the offset is at least 2.4.
                const double stroke =
                    std::max(font.font.pixelSize() / 24.0, 0.6 / std::max(0.001, painter.worldTransform().m11()));
                drawClippedText(painter, font.metrics, rect, inner.translated(stroke, 0), alignmentOf(cell.alignment),
                                text);
            }
        }
    }
    // Lines over the fills and texts.
    painter.setPen(QPen(Qt::black, std::max(1.0, 2 * geometry.unitY())));
    // The pen is 2 table units wide (0.2 mm scaled) and at least 1 pixel. Lines follow each cell's
    // own column bounds, not the merged rectangle, and a side shared by two cells may be drawn by
    // both.
    for (int c = 1; c <= table.columnCount(); ++c) {
        const Edges edges = edgesOf(table, row, c);
        const double left = geometry.columnX(c - 1), right = geometry.columnX(c), bottom = y + height;
        if (edges.top)
            painter.drawLine(QPointF(left, y), QPointF(right, y));
        if (edges.bottom)
            painter.drawLine(QPointF(left, bottom), QPointF(right, bottom));
        if (edges.left)
            painter.drawLine(QPointF(left, y), QPointF(left, bottom));
        if (edges.right)
            painter.drawLine(QPointF(right, y), QPointF(right, bottom));
    }
}

// The number goes in the margin band above or below the area, across the area's width, in 3.5 mm
// 宋体, placed left, right or centred; None draws nothing.
void paintPageNumber(QPainter& painter, const QRectF& area, double paperHeight, double dotsPerMm,
                     PageNumberPosition position, int number)
{
    if (position == PageNumberPosition::None)
        return;
    painter.save();
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(int(3.5 * dotsPerMm));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const bool top = position == PageNumberPosition::TopLeft || position == PageNumberPosition::TopCenter ||
                     position == PageNumberPosition::TopRight;
    const QRectF band = top ? QRectF(area.left(), 0, area.width(), area.top())
                            : QRectF(area.left(), area.bottom(), area.width(), paperHeight - area.bottom());
    const bool left = position == PageNumberPosition::TopLeft || position == PageNumberPosition::BottomLeft;
    const bool right = position == PageNumberPosition::TopRight || position == PageNumberPosition::BottomRight;
    const Qt::Alignment flags = (left ? Qt::AlignLeft : right ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
    painter.drawText(band, int(flags), toText(number));
    painter.restore();
}
} // namespace

// Held behind a pointer, so paintPage, though const, can update the font cache's current entry.
struct ReportPages::Geometry
{
    Geometry(const ReportTable& source, const QRectF& area, double dpmX, double dpmY) : table(source, area, dpmX, dpmY)
    {
    }
    TableGeometry table;
    FontCache fonts;
};

// The paper size is taken in device units and the dots per mm from the device's logical DPI. The
// pages are laid out once, here, from that device's measures.
ReportPages::ReportPages(std::shared_ptr<const ReportTable> table, const QPagedPaintDevice& device)
    : m_table(std::move(table))
{
    const ReportTable& t = *m_table;
    const PageMargins& margins = t.pageSetup().margins;
    m_layout = device.pageLayout();
    m_paper = QSizeF(device.width(), device.height());
    m_dotsPerMmX = device.logicalDpiX() / 25.4;
    m_dotsPerMmY = device.logicalDpiY() / 25.4;
    // Margins are in 0.1 mm.
    m_area = QRectF(QPointF(0, 0), m_paper)
                 .adjusted(margins.left / 10.0 * m_dotsPerMmX, margins.top / 10.0 * m_dotsPerMmY,
                           -margins.right / 10.0 * m_dotsPerMmX, -margins.bottom / 10.0 * m_dotsPerMmY);
    // The area is kept at least 10 mm each way, growing right and down from its top-left corner,
    // so margins wider than the paper still leave room.
    if (m_area.width() < m_dotsPerMmX * 10)
        m_area.setWidth(m_dotsPerMmX * 10);
    if (m_area.height() < m_dotsPerMmY * 10)
        m_area.setHeight(m_dotsPerMmY * 10);
    // The geometry keeps a reference to the table, which m_table holds for as long as these pages
    // live.
    m_geometry = std::make_unique<Geometry>(t, m_area, m_dotsPerMmX, m_dotsPerMmY);
    layOut();
}

ReportPages::~ReportPages() = default;

void ReportPages::layOut()
{
    const ReportTable& table = *m_table;
    const TableGeometry& layout = m_geometry->table;
    const PageSetup& setup = table.pageSetup();
    const int rowsPerPage = setup.rowsPerPage;
    const PageRows& counted = table.pageRows();
    // The header rows repeat on every further page that has counted rows, and the first of them
    // closes a broken page.
    const int repeatFirst = setup.repeatFirst;
    const int repeatLast = setup.repeatLast;
    // Repetition needs 1 <= repeatFirst <= repeatLast <= rowCount; otherwise no rows repeat and no
    // page is closed.
    const bool repeats = repeatFirst >= 1 && repeatLast >= repeatFirst && repeatLast <= table.rowCount();
    const bool closes = repeats && setup.closesBrokenPages;
    double y = m_area.top();
    int countedOnPage = 0;
    bool freshPage = true;
    // There is always at least one page, even for a table without rows.
    m_pages = {Page{}};
    for (int row = 1; row <= table.rowCount();) {
        // Rows are placed in blocks that must stay together, so page breaks fall only between
        // blocks.
        const int end = layout.blockEnd(row);
        const bool inBody = repeats && row > repeatLast;
        double height = 0;
        int countedInBlock = 0;
        for (int r = row; r <= end; ++r) {
            height += layout.rowHeight(r);
            countedInBlock += counted.counts(r) ? 1 : 0;
        }
        // Room for the closing row is reserved below each body block, so a page broken after it
        // still has space for that row.
        const double closing = inBody && closes ? layout.rowHeight(repeatFirst) : 0;
        // With rowsPerPage 20, 19 counted rows on the page and a block of 2, the page breaks. A
        // block without counted rows, or a page with none yet, never breaks by count.
        const bool full =
            rowsPerPage > 0 && countedInBlock > 0 && countedOnPage > 0 && countedOnPage + countedInBlock > rowsPerPage;
        // freshPage holds only before the very first block. After a break the block is placed at
        // once, so a block taller than the area runs past the area's bottom.
        if (full || (height + closing > m_area.bottom() - y && !freshPage)) {
            // The page left behind gets the first header row as its closing row.
            if (inBody && closes)
                m_pages.last().closingRow = repeatFirst;
            m_pages.append(Page{});
            y = m_area.top();
            countedOnPage = 0;
            // The header rows repeat only when the block opening the new page has counted rows;
            // their height comes before the block.
            if (inBody && countedInBlock > 0) {
                m_pages.last().runs.append({repeatFirst, repeatLast});
                for (int r = repeatFirst; r <= repeatLast; ++r)
                    y += layout.rowHeight(r);
            }
        }
        QVector<QPair<int, int>>& runs = m_pages.last().runs;
        // A block that follows the previous run directly extends it; otherwise a new run starts.
        // With header rows 1 to 3 and body rows from 41, the runs are {1, 3} and {41, …}.
        if (!runs.isEmpty() && runs.last().second == row - 1)
            runs.last().second = end;
        else
            runs.append({row, end});
        y += height;
        freshPage = false;
        countedOnPage += countedInBlock;
        row = end + 1;
    }
}

int ReportPages::pageCount() const
{
    return int(m_pages.size());
}

QVector<int> ReportPages::rowsOfPage(int index) const
{
    QVector<int> rows;
    // Rows come in page order. An index out of range gives no rows, and the closing row is not
    // listed.
    for (const auto& [first, last] : m_pages.value(index).runs) {
        for (int r = first; r <= last; ++r)
            rows.append(r);
    }
    return rows;
}

void ReportPages::paintPage(int index, QPainter& painter) const
{
    if (index < 0 || index >= pageCount())
        return;
    const ReportTable& table = *m_table;
    const TableGeometry& layout = m_geometry->table;
    const Page& page = m_pages[index];
    // Forgetting the font last set makes the page's first text set its font on this painter,
    // whatever state the painter comes in.
    m_geometry->fonts.current = nullptr;
    double y = m_area.top();
    for (const auto& [first, last] : page.runs) {
        for (int r = first; r <= last; ++r) {
            paintRow(table, layout, m_geometry->fonts, painter, r, y);
            y += layout.rowHeight(r);
        }
    }
    // The closing row is painted right below the last run, in the room layOut reserved for it.
    if (page.closingRow > 0)
        paintRow(table, layout, m_geometry->fonts, painter, page.closingRow, y);
    // Pages are numbered from 1, and the band is measured with the vertical dots per mm.
    paintPageNumber(painter, m_area, m_paper.height(), m_dotsPerMmY, table.pageSetup().pageNumber, index + 1);
}
