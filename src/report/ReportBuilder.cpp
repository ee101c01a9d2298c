#include "report/ReportBuilder.h"

#include "platform/Text.h"
#include "report/FormulaEvaluator.h"
#include "report/ReportHostWindow.h"
#include "report/ReportTable.h"
#include "ui/MessageBox.h"
#include "ui/ReportListView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QGuiApplication>

namespace {
// List-view widths and font sizes become table units by this factor.
constexpr double tableUnitsPerPixel = 3.3;

CellRange rows(int firstRow, int count, int firstColumn, int columns)
{
    return CellRange{firstRow, firstColumn, count, columns};
}

// The busy cursor for the length of a build.
class BusyBracket
{
public:
    BusyBracket() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyBracket() { end(); }
    void end()
    {
        if (m_open)
            QGuiApplication::restoreOverrideCursor();
        m_open = false;
    }

private:
    bool m_open = true;
};
} // namespace

int listAlignmentValue(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return 1;
    if (alignment & Qt::AlignRight)
        return 2;
    return 0;
}

bool fillReportTable(ReportTable& table, const QByteArray& templateBytes, const ReportRequest& request,
                     const ReportListView& list)
{
    if (!table.loadTable(templateBytes))
        return false;
    const int n = list.itemCount();
    const int m = int(request.columns.size());
    const bool serial = request.serialColumn == 1;
    const QString totalsMode = request.totals.value(0);
    const bool hasTotals = totalsMode != QStringLiteral("零");
    auto tableColumn = [serial](int i) { return serial ? i + 1 : i; }; // i from 1

    // Data columns go before the template's second column, which stays the last one.
    table.insertColumns(2, serial ? m : m - 1);
    table.appendRows(hasTotals ? n + 1 : n);
    int w = table.columnCount();

    if (serial) {
        table.setColumnWidth(1, 1, 130);
        table.setAlignment(rows(4, n + 1, 1, 1), 5);
    }
    for (int i = 1; i <= m; ++i) {
        const int source = request.columns[i - 1];
        const int t = tableColumn(i);
        table.setColumnWidth(t, 1, truncateToInt(list.columnWidth(source) * tableUnitsPerPixel));
        table.setAlignment(rows(5, n, t, 1), listAlignmentValue(list.columnAlignment(source)) + 4);
    }

    // Title line.
    const CellRange titleRow = rows(1, 1, 1, w);
    table.merge(titleRow);
    table.setCellText(1, 1, request.title);
    table.setFontName(titleRow, request.titleFont.value(0));
    table.setTextColor(titleRow, truncateToInt(textToNumber(request.titleFont.value(1))));
    table.setFontSize(titleRow, truncateToInt(textToNumber(request.titleFont.value(3))));
    table.setAlignment(titleRow, 5);
    table.setBold(titleRow, request.titleFont.value(2) == QStringLiteral("1"));
    table.setRowHeight(1, 1, truncateToInt(3.0 * table.fontSize(1, 1)));

    // Header and data rows.
    if (serial)
        table.setCellText(4, 1, QStringLiteral("序号"));
    for (int i = 1; i <= m; ++i) {
        table.setCellText(4, tableColumn(i), list.columnTitle(request.columns[i - 1]));
        if (!serial)
            table.setAlignment(rows(4, 1, i, 1), 5);
    }
    for (int r = 1; r <= n; ++r) {
        for (int i = 1; i <= m; ++i)
            table.setCellText(r + 4, tableColumn(i), list.itemText(r - 1, request.columns[i - 1]));
        if (serial)
            table.setCellText(r + 4, 1, toText(r));
    }
    // The template's cell size still stands in (4, 1): the body size comes last.
    table.setRowHeight(4, 1, truncateToInt(1.6 * table.fontSize(4, 1)));
    table.setRowHeight(5, n, truncateToInt(1.5 * table.fontSize(4, 1)));

    // Custom columns after the printed ones, before the spare last column.
    if (request.customColumns && !request.customColumns->isEmpty()) {
        const QStringList& custom = *request.customColumns;
        const int k = int(custom.size() / 2);
        const int a = w - 1;
        table.insertColumns(w, k);
        w = table.columnCount();
        for (int c = 1; c <= k; ++c)
            table.setCellText(4, a + c, custom[2 * c - 2]);
        const ReportCellText cellText = [&table](int row, int column) { return table.cellText(row, column); };
        for (int c = 1; c <= k; ++c) {
            for (int j = 1; j <= n; ++j) {
                const QString formula = substituteColumnRefs(custom[2 * c - 1], a, j, cellText);
                table.setCellText(j + 4, a + c, toText(evaluateFormula(formula)));
            }
        }
        table.setAlignment(rows(5, n, a + 1, k), 5);
    }

    // Totals row.
    const int totalsRow = n + 5;
    if (totalsMode == QStringLiteral("一")) {
        table.setCellText(totalsRow, 1, QStringLiteral(" 合计共 ") + toText(n) + QStringLiteral(" 条记录"));
        table.setBold(rows(totalsRow, 1, 1, 2), true);
        table.setRowHeight(totalsRow, 1, truncateToInt(1.6 * table.fontSize(n + 3, 1)));
        table.merge(rows(totalsRow, 1, 1, w - 1));
    } else if (totalsMode == QStringLiteral("二")) {
        const QStringList names = request.totals.mid(1);
        QVector<int> summed;
        for (const QString& name : names) {
            for (int c = 1; c <= w - 1; ++c) {
                if (table.cellText(4, c) == name)
                    summed.append(c);
            }
        }
        table.setCellText(totalsRow, 1, QStringLiteral("统 计"));
        const int taken = int(std::min(summed.size(), names.size()));
        for (int e = 0; e < taken; ++e) {
            const int c = summed[e];
            int sum = 0;
            for (int r = 1; r <= n; ++r)
                sum = truncateToInt(sum + textToNumber(table.cellText(r + 4, c)));
            table.setCellText(totalsRow, c, toText(sum));
        }
        if (taken > 0) {
            table.setBold(rows(totalsRow, 1, 1, w), true);
            table.setAlignment(rows(totalsRow, 1, 1, w), 5);
        }
    }

    // Date line.
    const CellRange dateRow = rows(2, 1, 1, w);
    table.merge(dateRow);
    table.setCellText(2, 1, request.dateText);
    table.setAlignment(dateRow, 9);
    table.setBold(dateRow, true);
    table.setFontSize(dateRow, table.fontSize(4, 1));

    // Lines.
    const CellRange body = rows(4, table.rowCount() - 3, 1, w);
    switch (request.lineStyle) {
    case 1:
        table.setBorder(body, 48);
        break;
    case 2:
        table.setBorder2(body, 32);
        break;
    case 3:
        table.setBorder(body, 16);
        table.setBorder2(rows(4, 1, 1, w), 32);
        break;
    case 4:
        table.setBorder(body, 32);
        break;
    default:
        break;
    }

    // Colours, over all but the spare last column.
    const auto [kind, header, odd, even] = request.colorScheme;
    const int painted = w - 1;
    if (kind >= 1 && kind <= 3) {
        table.setBackColor(rows(4, 1, 1, painted), header);
        if (kind == 3) {
            table.setBackColor(rows(5, n, 1, 1), odd);
            for (int c = 1; c <= painted; ++c)
                table.setBackColor(rows(5, n, c, 1), c % 2 == 1 ? odd : even);
        } else {
            table.setBackColor(rows(5, n, 1, painted), odd);
        }
        if (kind == 1 && request.rowsPerPage >= 1 && request.rowsPerPage <= table.rowCount())
            table.setBorder(rows(request.rowsPerPage, 1, 1, painted), 8);
        if (kind == 2) {
            for (int i = 1; i <= n; ++i)
                table.setBackColor(rows(i + 4, 1, 1, painted), i % 2 == 1 ? odd : even);
        }
        if (hasTotals)
            table.setBackColor(rows(table.rowCount(), 1, 1, painted), header);
    }

    // Frame: a black top line, bottom line, left and right columns.
    const CellRange topLine = rows(3, 1, 1, w - 1);
    table.merge(topLine);
    table.setBorder(topLine);
    table.setBackColor(topLine, 0);
    table.setRowHeight(3, 1, 1);

    const int bottomLine = hasTotals ? n + 6 : n + 5;
    table.insertRows(bottomLine, 1);
    table.setBorder(rows(bottomLine, 1, 1, w));
    table.setBackColor(rows(bottomLine, 1, 1, w), 0);
    table.setRowHeight(bottomLine, 1, 1);

    const int f = hasTotals ? n + 2 : n + 1;
    table.insertColumns(1, 1);
    w = table.columnCount();
    for (const int c : {1, w}) {
        table.setBorder(rows(4, f, c, 1));
        table.setBackColor(rows(4, f, c, 1), 0);
        table.setColumnWidth(c, 1, 1);
    }

    // Remarks under the table.
    if (!request.remarks.isEmpty()) {
        table.appendRows(3);
        const int r = table.rowCount();
        table.setCellText(r - 2, 1, request.remarks);
        table.setFontSize(rows(r - 2, 1, 1, 1), 30);
        table.setAlignment(rows(r - 2, 1, 1, 1), 1);
        table.merge(rows(r - 2, 3, 1, w - 1));
        table.setRowHeight(r, 1, 150);
    }

    // Body font: header, data and totals rows.
    table.setFontSize(rows(4, bottomLine - 4, 1, w), request.bodyFontSize);
    table.setAlignment(rows(4, 1, 1, w), 5);
    table.setBold(rows(4, 1, 1, w), true);

    table.setOption(4);

    TablePrintSettings page = table.printSettings();
    page.setField(1, request.paperIndex);
    page.setField(2, request.orientation);
    for (int margin = 3; margin <= 6; ++margin)
        page.setField(margin, 180);
    page.setField(7, request.pageNumberPosition);
    page.setField(18, request.rowsPerPage);
    page.setField(19, -2);
    table.setPrintSettings(page);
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
    BusyBracket busy;
    if (!host->fillDataSource(request, *list)) {
        busy.end();
        messageBox(QStringLiteral("找不到打印表格模板！"), MessageButtons::Ok, MessageIcon::Error,
                   QStringLiteral("错误"));
        return;
    }
    host->openPrintPreview();
    busy.end();
    host->startWatching();
}
