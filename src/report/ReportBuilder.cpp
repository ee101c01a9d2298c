#include "report/ReportBuilder.h"

#include "platform/Text.h"
#include "report/FormulaEvaluator.h"
#include "report/ReportHostWindow.h"
#include "report/ReportTable.h"
#include "ui/BusyWork.h"
#include "ui/MessageBox.h"
#include "ui/ReportListView.h"
#include "ui/Window.h"

#include <cmath>
#include <optional>

namespace {
// List-view widths and font sizes become table units by this factor.
constexpr double tableUnitsPerPixel = 3.3;

QString serialColumnTitle()
{
    return QStringLiteral("序号");
}

CellRange rows(int firstRow, int count, int firstColumn, int columns)
{
    return CellRange{firstRow, firstColumn, count, columns};
}
} // namespace

HAlign listAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return HAlign::Center;
    if (alignment & Qt::AlignRight)
        return HAlign::Right;
    return HAlign::Left;
}

int ListReportSource::rowCount() const
{
    return m_list.itemCount();
}

int ListReportSource::columnCount() const
{
    return m_list.columnCount();
}

QString ListReportSource::columnTitle(int column) const
{
    return m_list.columnTitle(column);
}

int ListReportSource::columnWidth(int column) const
{
    return m_list.columnWidth(column);
}

Qt::Alignment ListReportSource::columnAlignment(int column) const
{
    return m_list.columnAlignment(column);
}

QString ListReportSource::itemText(int row, int column) const
{
    return m_list.itemText(row, column);
}

std::shared_ptr<const ListRows> ListReportSource::rows() const
{
    return m_list.rowsSnapshot();
}

void DecimalSum::add(const QString& text)
{
    if (text == notANumberText()) {
        m_failed = true;
        return;
    }
    const double value = textToNumber(text);
    // Neumaier's compensated sum: kept beside the exact one for numbers beyond its range.
    const double t = m_sum + value;
    m_compensation += std::fabs(m_sum) >= std::fabs(value) ? (m_sum - t) + value : (value - t) + m_sum;
    m_sum = t;
    if (m_exact)
        m_exact = addExactly(text);
}

bool DecimalSum::addExactly(const QString& text)
{
    // The same reading as textToNumber: blanks, a sign, digits with at most one point.
    constexpr __int128 limit = __int128(1) << 120;
    constexpr int maximumDecimals = 30;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    __int128 units = 0;
    int decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (units > limit / 10)
                return false;
            units = units * 10 + (c.unicode() - '0');
            if (point)
                ++decimals;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    while (decimals > 0 && units % 10 == 0) {
        units /= 10;
        --decimals;
    }
    if (decimals > maximumDecimals)
        return false;
    for (; m_decimals < decimals; ++m_decimals) {
        if (m_units > limit / 10 || m_units < -limit / 10)
            return false;
        m_units *= 10;
    }
    for (int d = decimals; d < m_decimals; ++d) {
        if (units > limit / 10)
            return false;
        units *= 10;
    }
    m_units += negative ? -units : units;
    return m_units < limit && m_units > -limit;
}

QString DecimalSum::text() const
{
    if (m_failed)
        return notANumberText();
    if (!m_exact)
        return toText(m_sum + m_compensation);
    // The exact decimal, read back once: toText keeps its 15 significant digits.
    const bool negative = m_units < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-m_units) : m_units;
    QString digits;
    do {
        digits.prepend(QChar(char16_t(u'0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude != 0);
    if (digits.size() <= m_decimals)
        digits.prepend(QString(m_decimals - digits.size() + 1, QLatin1Char('0')));
    if (m_decimals > 0)
        digits.insert(digits.size() - m_decimals, QLatin1Char('.'));
    return toText((negative ? -1.0 : 1.0) * digits.toDouble());
}

QString customColumnText(const QString& formula, const ReportSource& source, int row, bool serialColumn)
{
    const auto columnValue = [&source, row, serialColumn](const QString& title) -> std::optional<double> {
        // The serial column stands first in the report, before any list column of its title.
        if (serialColumn && title.compare(serialColumnTitle(), Qt::CaseInsensitive) == 0)
            return row + 1;
        for (int c = 0; c < source.columnCount(); ++c) {
            if (source.columnTitle(c).compare(title, Qt::CaseInsensitive) == 0)
                return textToNumber(source.itemText(row, c));
        }
        return std::nullopt;
    };
    const std::optional<double> value = evaluateFormula(formula, columnValue);
    return value ? toText(*value) : notANumberText();
}

namespace {
// The shape every step of the build shares. Rows of the table: 1 title, 2 date, 3 top line,
// 4 header, data rows from 5, then the totals row when there is one.
struct ReportShape
{
    int rows = 0;    // data rows
    int columns = 0; // printed list columns
    bool serial = false;
    TotalsMode totals = TotalsMode::None;
    bool hasTotals() const { return totals != TotalsMode::None; }
    int firstDataRow() const { return 5; }
    int lastDataRow() const { return 4 + rows; }
    int totalsRow() const { return rows + 5; }
    int tableColumn(int i) const { return serial ? i + 1 : i; } // printed column i from 1
};

// Data columns go before the template's second column, which stays the last one: widths,
// alignment, the header and the rows.
void layOutColumns(ReportTable& table, const ReportShape& shape, const ReportRequest& request,
                   const ReportSource& source)
{
    const int n = shape.rows;
    const int m = shape.columns;
    table.insertColumns(2, shape.serial ? m : m - 1);
    table.appendRows(shape.hasTotals() ? n + 1 : n);
    if (shape.serial) {
        table.setColumnWidth(1, 1, 130);
        table.setAlignment(rows(4, n + 1, 1, 1), centred);
        table.setCellText(4, 1, serialColumnTitle());
    }
    for (int i = 1; i <= m; ++i) {
        const int column = request.columns[i - 1];
        const int t = shape.tableColumn(i);
        table.setColumnWidth(t, 1, truncateToInt(source.columnWidth(column) * tableUnitsPerPixel));
        table.setAlignment(rows(5, n, t, 1), {listAlignment(source.columnAlignment(column)), VAlign::Middle});
        table.setCellText(4, t, source.columnTitle(column));
        if (!shape.serial)
            table.setAlignment(rows(4, 1, i, 1), centred);
    }
    // The data rows' texts are made for the pages shown: rows have fixed heights, so the pages do not
    // depend on them.
    if (const std::shared_ptr<const ListRows> listRows = source.rows()) {
        QVector<int> sourceColumns(table.columnCount(), ReportTable::noText);
        for (int i = 1; i <= m; ++i)
            sourceColumns[shape.tableColumn(i) - 1] = request.columns[i - 1];
        if (shape.serial)
            sourceColumns[0] = ReportTable::serialNumber;
        table.setMadeRows(5, listRows, sourceColumns);
    } else {
        for (int r = 1; r <= n; ++r) {
            for (int i = 1; i <= m; ++i)
                table.setCellText(r + 4, shape.tableColumn(i), source.itemText(r - 1, request.columns[i - 1]));
            if (shape.serial)
                table.setCellText(r + 4, 1, toText(r));
        }
    }
    // The template's cell size still stands in (4, 1): the body size comes last.
    table.setRowHeight(4, 1, truncateToInt(1.6 * table.fontSize(4, 1)));
    table.setRowHeight(5, n, truncateToInt(1.5 * table.fontSize(4, 1)));
}

void layOutTitle(ReportTable& table, const ReportRequest& request)
{
    const CellRange titleRow = rows(1, 1, 1, table.columnCount());
    table.merge(titleRow);
    table.setCellText(1, 1, request.title);
    table.setFontName(titleRow, request.titleFont.name);
    table.setTextColor(titleRow, request.titleFont.color);
    table.setFontSize(titleRow, truncateToInt(request.titleFont.size));
    table.setAlignment(titleRow, centred);
    table.setBold(titleRow, request.titleFont.bold);
    table.setRowHeight(1, 1, truncateToInt(3.0 * table.fontSize(1, 1)));
}

// Custom columns after the printed ones, before the spare last column; their formulas read the
// source's cells, never the texts of the table.
void addCustomColumns(ReportTable& table, const ReportShape& shape, const ReportRequest& request,
                      const ReportSource& source)
{
    if (request.customColumns.isEmpty())
        return;
    const QVector<CustomColumn>& custom = request.customColumns;
    const int k = int(custom.size());
    const int a = table.columnCount() - 1;
    table.insertColumns(a + 1, k);
    for (int c = 1; c <= k; ++c) {
        table.setCellText(4, a + c, custom[c - 1].name);
        for (int j = 1; j <= shape.rows; ++j)
            table.setCellText(j + 4, a + c, customColumnText(custom[c - 1].formula, source, j - 1, shape.serial));
    }
    table.setAlignment(rows(5, shape.rows, a + 1, k), centred);
}

void addTotals(ReportTable& table, const ReportShape& shape, const ReportRequest& request)
{
    const int n = shape.rows;
    const int w = table.columnCount();
    const int totalsRow = shape.totalsRow();
    if (shape.totals == TotalsMode::RecordCount) {
        table.setCellText(totalsRow, 1, QStringLiteral(" 合计共 ") + toText(n) + QStringLiteral(" 条记录"));
        table.setBold(rows(totalsRow, 1, 1, 2), true);
        table.setRowHeight(totalsRow, 1, truncateToInt(1.6 * table.fontSize(n + 3, 1)));
        table.merge(rows(totalsRow, 1, 1, w - 1));
        return;
    }
    if (shape.totals != TotalsMode::ColumnSums)
        return;
    // Each named column once, in the order of the names; a name of no column sums nothing.
    QVector<int> summed;
    for (const QString& name : request.totals.summedColumns) {
        for (int c = 1; c <= w - 1; ++c) {
            if (table.cellText(4, c) == name && !summed.contains(c)) {
                summed.append(c);
                break;
            }
        }
    }
    for (const int c : summed) {
        DecimalSum sum;
        for (int r = 1; r <= n; ++r)
            sum.add(table.cellText(r + 4, c));
        table.setCellText(totalsRow, c, sum.text());
    }
    // The label stands in the first column printed with a width that holds no sum.
    for (int c = 1; c <= w - 1; ++c) {
        if (table.columnWidth(c) > 0 && !summed.contains(c)) {
            table.setCellText(totalsRow, c, QStringLiteral("统 计"));
            break;
        }
    }
    table.setBold(rows(totalsRow, 1, 1, w), true);
    table.setAlignment(rows(totalsRow, 1, 1, w), centred);
}

void layOutDate(ReportTable& table, const ReportRequest& request)
{
    const CellRange dateRow = rows(2, 1, 1, table.columnCount());
    table.merge(dateRow);
    table.setCellText(2, 1, request.dateText);
    table.setAlignment(dateRow, {HAlign::Center, VAlign::Bottom});
    table.setBold(dateRow, true);
    table.setFontSize(dateRow, table.fontSize(4, 1));
}

void drawLines(ReportTable& table, const ReportRequest& request)
{
    const int w = table.columnCount();
    const CellRange body = rows(4, table.rowCount() - 3, 1, w);
    switch (request.lineStyle) {
    case LineStyle::EveryCell:
        table.setBorder(body, BorderLines::Box);
        break;
    case LineStyle::HeaderLine:
        table.setBorder(body, BorderLines::HeaderLine);
        break;
    case LineStyle::RowLines:
        table.setBorder(body, BorderLines::RowLines);
        table.setBorder(rows(4, 1, 1, w), BorderLines::HeaderLine);
        break;
    case LineStyle::ColumnLines:
        table.setBorder(body, BorderLines::ColumnLines);
        break;
    case LineStyle::None:
        break;
    }
}

// Colours, over all but the spare last column.
void paintColors(ReportTable& table, const ReportShape& shape, const ReportRequest& request)
{
    const int n = shape.rows;
    const auto [kind, header, odd, even] = request.colorScheme;
    const int painted = table.columnCount() - 1;
    if (kind == ColorKind::None)
        return;
    table.setBackColor(rows(4, 1, 1, painted), header);
    if (kind == ColorKind::CustomColumns) {
        for (int c = 1; c <= painted; ++c)
            table.setBackColor(rows(5, n, c, 1), c % 2 == 1 ? odd : even);
    } else {
        table.setBackColor(rows(5, n, 1, painted), odd);
    }
    // The preset scheme marks where the first page's data rows end.
    if (kind == ColorKind::Preset && request.rowsPerPage >= 1 && request.rowsPerPage < n)
        table.setBorder(rows(4 + request.rowsPerPage, 1, 1, painted), BorderLines::PageBreak);
    if (kind == ColorKind::CustomRows) {
        for (int i = 1; i <= n; ++i)
            table.setBackColor(rows(i + 4, 1, 1, painted), i % 2 == 1 ? odd : even);
    }
    if (shape.hasTotals())
        table.setBackColor(rows(table.rowCount(), 1, 1, painted), header);
}

// The frame: a black top line, bottom line, left and right columns. Gives the bottom line's row.
int drawFrame(ReportTable& table, const ReportShape& shape)
{
    const int n = shape.rows;
    const CellRange topLine = rows(3, 1, 1, table.columnCount() - 1);
    table.merge(topLine);
    table.setBorder(topLine);
    table.setBackColor(topLine, 0);
    table.setRowHeight(3, 1, 1);

    const int bottomLine = shape.hasTotals() ? n + 6 : n + 5;
    table.insertRows(bottomLine, 1);
    const int w = table.columnCount();
    table.setBorder(rows(bottomLine, 1, 1, w));
    table.setBackColor(rows(bottomLine, 1, 1, w), 0);
    table.setRowHeight(bottomLine, 1, 1);

    const int f = shape.hasTotals() ? n + 2 : n + 1;
    table.insertColumns(1, 1);
    const int framed = table.columnCount();
    for (const int c : {1, framed}) {
        table.setBorder(rows(4, f, c, 1));
        table.setBackColor(rows(4, f, c, 1), 0);
        table.setColumnWidth(c, 1, 1);
    }
    return bottomLine;
}

void addRemarks(ReportTable& table, const ReportRequest& request)
{
    if (request.remarks.isEmpty())
        return;
    table.appendRows(3);
    const int r = table.rowCount();
    table.setCellText(r - 2, 1, request.remarks);
    table.setFontSize(rows(r - 2, 1, 1, 1), 30);
    table.setAlignment(rows(r - 2, 1, 1, 1), {HAlign::Center, VAlign::Top});
    table.merge(rows(r - 2, 3, 1, table.columnCount() - 1));
    table.setRowHeight(r, 1, 150);
}

// Body font over the header, data and totals rows.
void applyBodyFont(ReportTable& table, const ReportShape& shape, const ReportRequest& request, int bottomLine)
{
    const int w = table.columnCount();
    table.setFontSize(rows(4, bottomLine - 4, 1, w), request.bodyFontSize);
    table.setAlignment(rows(4, 1, 1, w), centred);
    table.setBold(rows(4, 1, 1, w), true);
    // The rows were sized for the template's font. A larger body font makes them grow in the same
    // proportion (1.6 for the header and totals rows, 1.5 for data rows), so that no text prints
    // over the next row; a smaller one leaves them as they are.
    const int headerHeight = truncateToInt(1.6 * request.bodyFontSize);
    const int dataHeight = truncateToInt(1.5 * request.bodyFontSize);
    if (table.rowHeight(4) < headerHeight)
        table.setRowHeight(4, 1, headerHeight);
    if (shape.rows > 0 && table.rowHeight(shape.firstDataRow()) < dataHeight)
        table.setRowHeight(shape.firstDataRow(), shape.rows, dataHeight);
    if (shape.hasTotals() && table.rowHeight(shape.totalsRow()) < headerHeight)
        table.setRowHeight(shape.totalsRow(), 1, headerHeight);
}

void applyPageSettings(ReportTable& table, const ReportShape& shape, const ReportRequest& request, int bottomLine)
{
    table.setPrintsFills(true);
    PageSetup page = table.pageSetup();
    page.paper = request.paperIndex;
    page.orientation = request.orientation;
    page.margins = PageMargins{180, 180, 180, 180};
    page.pageNumber = request.pageNumberPosition;
    page.rowsPerPage = request.rowsPerPage;
    page.fitToWidth = true;
    table.setPageSetup(page);
    // Only data rows count against the rows per page; the totals row and the bottom line print
    // on the page of the last data row.
    table.setPageRows(PageRows{shape.firstDataRow(), shape.lastDataRow(), bottomLine});
}
} // namespace

bool fillReportTable(ReportTable& table, const QByteArray& templateBytes, const ReportRequest& request,
                     const ReportSource& source, BusyWork* busy)
{
    if (!table.loadTable(templateBytes))
        return false;
    ReportShape shape;
    shape.rows = source.rowCount();
    shape.columns = int(request.columns.size());
    shape.serial = request.serialColumn;
    shape.totals = request.totals.mode;

    const auto step = [busy](int done) {
        if (busy)
            busy->step(done, 6);
    };
    layOutColumns(table, shape, request, source);
    step(1);
    layOutTitle(table, request);
    addCustomColumns(table, shape, request, source);
    step(2);
    addTotals(table, shape, request);
    layOutDate(table, request);
    drawLines(table, request);
    step(3);
    paintColors(table, shape, request);
    step(4);
    const int bottomLine = drawFrame(table, shape);
    addRemarks(table, request);
    step(5);
    applyBodyFont(table, shape, request, bottomLine);
    applyPageSettings(table, shape, request, bottomLine);
    step(6);
    return true;
}

void buildReport(const ReportRequest& request)
{
    const ReportListView* list = request.sourceList.list.data();
    if (!list) {
        messageBox(QStringLiteral("非报表型列表框，不能预览"), MessageButtons::Ok, MessageIcon::Information,
                   QStringLiteral("提示"));
        return;
    }
    ReportHostWindow* host = findWindow<ReportHostWindow>();
    if (!host)
        host = loadWindow<ReportHostWindow>(WindowMode::Modeless);
    bool built = false;
    {
        BusyWork busy(QStringLiteral("正在生成报表"));
        built = host->fillDataSource(request, *list, &busy);
    }
    if (!built) {
        errorBox(QStringLiteral("找不到打印表格模板！"), MessageIcon::Error);
        return;
    }
    // After the progress window is gone: the preview belongs to the window the report was asked from.
    host->openPrintPreview();
}
