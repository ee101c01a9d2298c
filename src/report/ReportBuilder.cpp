#include "report/ReportBuilder.h"

#include "platform/Text.h"
#include "report/FormulaEvaluator.h"
#include "report/ReportTable.h"
#include "ui/BusyWork.h"
#include "ui/ReportListView.h"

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

bool holdsNoNumber(const QString& text)
{
    // A non-finite value shows as the mark, followed by its unit where the list writes one ("错误斤").
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    return QStringView(text).mid(i).startsWith(notANumberText());
}

void DecimalSum::add(const QString& text)
{
    if (holdsNoNumber(text)) {
        m_failed = true;
        return;
    }
    // One reading of the text serves both sums.
    const std::optional<ExactDecimal> exact = textToExactDecimal(text);
    const double value = exact ? exactDecimalValue(*exact) : textToNumber(text);
    // Neumaier's compensated sum: kept beside the exact one for numbers beyond its range.
    const double t = m_sum + value;
    m_compensation += std::fabs(m_sum) >= std::fabs(value) ? (m_sum - t) + value : (value - t) + m_sum;
    m_sum = t;
    if (m_exact)
        m_exact = exact && addExactly(m_exactSum, *exact);
}

QString DecimalSum::text() const
{
    if (m_failed)
        return notANumberText();
    // The exact decimal, read back once: toText keeps its 15 significant digits.
    return toText(m_exact ? exactDecimalValue(m_exactSum) : m_sum + m_compensation);
}

QString customColumnText(const QString& formula, const QStringList& titles, const QStringList& texts, int row,
                         bool serialColumn)
{
    const auto columnValue = [&](const QString& title) -> std::optional<double> {
        // The serial column stands first in the report, before any list column of its title.
        if (serialColumn && title.compare(serialColumnTitle(), Qt::CaseInsensitive) == 0)
            return row + 1;
        for (qsizetype c = 0; c < titles.size(); ++c) {
            if (titles[c].compare(title, Qt::CaseInsensitive) != 0)
                continue;
            const QString& text = c < texts.size() ? texts[c] : QString();
            // A cell without a number (a non-finite value) gives the formula none either.
            if (holdsNoNumber(text))
                return std::nullopt;
            return textToNumber(text);
        }
        return std::nullopt;
    };
    const std::optional<double> value = evaluateFormula(formula, columnValue);
    return value ? toText(*value) : notANumberText();
}

namespace {
// The build's progress, in cells gone through: the table reports what its long changes went through,
// and the pass over the rows that makes the formula cells and the sums counts each row as many cells
// as making its texts costs. The total is worked out beforehand from the steps the request needs.
class BuildProgress
{
public:
    BuildProgress(BusyWork* busy, qint64 total) : m_busy(busy), m_total(std::max<qint64>(total, 1)) {}
    void addCells(qint64 cells)
    {
        m_done += cells;
        if (m_busy)
            m_busy->step(m_done, m_total);
    }
    // Gives false once the user cancelled.
    bool addRows(int rows)
    {
        addCells(qint64(rows) * rowCost);
        return !cancelled();
    }
    bool cancelled() const { return m_busy && m_busy->cancelled(); }

    // Making a row's texts and working out its formulas costs about as much as changing this many cells.
    static constexpr qint64 rowCost = 150;

private:
    BusyWork* m_busy;
    qint64 m_total;
    qint64 m_done = 0;
};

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
                   const ReportSource& source, const std::shared_ptr<const ListRows>& listRows)
{
    const int n = shape.rows;
    const int m = shape.columns;
    table.insertColumns(2, shape.serial ? m : m - 1);
    // The custom columns too, before the spare last column, while there are no rows to move.
    table.insertColumns(table.columnCount(), int(request.customColumns.size()));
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
    if (listRows) {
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

// The custom columns, after the printed ones and before the spare last column: their titles and
// alignment. Their cells are made by the pass over the rows.
void addCustomColumns(ReportTable& table, const ReportShape& shape, const ReportRequest& request)
{
    if (request.customColumns.isEmpty())
        return;
    const QVector<CustomColumn>& custom = request.customColumns;
    const int k = int(custom.size());
    const int a = table.columnCount() - 1 - k;
    for (int c = 1; c <= k; ++c)
        table.setCellText(4, a + c, custom[c - 1].name);
    table.setAlignment(rows(5, shape.rows, a + 1, k), centred);
}

// The columns the statistics row sums: each named column once, in the order of the names; a name of
// no column sums nothing.
QVector<int> summedColumns(const ReportTable& table, const ReportRequest& request)
{
    QVector<int> summed;
    if (request.totals.mode != TotalsMode::ColumnSums)
        return summed;
    const int w = table.columnCount();
    for (const QString& name : request.totals.summedColumns) {
        for (int c = 1; c <= w - 1; ++c) {
            if (table.cellText(4, c) == name && !summed.contains(c)) {
                summed.append(c);
                break;
            }
        }
    }
    return summed;
}

// Where the text of a data cell of a table column comes from.
struct CellSource
{
    enum Kind { Nothing, Serial, ListColumn, Custom } kind = Nothing;
    int index = 0; // the list column, or the custom column from 0
};

CellSource cellSource(const ReportShape& shape, const ReportRequest& request, int firstCustom, int column)
{
    if (shape.serial && column == 1)
        return {CellSource::Serial, 0};
    for (int i = 1; i <= shape.columns; ++i) {
        if (shape.tableColumn(i) == column)
            return {CellSource::ListColumn, request.columns[i - 1]};
    }
    if (column >= firstCustom && column < firstCustom + request.customColumns.size())
        return {CellSource::Custom, column - firstCustom};
    return {};
}

// One pass over the data rows makes every formula cell and every sum: a row's texts are made once for
// all of them. Gives the sums, in the order of `summed`; nothing when the user cancelled.
std::optional<QVector<DecimalSum>> computeRows(ReportTable& table, const ReportShape& shape,
                                               const ReportRequest& request, const ReportSource& source,
                                               const std::shared_ptr<const ListRows>& listRows,
                                               const QVector<int>& summed, BuildProgress& progress)
{
    QVector<DecimalSum> sums(summed.size());
    const QVector<CustomColumn>& custom = request.customColumns;
    if (custom.isEmpty() && summed.isEmpty())
        return sums;
    const int firstCustom = table.columnCount() - int(custom.size());
    QVector<CellSource> sources;
    bool needsTexts = !custom.isEmpty();
    for (const int c : summed) {
        sources.append(cellSource(shape, request, firstCustom, c));
        needsTexts = needsTexts || sources.last().kind == CellSource::ListColumn;
    }
    QStringList titles;
    for (int c = 0; c < source.columnCount(); ++c)
        titles.append(source.columnTitle(c));
    QStringList customTexts(custom.size());
    for (int j = 0; j < shape.rows; ++j) {
        QStringList texts;
        if (needsTexts && listRows) {
            texts = listRows->rowTexts(j);
        } else if (needsTexts) {
            for (int c = 0; c < titles.size(); ++c)
                texts.append(source.itemText(j, c));
        }
        for (qsizetype k = 0; k < custom.size(); ++k) {
            customTexts[k] = customColumnText(custom[k].formula, titles, texts, j, shape.serial);
            table.setCellText(j + 5, firstCustom + int(k), customTexts[k]);
        }
        for (qsizetype s = 0; s < summed.size(); ++s) {
            const CellSource& from = sources[s];
            switch (from.kind) {
            case CellSource::Serial:
                sums[s].add(toText(j + 1));
                break;
            case CellSource::ListColumn:
                sums[s].add(texts.value(from.index));
                break;
            case CellSource::Custom:
                sums[s].add(customTexts[from.index]);
                break;
            case CellSource::Nothing:
                break;
            }
        }
        if ((j + 1) % 64 == 0 && !progress.addRows(64))
            return std::nullopt;
    }
    return sums;
}

void addTotals(ReportTable& table, const ReportShape& shape, const QVector<int>& summed,
               const QVector<DecimalSum>& sums)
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
    for (qsizetype s = 0; s < summed.size(); ++s)
        table.setCellText(totalsRow, summed[s], sums[s].text());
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
void paintColors(ReportTable& table, const ReportShape& shape, const ReportRequest& request, BuildProgress& progress)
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
        for (int i = 1; i <= n; ++i) {
            table.setBackColor(rows(i + 4, 1, 1, painted), i % 2 == 1 ? odd : even);
            if (i % 4096 == 0)
                progress.addCells(qint64(4096) * painted);
        }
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

// The cells the build goes through, as BuildProgress counts them.
qint64 estimatedWork(const ReportShape& shape, const ReportRequest& request)
{
    const qint64 n = shape.rows;
    const qint64 printed = shape.columns + (shape.serial ? 1 : 0);
    const qint64 custom = request.customColumns.size();
    const qint64 laidOut = printed + 1;         // with the spare last column
    const qint64 framed = printed + custom + 2; // with both frame columns
    qint64 cells = n * (laidOut + printed);     // the rows, their alignment
    cells += n * (custom + custom);             // the custom columns' rows, their alignment
    if (custom > 0 || shape.totals == TotalsMode::ColumnSums)
        cells += n * BuildProgress::rowCost;
    if (request.colorScheme.kind != ColorKind::None)
        cells += n * (printed + custom) * (request.colorScheme.kind == ColorKind::CustomRows ? 2 : 1);
    cells += n * (framed + 2 + framed); // the frame columns, the body font
    return cells;
}

// Every step of the build in turn; false when the user cancelled.
bool layOutTable(ReportTable& table, const ReportShape& shape, const ReportRequest& request, const ReportSource& source,
                 const std::shared_ptr<const ListRows>& listRows, BuildProgress& progress)
{
    layOutColumns(table, shape, request, source, listRows);
    layOutTitle(table, request);
    addCustomColumns(table, shape, request);
    if (progress.cancelled())
        return false;
    const QVector<int> summed = summedColumns(table, request);
    const std::optional<QVector<DecimalSum>> sums =
        computeRows(table, shape, request, source, listRows, summed, progress);
    if (!sums)
        return false;
    addTotals(table, shape, summed, *sums);
    layOutDate(table, request);
    drawLines(table, request);
    paintColors(table, shape, request, progress);
    if (progress.cancelled())
        return false;
    const int bottomLine = drawFrame(table, shape);
    addRemarks(table, request);
    if (progress.cancelled())
        return false;
    applyBodyFont(table, shape, request, bottomLine);
    applyPageSettings(table, shape, request, bottomLine);
    return !progress.cancelled();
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
    // The rows as they are now: the pages, the formulas and the sums all read these.
    const std::shared_ptr<const ListRows> listRows = source.rows();

    BuildProgress progress(busy, estimatedWork(shape, request));
    table.setCellsDone([&progress](qint64 cells) { progress.addCells(cells); });
    const bool built = layOutTable(table, shape, request, source, listRows, progress);
    table.setCellsDone({});
    return built;
}
