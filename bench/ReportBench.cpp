// The report of the pig-sales ledger as the user asks for it: a farm of 1k / 100k / 1M sales, the ledger
// window opened on it, its 打印, and in the settings window a click on 打印预览, timed until the
// preview's first page is painted; the floor is a bare SQLCipher read of the same sales and Qt drawing the
// first page's cells straight. Each size runs in its own process-fresh state where it can: the first run
// is printed beside the minimum. Then the memory the process holds once the preview and the ledger are
// closed, and the whole report as a PDF beside Qt drawing the same cells.
//
//   bench_report [--rows=1000,100000,1000000] [--repeat=N] [--pdf]
#include "BenchFarm.h"
#include "report/PrintSettingsWindow.h"
#include "report/ReportHostWindow.h"
#include "report/ReportPainter.h"
#include "report/ReportPreviewWindow.h"
#include "report/ReportTable.h"
#include "sales/PigSalesWindow.h"
#include "ui/AppSetup.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {
double residentMegabytes()
{
    return statusMb("VmRSS:");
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

ReportPreviewWindow* previewWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<ReportPreviewWindow*>(widget); preview && !detail::isDestroyed(preview))
            return preview;
    }
    return nullptr;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes the preview with its frame's button, then the ledger, as the user does.
void closeAll(PigSalesWindow* ledger)
{
    if (ReportPreviewWindow* preview = previewWindow())
        preview->close();
    QCoreApplication::processEvents();
    flushDeletes();
    if (auto* settingsWindow = findWindow<PrintSettingsWindow>())
        destroyWindow(settingsWindow);
    destroyWindow(ledger);
    flushDeletes();
    QCoreApplication::processEvents();
    flushDeletes();
}

// The floor of the first page: the bare read of every sale and Qt drawing the first page's cells.
double firstPageFloor(BareDb& bare, const ReportTable& table, int count)
{
    Bare select(bare.db, "select rowid, * from mucl order by 日期 desc");
    return timeOf([&] {
        if (readEveryValue(select) != count)
            std::fprintf(stderr, "bench: wrong number of sales\n");
        QImage page(794, 1123, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        QFont font(QStringLiteral("宋体"));
        font.setPixelSize(12);
        painter.setFont(font);
        const int perPage = 40;
        for (int r = 4; r < 4 + perPage && r <= table.rowCount(); ++r) {
            double x = 0;
            for (int c = 1; c <= table.columnCount(); ++c) {
                const QRectF rect(x, (r - 4) * 22, table.columnWidth(c) / 10.0, 22);
                painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, table.cellText(r, c));
                painter.drawRect(rect);
                x += rect.width();
            }
        }
    });
}

void benchSize(int count, int runs, bool pdf, const QString& pngPath)
{
    Farm farm({});
    buildSales(count);
    malloc_trim(0);
    const double residentBefore = residentMegabytes();
    double first = 0, best = 1e300, floorFirst = 0, floorBest = 1e300;
    int pages = 0;
    std::shared_ptr<ReportTable> table;
    for (int run = 0; run < runs; ++run) {
        auto* ledger = loadWindow<PigSalesWindow>(WindowMode::Modal);
        QCoreApplication::processEvents();
        ledger->printPigSales();
        auto* settingsWindow = findWindow<PrintSettingsWindow>();
        QCoreApplication::processEvents();
        auto* previewButton = settingsWindow->findChild<QPushButton*>(QStringLiteral("打印预览"));
        QImage shown;
        const double t = timeOf([&] {
            previewButton->click();
            QCoreApplication::processEvents();
            if (ReportPreviewWindow* preview = previewWindow()) {
                preview->repaint();
                if (run == 0 && !pngPath.isEmpty())
                    shown = preview->grab().toImage();
            }
        });
        ReportPreviewWindow* preview = previewWindow();
        if (!preview) {
            std::fprintf(stderr, "bench: no preview at %d sales\n", count);
            return;
        }
        pages = preview->pageCount();
        if (!shown.isNull())
            shown.save(pngPath);
        if (auto* host = findWindow<ReportHostWindow>())
            table = std::make_shared<ReportTable>(host->dataSource());
        first = run == 0 ? t : first;
        best = std::min(best, t);
        closeAll(ledger);
    }
    table.reset();
    malloc_trim(0);
    const double residentAfter = residentMegabytes();
    {
        // The floor's table is the report the program built, rebuilt outside the timing.
        auto* ledger = loadWindow<PigSalesWindow>(WindowMode::Modal);
        ledger->printPigSales();
        findWindow<PrintSettingsWindow>()->findChild<QPushButton*>(QStringLiteral("打印预览"))->click();
        QCoreApplication::processEvents();
        table = std::make_shared<ReportTable>(findWindow<ReportHostWindow>()->dataSource());
        closeAll(ledger);
        BareDb bare(programCacheSize());
        for (int run = 0; run < runs; ++run) {
            const double f = firstPageFloor(bare, *table, count);
            floorFirst = run == 0 ? f : floorFirst;
            floorBest = std::min(floorBest, f);
        }
    }
    std::printf("%-44s %9d %10.0f %11.0f %10.0f %10.0f %7.2f\n", "打印预览, first page painted (ledger path)", count,
                first, best, floorFirst, floorBest, best / floorBest);
    std::printf("%-44s %9d %d pages; resident %.0f MB before the ledger opened, %.0f MB after the preview and "
                "the ledger closed: %+.0f MB\n",
                "memory back after the preview closes", count, pages, residentBefore, residentAfter,
                residentAfter - residentBefore);
    std::fflush(stdout);
    if (!pdf)
        return;
    QTemporaryDir dir;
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
    std::printf("%-44s %9d %10s %11.0f %10s %10.0f %7.2f\n", "PDF of the report", count, "-", figure, "-", floor,
                figure / floor);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplicationLook();
    QList<int> sizes{1000, 100000, 1000000};
    int repeat = 0;
    bool pdf = false;
    QString png;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--rows="))) {
            sizes = sizesArgument(argument.mid(7), sizes);
        } else if (argument.startsWith(QLatin1String("--repeat="))) {
            repeat = argument.mid(9).toInt();
        } else if (argument == QLatin1String("--pdf")) {
            pdf = true;
        } else if (argument.startsWith(QLatin1String("--png="))) {
            png = argument.mid(6);
        }
    }
    // The settings window keeps its settings in the current directory: a scratch one.
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    setMessageBoxResponder([](const MessageBoxCall&) { return MessageResult::Ok; });
    std::printf("%-44s %9s %10s %11s %10s %10s %7s\n", "path", "size", "first ms", "figure ms", "first fl", "floor ms",
                "ratio");
    for (int size : sizes)
        benchSize(size, repeat > 0 ? repeat : size >= 1000000 ? 2 : 3, pdf, png);
    return 0;
}
