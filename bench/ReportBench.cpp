// The report of a 100,000-row ledger: building the report table, the preview's first page on
// screen, and the whole report as a PDF beside Qt drawing the same cells (the floor), with the
// process's peak memory at each step. Prints figure, floor and ratio.
#include "platform/Text.h"
#include "report/ReportBuilder.h"
#include "report/ReportPainter.h"
#include "report/ReportPreviewWindow.h"
#include "report/ReportTable.h"
#include "ui/AppSetup.h"
#include "ui/ReportListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {
int rowCount = 100000;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Rows held as texts, as a filled list would hold them.
class TextRows : public ListRows
{
public:
    explicit TextRows(QVector<QStringList> rows) : m_rows(std::move(rows)) {}
    int count() const override { return int(m_rows.size()); }
    QStringList rowTexts(int row) const override { return m_rows[row]; }

private:
    QVector<QStringList> m_rows;
};

// A ledger-like list: the hidden id, then the columns the pig-sales list shows.
void fillLedger(ReportListView& list)
{
    const struct
    {
        const char* title;
        int width;
        Qt::Alignment alignment;
    } columns[] = {{"序号", 0, Qt::AlignLeft},   {"日期", 90, Qt::AlignLeft},    {"客户", 80, Qt::AlignLeft},
                   {"头数", 50, Qt::AlignRight}, {"重量", 60, Qt::AlignRight},   {"单价", 80, Qt::AlignRight},
                   {"金额", 80, Qt::AlignRight}, {"介绍费", 60, Qt::AlignRight}, {"余额", 80, Qt::AlignRight},
                   {"备注", 120, Qt::AlignLeft}};
    for (const auto& c : columns)
        list.addColumn(QString::fromUtf8(c.title), c.width, c.alignment);
    QVector<QStringList> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const double weight = 100 + i % 50 + (i % 7) / 10.0;
        const double price = 6 + (i % 100) / 100.0;
        rows.append({toText(i + 1),
                     QStringLiteral("2026-%1-%2")
                         .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                     QStringLiteral("客户%1").arg(i % 300), toText(1 + i % 20), toText(weight) + QStringLiteral("斤"),
                     toText(price) + QStringLiteral(" 元/斤"), toText(weight * price), toText((i % 5) * 0.1),
                     toText(double(i % 1000)), i % 10 == 0 ? QStringLiteral("按时付清，下次优先") : QString()});
    }
    list.setRows(std::make_shared<TextRows>(std::move(rows)));
}

ReportRequest ledgerRequest(const QVector<CustomColumn>& customColumns)
{
    ReportRequest r;
    r.title = QStringLiteral("生猪出栏表");
    r.titleFont = {QStringLiteral("宋体"), 0, true, 66};
    r.dateText = QStringLiteral("打印日期:2026年3月5日");
    r.columns = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    r.serialColumn = true;
    r.rowsPerPage = 40;
    r.lineStyle = LineStyle::EveryCell;
    r.paperIndex = 2;
    r.pageNumberPosition = PageNumberPosition::BottomCenter;
    r.totals = {TotalsMode::ColumnSums, {QStringLiteral("头数"), QStringLiteral("金额"), QStringLiteral("计算金额")}};
    r.colorScheme = {ColorKind::Preset, 0xDECEDF, 0xDEEFEF, 0};
    r.customColumns = customColumns;
    return r;
}

// The floor: the same cells and lines drawn straight with Qt, page by page, one font set up once,
// no layout beyond a fixed number of rows a page.
void drawCellsWithQt(const ReportTable& table, QPrinter& printer)
{
    QPainter painter(&printer);
    const double unit = printer.logicalDpiX() / 254.0 * 0.5;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(int(30 * unit));
    painter.setFont(font);
    const int perPage = 40;
    int onPage = 0;
    double y = 0;
    for (int r = 4; r <= table.rowCount(); ++r) {
        if (onPage == perPage) {
            printer.newPage();
            onPage = 0;
            y = 0;
        }
        double x = 0;
        const double h = 45 * unit;
        for (int c = 1; c <= table.columnCount(); ++c) {
            const double w = table.columnWidth(c) * unit;
            const QRectF rect(x, y, w, h);
            painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, table.cellText(r, c));
            painter.drawRect(rect);
            x += w;
        }
        y += h;
        ++onPage;
    }
}

double timeOf(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplicationLook();
    if (argc > 1)
        rowCount = std::max(1, atoi(argv[1]));
    QTemporaryDir dir;
    std::printf("ledger report, %d rows\n", rowCount);
    std::printf("peak memory at start: %.0f MB\n", peakMegabytes());

    ReportListView list;
    fillLedger(list);
    const double listPeak = peakMegabytes();
    std::printf("peak memory with the ledger's list: %.0f MB\n", listPeak);

    const QVector<CustomColumn> customColumns = {{QStringLiteral("计算金额"), QStringLiteral("[重量]*[单价]")}};
    const ReportRequest request = ledgerRequest(customColumns);
    auto table = std::make_shared<ReportTable>();
    const double build =
        timeOf([&] { fillReportTable(*table, ReportTable::builtInTemplate(), request, ListReportSource(list)); });
    std::unique_ptr<ReportPreviewWindow> preview;
    QImage firstPage;
    const double show = timeOf([&] {
        preview = std::make_unique<ReportPreviewWindow>(table);
        preview->show();
        firstPage = preview->grab().toImage();
    });
    std::printf("build report table: %.0f ms\n", build);
    std::printf("preview, first page visible: %.0f ms (%d pages, %d painted); build + preview %.0f ms, "
                "target 1000 ms\n",
                show, preview->pageCount(), preview->pageView().paintedPages(), build + show);
    const double previewPeak = peakMegabytes();
    std::printf("peak memory with the preview: %.0f MB, %.2fx the list's\n", previewPeak, previewPeak / listPeak);
    preview.reset();

    // A third argument names a PNG file for the preview as it first showed.
    if (argc > 3)
        firstPage.save(QString::fromLocal8Bit(argv[3]));
    // "bench_report 100000 nopdf" stops before the PDF, the long part.
    if (argc > 2 && QByteArray(argv[2]) == "nopdf")
        return 0;
    double figure = 0, floor = 0;
    for (int run = 0; run < 2; ++run) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
        const double t = timeOf([&] { ReportPainter::paint(*table, printer); });
        figure = run == 0 ? t : std::min(figure, t);
        QPrinter bare(QPrinter::HighResolution);
        bare.setOutputFormat(QPrinter::PdfFormat);
        bare.setOutputFileName(dir.filePath(QStringLiteral("floor.pdf")));
        ReportPainter::preparePrinter(*table, bare);
        const double f = timeOf([&] { drawCellsWithQt(*table, bare); });
        floor = run == 0 ? f : std::min(floor, f);
    }
    std::printf("PDF of the report: %.0f ms, floor (Qt drawing the same cells) %.0f ms, ratio %.2f (target 1.3)\n",
                figure, floor, figure / floor);
    std::printf("peak memory at the end: %.0f MB\n", peakMegabytes());
    return 0;
}
