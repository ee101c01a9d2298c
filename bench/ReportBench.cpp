// The report of the pig-sales ledger as the user asks for it: a farm of 1k / 100k / 1M sales, the ledger
// window opened on it, its 打印, and in the settings window a click on 打印预览, timed until the preview's
// first page is painted, once as the settings come and once with the statistics row over five columns and
// one formula column. Each line prints the first run beside the minimum, and how the program stayed
// responsive meanwhile: when the progress window showed, the longest time without a pass of the event
// queue, and how many different positions its bar took.
//
// The floor works from the same rows in memory as the report does (the report never reads the database):
// the texts of the rows the first page shows, drawn with Qt; with the statistics, first every row's texts
// made once, the summed numbers read and added, the formula worked out and written. Then the memory the
// process holds once the preview and the ledger are closed and, with --pdf, the whole report printed to a
// PDF through printDocument, as the preview's 打印 does, beside Qt drawing the same cells of the same pages.
//
//   bench_report [--rows=1000,100000,1000000] [--repeat=N] [--pdf] [--png=first.png]
#include "BenchFarm.h"
#include "platform/Text.h"
#include "report/PrintSettingsWindow.h"
#include "report/ReportDocument.h"
#include "report/ReportHostWindow.h"
#include "report/ReportPages.h"
#include "report/ReportPreviewWindow.h"
#include "report/ReportTable.h"
#include "sales/PigSalesWindow.h"
#include "ui/AppSetup.h"
#include "ui/CheckListBox.h"
#include "ui/MessageBox.h"
#include "ui/PrintDocument.h"
#include "ui/ReportListView.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>

namespace {
double residentMegabytes()
{
    return statusMb("VmRSS:");
}

double timeOf(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// The statistics the second kind of run asks for: a formula column and five sums.
const CustomColumn formulaColumn{QStringLiteral("算得金额"), QStringLiteral("[重量]*[单价]")};
const QStringList summedTitles{QStringLiteral("头数"), QStringLiteral("重量"), QStringLiteral("金额"),
                               QStringLiteral("余额"), QStringLiteral("算得金额")};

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

// The settings window over the ledger, set as the run asks.
PrintSettingsWindow* openSettings(PigSalesWindow* ledger, bool statistics)
{
    ledger->printPigSales();
    auto* settingsWindow = findWindow<PrintSettingsWindow>();
    QCoreApplication::processEvents();
    if (statistics) {
        settingsWindow->appendCustomColumn(formulaColumn);
        settingsWindow->findChild<QRadioButton*>(QStringLiteral("打统计"))->click();
        auto* list = settingsWindow->findChild<CheckListBox*>(QStringLiteral("统计列表框"));
        for (int i = 0; i < list->itemCount(); ++i)
            list->setChecked(i, summedTitles.contains(list->itemText(i)));
    }
    return settingsWindow;
}

// How the program answered while it worked: every pass of the event queue is noted, with the position of
// the progress window's bar when one shows.
class Responsiveness
{
public:
    Responsiveness()
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { note(); });
        m_tick.start(0);
        m_clock.start();
        m_last = 0;
    }
    double windowShownAt() const { return m_shownAt; }
    double longestStall(double end) const { return std::max(m_longest, end - m_last); }
    int barPositions() const { return int(m_values.size()); }

private:
    void note()
    {
        const double at = m_clock.nsecsElapsed() / 1e6;
        m_longest = std::max(m_longest, at - m_last);
        m_last = at;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (!progress || !progress->isVisible())
                continue;
            if (m_shownAt < 0)
                m_shownAt = at;
            m_values.insert(progress->value(), true);
        }
    }

    QTimer m_tick;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
    double m_shownAt = -1;
    QHash<int, bool> m_values;
};

struct Figures
{
    double first = 0;
    double best = 1e300;
    double shownAt = -1; // the first run's
    double stall = 0;    // the longest of all runs
    int positions = 0;   // the first run's
};

// The texts of one page's rows drawn with Qt: one font, no measuring, no cutting.
void drawPageTexts(QPainter& painter, const ReportTable& table, const QVector<int>& pageRows, double unit)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(std::max(1, int(30 * unit)));
    painter.setFont(font);
    double y = 0;
    for (const int r : pageRows) {
        const double h = table.rowHeight(r) * unit;
        double x = 0;
        for (int c = 1; c <= table.columnCount(); ++c) {
            const ReportCell cell = table.cell(r, c);
            const QRectF rect(x, y, table.columnWidth(c) * unit, h);
            if (cell.backColor != noColor)
                painter.fillRect(rect, QColor::fromRgb(QRgb(0xFF000000u | unsigned(cell.backColor))));
            if (!cell.text.isEmpty())
                painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, cell.text);
            x += rect.width();
        }
        y += h;
    }
}

// The floor of the first page: with the statistics, every row's texts made once from the rows in memory,
// the summed numbers read and added, the formula's value written; then the first page's texts drawn.
double firstPageFloor(const ListRows& rows, const ReportTable& table, const QVector<int>& firstPageRows,
                      bool statistics)
{
    return timeOf([&] {
        if (statistics) {
            double sums[5] = {};
            qint64 length = 0;
            for (int j = 0; j < rows.count(); ++j) {
                const QStringList texts = rows.rowTexts(j);
                // 序号 日期 介绍人 头数 重量 单价 金额 介绍费 余额 备注
                const double formula = textToNumber(texts[4]) * textToNumber(texts[5]);
                length += toText(formula).size();
                sums[0] += textToNumber(texts[3]);
                sums[1] += textToNumber(texts[4]);
                sums[2] += textToNumber(texts[6]);
                sums[3] += textToNumber(texts[8]);
                sums[4] += formula;
            }
            sink = sink + length + qint64(sums[0] + sums[1] + sums[2] + sums[3] + sums[4]);
        }
        QImage page(794, 1123, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        drawPageTexts(painter, table, firstPageRows, 794.0 / 2100.0);
    });
}

struct Built
{
    std::shared_ptr<ReportTable> table;
    std::shared_ptr<const ListRows> rows;
    int pages = 0;
};

// One run of the path: the ledger opened, the settings set, 打印预览 clicked and timed to the first page.
double runPath(bool statistics, Figures& figures, bool firstRun, const QString& pngPath, Built* keep)
{
    auto* ledger = loadWindow<PigSalesWindow>(WindowMode::Modal);
    QCoreApplication::processEvents();
    PrintSettingsWindow* settingsWindow = openSettings(ledger, statistics);
    auto* previewButton = settingsWindow->findChild<QPushButton*>(QStringLiteral("打印预览"));
    QImage shown;
    double t = 0;
    {
        Responsiveness answer;
        t = timeOf([&] {
            previewButton->click();
            QCoreApplication::processEvents();
            if (ReportPreviewWindow* preview = previewWindow()) {
                preview->repaint();
                if (firstRun && !pngPath.isEmpty())
                    shown = preview->grab().toImage();
            }
        });
        if (firstRun) {
            figures.shownAt = answer.windowShownAt();
            figures.positions = answer.barPositions();
        }
        figures.stall = std::max(figures.stall, answer.longestStall(t));
    }
    ReportPreviewWindow* preview = previewWindow();
    if (!preview) {
        std::fprintf(stderr, "bench: no preview\n");
        closeAll(ledger);
        return -1;
    }
    if (!shown.isNull())
        shown.save(pngPath);
    if (keep) {
        keep->pages = preview->pageCount();
        keep->table = std::make_shared<ReportTable>(findWindow<ReportHostWindow>()->dataSource());
        keep->rows = ledger->list()->rowsSnapshot();
    }
    closeAll(ledger);
    return t;
}

void printFigures(const char* path, int count, const Figures& path_, const Figures& floor)
{
    std::printf("%-46s %9d %9.0f %9.0f %9.0f %9.0f %6.2f %9.0f %8.0f %6d\n", path, count, path_.first, path_.best,
                floor.first, floor.best, path_.best / floor.best, path_.shownAt, path_.stall, path_.positions);
    std::fflush(stdout);
}

// The pages a device of the report's paper gives, as the preview lays them out.
std::unique_ptr<ReportPages> layOutPages(const std::shared_ptr<ReportTable>& table, QPrinter& printer)
{
    ReportDocument(table).preparePrinter(printer);
    return std::make_unique<ReportPages>(table, printer);
}

// The whole report printed to a PDF through printDocument, as the preview's 打印 does, beside Qt drawing
// the same cells of the same pages.
void benchPdf(const Built& built, int count)
{
    QTemporaryDir dir;
    double figure = 1e300, floorFigure = 1e300;
    for (int run = 0; run < 2; ++run) {
        const ReportDocument document(built.table);
        QPrinter printer(QPrinter::HighResolution);
        document.preparePrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
        figure = std::min(figure, timeOf([&] { printDocument(*document.layOut(printer), printer); }));
        QPrinter bare(QPrinter::HighResolution);
        const std::unique_ptr<ReportPages> pages = layOutPages(built.table, bare);
        bare.setOutputFormat(QPrinter::PdfFormat);
        bare.setOutputFileName(dir.filePath(QStringLiteral("floor.pdf")));
        floorFigure = std::min(floorFigure, timeOf([&] {
                                   QPainter painter(&bare);
                                   const double unit = bare.logicalDpiX() / 254.0;
                                   for (int i = 0; i < pages->pageCount(); ++i) {
                                       if (i > 0)
                                           bare.newPage();
                                       drawPageTexts(painter, *built.table, pages->rowsOfPage(i), unit);
                                   }
                               }));
    }
    std::printf("%-46s %9d %9s %9.0f %9s %9.0f %6.2f  (%d pages)\n", "PDF of the report (printDocument)", count, "-",
                figure, "-", floorFigure, figure / floorFigure, built.pages);
    std::fflush(stdout);
}

void benchSize(int count, int runs, bool pdf, const QString& pngPath)
{
    Farm farm({});
    buildSales(count);
    malloc_trim(0);
    const double residentBefore = residentMegabytes();
    for (const bool statistics : {false, true}) {
        Figures path, floor;
        Built built;
        for (int run = 0; run < runs; ++run) {
            const double t = runPath(statistics, path, run == 0, statistics ? QString() : pngPath,
                                     run == runs - 1 ? &built : nullptr);
            if (t < 0)
                return;
            path.first = run == 0 ? t : path.first;
            path.best = std::min(path.best, t);
        }
        QPrinter printer(QPrinter::HighResolution);
        const QVector<int> firstPage = layOutPages(built.table, printer)->rowsOfPage(0);
        for (int run = 0; run < runs; ++run) {
            const double f = firstPageFloor(*built.rows, *built.table, firstPage, statistics);
            floor.first = run == 0 ? f : floor.first;
            floor.best = std::min(floor.best, f);
        }
        printFigures(statistics ? "打印预览 + 5 sums + 1 formula, first page" : "打印预览, first page painted", count,
                     path, floor);
        if (pdf && !statistics)
            benchPdf(built, count);
    }
    malloc_trim(0);
    const double residentAfter = residentMegabytes();
    std::printf("%-46s %9d resident %.0f MB before the ledger opened, %.0f MB after the previews and the ledger "
                "closed: %+.0f MB\n",
                "memory back after the preview closes", count, residentBefore, residentAfter,
                residentAfter - residentBefore);
    std::fflush(stdout);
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
    std::printf("%-46s %9s %9s %9s %9s %9s %6s %9s %8s %6s\n", "path", "size", "first ms", "min ms", "fl first",
                "floor ms", "ratio", "window at", "stall ms", "bar");
    for (int size : sizes)
        benchSize(size, repeat > 0 ? repeat : size >= 1000000 ? 2 : 3, pdf, png);
    return 0;
}
