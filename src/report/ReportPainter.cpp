#include "report/ReportPainter.h"

#include "platform/Text.h"
#include "report/ReportTable.h"
#include "ui/PrintPage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {
QPageSize paperSize(int index)
{
    switch (index) {
    case 1:
        return QPageSize(QPageSize::A3);
    case 3:
        return QPageSize(QPageSize::A5);
    case 4:
        return QPageSize(QSizeF(250, 354), QPageSize::Millimeter, QStringLiteral("B4"));
    case 5:
        return QPageSize(QSizeF(182, 257), QPageSize::Millimeter, QStringLiteral("B5"));
    case 6:
        return QPageSize(QSizeF(215, 275), QPageSize::Millimeter, QStringLiteral("四开"));
    case 7:
        return QPageSize(QSizeF(146, 215), QPageSize::Millimeter, QStringLiteral("十六开"));
    case 8:
        return QPageSize(QSizeF(97, 151), QPageSize::Millimeter, QStringLiteral("三十二开"));
    default:
        return QPageSize(QPageSize::A4); // "默认纸", A4 and no choice
    }
}

QColor colorOf(int value)
{
    return QColor::fromRgb(QRgb(0xFF000000u | (unsigned(value) & 0xFFFFFFu)));
}

Qt::Alignment alignmentOf(int code)
{
    const int horizontal = code % 4;
    const int vertical = code / 4;
    Qt::Alignment flags = horizontal == 1 ? Qt::AlignHCenter : horizontal == 2 ? Qt::AlignRight : Qt::AlignLeft;
    flags |= vertical == 0 ? Qt::AlignTop : vertical == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    return flags;
}

struct Edges
{
    bool left = false, top = false, right = false, bottom = false;
};

Edges edgesOf(const ReportTable& table, int row, int column)
{
    Edges edges;
    for (const ReportBorder& border : table.borders()) {
        if (!border.range.contains(row, column))
            continue;
        const bool firstRow = row == border.range.row;
        if (border.kind == 1) {
            switch (border.style) {
            case defaultBorderStyle:
            case 48:
                edges = {true, true, true, true};
                break;
            case 16:
            case 8:
                edges.bottom = true;
                break;
            case 32:
                edges.left = edges.right = true;
                edges.bottom = edges.bottom || firstRow;
                break;
            default:
                break;
            }
        } else if (border.kind == 2 && border.style == 32 && firstRow) {
            edges.bottom = true;
        }
    }
    // No line runs through a merged cell.
    if (const CellRange* merge = table.mergeAt(row, column)) {
        edges.left = edges.left && !merge->contains(row, column - 1);
        edges.right = edges.right && !merge->contains(row, column + 1);
        edges.top = edges.top && !merge->contains(row - 1, column);
        edges.bottom = edges.bottom && !merge->contains(row + 1, column);
    }
    return edges;
}

class TableLayout
{
public:
    TableLayout(const ReportTable& table, PrintPage& page) : m_table(table), m_page(page)
    {
        const double dpmX = page.device().logicalDpiX() / 25.4;
        double width = 0;
        for (int c = 1; c <= table.columnCount(); ++c)
            width += table.columnWidth(c);
        m_scale = 1.0;
        const double widthPx = width * 0.1 * dpmX;
        if (table.printSettings().intField(19) == -2 && widthPx > page.area().width())
            m_scale = page.area().width() / widthPx;
        m_unitX = 0.1 * dpmX * m_scale;
        m_unitY = 0.1 * page.dotsPerMm() * m_scale;
        m_columnX.append(page.area().left());
        for (int c = 1; c <= table.columnCount(); ++c)
            m_columnX.append(m_columnX.last() + table.columnWidth(c) * m_unitX);
    }

    double rowHeight(int row) const { return std::max(0, m_table.rowHeight(row)) * m_unitY; }

    // The last row that must share a page with this one: rows joined by a merge.
    int blockEnd(int row) const
    {
        int end = row;
        for (const CellRange& merge : m_table.merges()) {
            if (merge.row <= row && merge.lastRow() > end && merge.row >= row - (merge.rows - 1))
                end = std::max(end, merge.lastRow());
        }
        return std::min(end, m_table.rowCount());
    }

    void paintRow(int row, double y)
    {
        QPainter& painter = m_page.painter();
        const double height = rowHeight(row);
        for (int c = 1; c <= m_table.columnCount(); ++c) {
            const CellRange* merge = m_table.mergeAt(row, c);
            if (merge && (merge->row != row || merge->column != c))
                continue;
            QRectF rect(m_columnX[c - 1], y, m_columnX[c] - m_columnX[c - 1], height);
            if (merge) {
                rect.setRight(m_columnX[std::min(merge->lastColumn(), m_table.columnCount())]);
                double h = 0;
                for (int r = merge->row; r <= std::min(merge->lastRow(), m_table.rowCount()); ++r)
                    h += rowHeight(r);
                rect.setHeight(h);
            }
            const ReportCell& cell = m_table.cell(row, c);
            if (m_table.option() == 4 && cell.backColor != noColor)
                painter.fillRect(rect, colorOf(cell.backColor));
            if (!cell.text.isEmpty()) {
                QFont font(cell.fontName.isEmpty() ? QStringLiteral("宋体") : cell.fontName);
                font.setPixelSize(std::max(1, int(cell.fontSize * m_unitY)));
                font.setBold(cell.bold);
                painter.setFont(font);
                painter.setPen(colorOf(cell.textColor));
                const double inset = 5 * m_unitX;
                QString text = cell.text;
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                painter.drawText(rect.adjusted(inset, 0, -inset, 0),
                                 int(alignmentOf(cell.alignment)) | Qt::TextWordWrap, text);
            }
        }
        // Lines over the fills and texts.
        painter.setPen(QPen(Qt::black, std::max(1.0, 2 * m_unitY)));
        for (int c = 1; c <= m_table.columnCount(); ++c) {
            const Edges edges = edgesOf(m_table, row, c);
            const double left = m_columnX[c - 1], right = m_columnX[c], bottom = y + height;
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

private:
    const ReportTable& m_table;
    PrintPage& m_page;
    double m_scale = 1;
    double m_unitX = 0;
    double m_unitY = 0;
    QVector<double> m_columnX;
};

void paintPageNumber(PrintPage& page, int position)
{
    if (position < 1 || position > 6)
        return;
    QPainter& painter = page.painter();
    painter.save();
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(int(3.5 * page.dotsPerMm()));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF area = page.area();
    const double paperHeight = page.device().height();
    const bool top = position <= 3;
    const QRectF band = top ? QRectF(area.left(), 0, area.width(), area.top())
                            : QRectF(area.left(), area.bottom(), area.width(), paperHeight - area.bottom());
    const int horizontal = (position - 1) % 3;
    const Qt::Alignment flags = (horizontal == 0   ? Qt::AlignLeft
                                 : horizontal == 1 ? Qt::AlignHCenter
                                                   : Qt::AlignRight) |
                                Qt::AlignVCenter;
    painter.drawText(band, int(flags), toText(page.pageNumber()));
    painter.restore();
}
} // namespace

void ReportPainter::preparePrinter(const ReportTable& table, QPrinter& printer)
{
    const TablePrintSettings& settings = table.printSettings();
    printer.setPageSize(paperSize(settings.intField(1)));
    printer.setPageOrientation(settings.intField(2) == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    PrintPage::usePaperWithoutMargins(printer);
}

void ReportPainter::paint(const ReportTable& table, QPrinter& printer)
{
    preparePrinter(table, printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const TablePrintSettings& settings = table.printSettings();
    // Margins are in 0.1 mm: left, top, right, bottom.
    const QMarginsF margins(settings.intField(3) / 10.0, settings.intField(4) / 10.0, settings.intField(5) / 10.0,
                            settings.intField(6) / 10.0);
    PrintPage page(painter, printer, margins);
    TableLayout layout(table, page);
    const int rowsPerPage = settings.intField(18);
    const int pageNumberPosition = settings.intField(7);
    // The header rows repeat on every further page, and the first of them closes a broken page.
    const int repeatFirst = settings.intField(8);
    const int repeatLast = settings.intField(9);
    const bool repeats = repeatFirst >= 1 && repeatLast >= repeatFirst && repeatLast <= table.rowCount();
    const bool closes = repeats && settings.intField(10) == 1;
    auto paintRows = [&](int first, int last) {
        for (int r = first; r <= last; ++r) {
            layout.paintRow(r, page.y());
            page.setY(page.y() + layout.rowHeight(r));
        }
    };
    int rowsOnPage = 0;
    bool freshPage = true;
    for (int row = 1; row <= table.rowCount();) {
        const int end = layout.blockEnd(row);
        const bool inBody = repeats && row > repeatLast;
        double height = 0;
        for (int r = row; r <= end; ++r)
            height += layout.rowHeight(r);
        const double closing = inBody && closes ? layout.rowHeight(repeatFirst) : 0;
        const bool full = rowsPerPage > 0 && rowsOnPage > 0 && rowsOnPage + (end - row + 1) > rowsPerPage;
        if (full || (height + closing > page.remaining() && !freshPage)) {
            if (inBody && closes)
                layout.paintRow(repeatFirst, page.y());
            paintPageNumber(page, pageNumberPosition);
            page.newPage();
            rowsOnPage = 0;
            if (inBody)
                paintRows(repeatFirst, repeatLast);
        }
        paintRows(row, end);
        freshPage = false;
        rowsOnPage += end - row + 1;
        row = end + 1;
    }
    paintPageNumber(page, pageNumberPosition);
    page.finish();
    painter.end();
}
