#include "report/ReportPages.h"
#include "PageInk.h"
#include "ReportFixture.h"
#include "report/ReportPainter.h"
#include "report/ReportTable.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cmath>
#include <memory>

namespace {
class ReportPagesTest : public ReportFixture
{
protected:
    // Lays the report out on A4 portrait and gives the data rows (by date text) of every page,
    // checking on the way that the header never stands on a page without data rows under it.
    QVector<QStringList> pagesOf(const ReportRequest& r)
    {
        auto table = std::make_shared<ReportTable>();
        EXPECT_TRUE(fillReportTable(*table, ReportTable::builtInTemplate(), r, ListReportSource(*list)));
        QPrinter printer(QPrinter::HighResolution);
        ReportPainter::preparePrinter(*table, printer);
        const ReportPages pages(table, printer);
        QVector<QStringList> result;
        for (int p = 0; p < pages.pageCount(); ++p) {
            QStringList data;
            bool header = false;
            for (const int row : pages.rowsOfPage(p)) {
                header = header || row == 4;
                if (table->pageRows().counts(row))
                    data.append(table->cellText(row, 2));
            }
            EXPECT_FALSE(header && data.isEmpty() && list->itemCount() > 0) << "page " << p + 1;
            result.append(data);
        }
        return result;
    }
    void addRows(int count)
    {
        for (int i = 0; i < count; ++i)
            addRow({QString::number(i + 4), QString("d%1").arg(i + 4), "1", "1", "1", ""});
    }
};

TEST_F(ReportPagesTest, RowsPerPageCountsDataRowsOnly)
{
    struct Case
    {
        int extraRows; // beside the fixture's three
        int rowsPerPage;
        TotalsMode totals;
        bool remarks;
        QVector<int> dataRowsPerPage;
    };
    const Case cases[] = {
        {1, 12, TotalsMode::None, true, {4}},              // four sales, a header and remarks: one page
        {1, 2, TotalsMode::None, false, {2, 2}},           // the title, date and header are not counted
        {7, 5, TotalsMode::ColumnSums, true, {5, 5}},      // the totals row stays with the last data row
        {8, 5, TotalsMode::RecordCount, false, {5, 5, 1}}, // a last page of one row still has it
        {0, 1, TotalsMode::RecordCount, true, {1, 1, 1}},
        {0, 0, TotalsMode::None, false, {3}},       // automatic: one page while the rows fit
        {117, 0, TotalsMode::ColumnSums, true, {}}, // automatic, checked below by page height only
    };
    for (const Case& c : cases) {
        list->clear();
        addRow({"1", "2026-03-01", "10", "1.5", "1200.5", "a"});
        addRow({"2", "2026-03-02", "5", "1.5", "800", "b"});
        addRow({"3", "2026-03-03", "8", "2.7", "abc", ""});
        addRows(c.extraRows);
        ReportRequest r = request();
        r.rowsPerPage = c.rowsPerPage;
        r.totals = {c.totals, {"头数"}};
        r.remarks = c.remarks ? "备注" : "";
        const QVector<QStringList> pages = pagesOf(r);
        if (c.dataRowsPerPage.isEmpty()) {
            int total = 0;
            for (const QStringList& page : pages)
                total += int(page.size());
            EXPECT_EQ(total, 120);
            EXPECT_GT(pages.size(), 1);
            continue;
        }
        QVector<int> counts;
        for (const QStringList& page : pages)
            counts.append(int(page.size()));
        EXPECT_EQ(counts, c.dataRowsPerPage) << c.extraRows << " rows, " << c.rowsPerPage << " a page";
    }
}

TEST_F(ReportPagesTest, ATextTallerThanItsRowIsCutAtTheRowsLines)
{
    auto table = std::make_shared<ReportTable>();
    ASSERT_TRUE(table->loadTable(ReportTable::builtInTemplate()));
    // Rows 1, 3 and 4 stay empty; row 2 is far lower than its font.
    table->setRowHeight(1, 4, 100);
    table->setRowHeight(2, 1, 20);
    table->setCellText(2, 1, "国");
    table->setFontSize(CellRange{2, 1, 1, 1}, 99);
    table->setAlignment(CellRange{2, 1, 1, 1}, centred);
    QPrinter printer(QPrinter::ScreenResolution);
    ReportPainter::preparePrinter(*table, printer);
    const ReportPages pages(table, printer);
    QImage image(pages.paperSize().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.paintPage(0, painter);
    painter.end();

    // Sizes are in 0.1 mm: row 2 runs from the top margin + 10 mm to 2 mm further down.
    const double dotsPerMm = printer.logicalDpiY() / 25.4;
    const double rowTop = (table->pageSetup().margins.top / 10.0 + 10) * dotsPerMm;
    const int top = int(std::floor(rowTop)) - 1;
    const int bottom = int(std::ceil(rowTop + 2 * dotsPerMm)) + 1;
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++(y >= top && y <= bottom ? inside : outside);
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}
} // namespace

namespace {
TEST_F(ReportPagesTest, BoldIsBoldOnScreenToo)
{
    // The title painted at a screen's scale: bold has clearly more ink.
    const auto ink = [this](bool bold) {
        ReportRequest r = request({1});
        r.titleFont.bold = bold;
        auto table = std::make_shared<ReportTable>();
        EXPECT_TRUE(fillReportTable(*table, ReportTable::builtInTemplate(), r, ListReportSource(*list)));
        QPrinter printer(QPrinter::HighResolution);
        ReportPainter::preparePrinter(*table, printer);
        const ReportPages pages(table, printer);
        return pageInk(pages, 0, QSize(800, 300));
    };
    const int regular = ink(false);
    EXPECT_GT(regular, 0);
    EXPECT_GT(ink(true), regular * 1.08);
}
} // namespace
