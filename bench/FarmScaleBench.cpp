// The program's slow paths at farm scale, each beside a bare SQLCipher floor doing the same work in
// the same process: the pig-sales ledger open and reload (1k / 100k / 1M sales) and the memory it gives
// back when it closes, a small ledger of very long texts, the sow directory under its filters, the card
// save with the directory refresh that follows it and the card delete (1k / 10k / 100k cards). Every farm
// is built in a temporary run directory and removed afterwards.
//
//   bench_farmscale [ledger] [long] [directory] [card] [--sales=1000,100000,1000000] [--cards=1000,10000,100000]
//                   [--repeat=N] [--keep=<folder>]
//
// Figures are the minimum of repeated runs in milliseconds, beside the first run ("first"); a line "painted" includes
// the paint of the window that follows (the time from the click to the window on screen); "peak MB" is the process's
// peak resident memory during the runs of that line (the peak is reset before each line). --keep builds the largest
// farm of each kind in <folder>/sales and <folder>/cards and keeps it, for a look with the real program
// (SOWFARM_RUN_DIR=<folder>/sales).
#include "BenchFarm.h"
#include "db/Connection.h"
#include "herd/CardStore.h"
#include "herd/SowCardWindow.h"
#include "herd/SowDirectory.h"
#include "herd/VaccinationSheet.h"
#include "platform/Text.h"
#include "report/PrintSettingsWindow.h"
#include "sales/PigSalesWindow.h"
#include "ui/AppSetup.h"
#include "ui/MessageBox.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace {

int repeats = 0; // 0: chosen by size

// ---- measuring -----------------------------------------------------------------------------

void resetPeakMemory()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double residentMb()
{
    return statusMb("VmRSS:");
}

double peakMemoryMb()
{
    return statusMb("VmHWM:");
}

int repeatsFor(int size)
{
    if (repeats > 0)
        return repeats;
    return size >= 1000000 ? 2 : size >= 100000 ? 4 : 8;
}

struct Runs
{
    double first = 0; // the first run
    double best = 0;  // the minimum of all runs
};

// Repeated runs of `work`, in milliseconds; `prepare` runs untimed before each.
Runs timeRuns(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    Runs result{0, 1e300};
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i == 0)
            result.first = ms;
        result.best = std::min(result.best, ms);
    }
    return result;
}

void printHeader()
{
    std::printf("%-38s %9s %10s %11s %10s %10s %7s %8s\n", "path", "size", "first ms", "figure ms", "first fl",
                "floor ms", "ratio", "peak MB");
}

// `first` and `floorFirst` are the first runs, before anything of the path was cached in the process; the
// figure and the floor the minimum of the runs.
void printLine(const char* path, int size, double first, double figure, double floorFirst, double floor, double peak)
{
    // A path without a floor of its own (painting, scrolling) prints "-" for it.
    if (floor < 0.001)
        std::printf("%-38s %9d %10.2f %11.2f %10s %10s %7s %8.1f\n", path, size, first, figure, "-", "-", "-", peak);
    else
        std::printf("%-38s %9d %10.2f %11.2f %10.2f %10.2f %7.2f %8.1f\n", path, size, first, figure, floorFirst, floor,
                    figure / floor, peak);
    std::fflush(stdout);
}

// Runs the path and its floor, each `runs` times, and prints one line; the peak is that of the path.
// `prepare` runs untimed before each run of the path. The path runs first, so that its first run finds
// nothing the floor's reads left in the engine's cache.
void measure(const char* path, int size, const std::function<void()>& work, const std::function<void()>& floorWork,
             const std::function<void()>& prepare = {})
{
    const int runs = repeatsFor(size);
    resetPeakMemory();
    const Runs figure = timeRuns(runs, work, prepare);
    const double peak = peakMemoryMb();
    const Runs floor = timeRuns(runs, floorWork);
    printLine(path, size, figure.first, figure.best, floor.first, floor.best, peak);
}

// ---- a herd ------------------------------------------------------------------------------------

QByteArray cardNumber(int i)
{
    return QStringLiteral("HB-%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
}

// A herd: one card in four with a full vaccination sheet, half with twelve doses, the rest none;
// four cards in five with production blocks (one to ten parities). Cards were added over eight
// years, oldest first, the last one in a hundred today, so that the "today" filter lists some.
void buildHerd(int count)
{
    BareDb bare(-2000);
    bare.exec("begin");
    Bare card(bare.db, "insert into dolmarvent_kp (品种, 母猪卡号, 胎次, 配种公猪1, 配种日期1, 配种公猪2, 配种日期2, "
                       "配种公猪3, 配种日期3, 分娩日期, 是否分娩, 断奶日期, 是否断奶, 添加时间) "
                       "values (?, ?, ?, 'G1', ?, 'G2', ?, '', ?, ?, ?, ?, ?, ?)");
    Bare slot(bare.db, "insert into mumy (管理卡编号, 类型, 位置, 免疫时间, 免疫剂量) values (?, ?, ?, ?, '2ml')");
    Bare block(bare.db,
               "insert into dolmarvent_sc (母猪卡号, 位置, 胎次, 分娩日期, 分娩头数, 断奶日期, 断奶头数, 备注, "
               "评估) values (?, ?, ?, '2025-03-01', '12', '2025-03-25', '11', '', '良')");
    QByteArray names[vaccineCount];
    for (int v = 0; v < vaccineCount; ++v)
        names[v] = vaccines()[v].name.toUtf8();
    const QDateTime midnight(now().date(), QTime(0, 0));
    const QDateTime end = midnight.addSecs(-3600);
    const qint64 span = qint64(8) * 365 * 86400;
    const int addedToday = std::max(1, count / 100);
    const qint64 todaySoFar = std::max<qint64>(60, midnight.secsTo(now()) - 60);
    const char* const breeds[] = {"长白", "大白", "杜洛克", "二元"};
    for (int i = 1; i <= count; ++i) {
        const int todayIndex = i - (count - addedToday);
        const QDateTime added = todayIndex > 0 ? midnight.addSecs(todaySoFar * todayIndex / (addedToday + 1))
                                               : end.addSecs(-span + span * i / count);
        const QDateTime mating = QDateTime(added.date().addDays(30), QTime(0, 0));
        const bool farrowed = i % 3 != 0;
        card.text(1, breeds[i % 4])
            .text(2, cardNumber(i))
            .integer(3, i % 9)
            .text(4, storage(mating))
            .text(5, storage(mating.addDays(21)))
            .text(6, storage(mating.addDays(21)))
            .text(7, storage(mating.addDays(114)))
            .text(8, farrowed ? QByteArray("yes") : QByteArray())
            .text(9, storage(mating.addDays(135)))
            .text(10, farrowed && i % 2 ? QByteArray("yes") : QByteArray())
            .text(11, storage(added));
        card.run();
        const qint64 id = sqlite3_last_insert_rowid(bare.db);
        const int doses = i % 4 == 0 ? vaccineCount * slotsPerVaccine : i % 4 == 3 ? 0 : 12;
        for (int d = 0; d < doses; ++d) {
            const int v = d / slotsPerVaccine;
            const int s = d % slotsPerVaccine;
            slot.integer(1, id)
                .text(2, names[v])
                .integer(3, slotCells()[s].position)
                .text(4, storage(QDateTime(QDate(2025, 1 + v, 1 + s), QTime(0, 0))));
            slot.run();
        }
        if (i % 5 != 0) {
            for (int p = 1; p <= 1 + i % 10; ++p) {
                block.text(1, cardNumber(i)).integer(2, p).text(3, QByteArray::number(p));
                block.run();
            }
        }
    }
    bare.exec("commit");
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the ledger ------------------------------------------------------------------------------

void benchLedger(int count, const QString& keep)
{
    Farm farm(keep);
    buildSales(count);
    malloc_trim(0);
    const double residentBefore = residentMb();
    auto bare = std::make_unique<BareDb>(programCacheSize());
    auto select = std::make_unique<Bare>(bare->db, "select rowid, * from mucl order by 日期 desc");
    const auto floor = [&] {
        if (readEveryValue(*select) != count)
            std::fprintf(stderr, "bench: wrong number of sales\n");
    };
    PigSalesWindow* window = nullptr;
    const auto check = [&](PigSalesWindow* w) {
        if (w->list()->itemCount() != count)
            std::fprintf(stderr, "bench: the ledger lists %d of %d sales\n", w->list()->itemCount(), count);
    };
    measure(
        "ledger open, painted", count,
        [&] {
            window = loadWindow<PigSalesWindow>(WindowMode::Modal);
            QCoreApplication::processEvents();
            window->list()->viewport()->repaint();
        },
        floor,
        [&] {
            if (window) {
                check(window);
                destroyWindow(window);
                flushDeletes();
                window = nullptr;
            }
        });
    // The last window opened goes before the reload's own, so that only one ledger is held.
    check(window);
    destroyWindow(window);
    flushDeletes();
    window = loadWindow<PigSalesWindow>(WindowMode::Modal);
    QCoreApplication::processEvents();
    measure(
        "ledger reload", count, [&] { window->reloadPigSales(); }, floor);
    measure(
        "ledger reload, painted", count,
        [&] {
            window->reloadPigSales();
            QCoreApplication::processEvents();
            window->list()->viewport()->repaint();
        },
        floor);
    // What a report asks of the list: every text of every row.
    measure(
        "ledger texts of every row", count,
        [&] {
            const ReportListView* list = window->list();
            qint64 length = 0;
            for (int r = 0, n = list->itemCount(); r < n; ++r) {
                for (int c = 0; c < list->columnCount(); ++c)
                    length += list->itemText(r, c).size();
            }
            sink = sink + length;
        },
        floor);
    // Scrolling to the end and painting there: responsiveness on a long list.
    measure(
        "ledger scroll to end, painted", count,
        [&] {
            window->list()->scrollToBottom();
            window->list()->viewport()->repaint();
            window->list()->scrollToTop();
            window->list()->viewport()->repaint();
        },
        [] {});
    check(window);
    // What the floor's own connection holds is not the program's.
    select.reset();
    bare.reset();
    destroyWindow(window);
    flushDeletes();
    std::printf("%-38s %9d resident %.0f MB before the ledger opened, %.0f MB after it closed: %+.0f MB\n",
                "ledger closed, memory back", count, residentBefore, residentMb(), residentMb() - residentBefore);
}

// ---- a ledger of long texts ------------------------------------------------------------------

// A ledger of 87 sales, three of them holding a 32,767-character 介绍人 (the most the entry box takes) and a
// 100,000-character 备注: the ledger opened and painted, then its print settings opened over it and both
// painted. The floor is the same ledger with its short texts only.
void benchLongTexts()
{
    const int count = 87;
    const auto times = [&](bool longTexts, Runs& open, Runs& settings, double& peak) {
        Farm farm({});
        buildSales(count);
        if (longTexts) {
            BareDb bare(-2000);
            Bare update(bare.db, "update mucl set 介绍人=?, 备注=? where id in (1, 40, 80)");
            update.text(1, QString(32767, QChar(0x5F20)).toUtf8())
                .text(2, QStringLiteral("按时付清，下次优先。").repeated(10000).toUtf8())
                .run();
        }
        PigSalesWindow* window = nullptr;
        const auto closeLedger = [&] {
            if (PrintSettingsWindow* settingsWindow = findWindow<PrintSettingsWindow>())
                destroyWindow(settingsWindow);
            if (window)
                destroyWindow(window);
            flushDeletes();
            window = nullptr;
        };
        const auto paintLedger = [&] {
            QCoreApplication::processEvents();
            window->list()->viewport()->repaint();
        };
        resetPeakMemory();
        open = timeRuns(
            repeatsFor(count),
            [&] {
                window = loadWindow<PigSalesWindow>(WindowMode::Modal);
                paintLedger();
            },
            closeLedger);
        settings = timeRuns(
            repeatsFor(count),
            [&] {
                window->printPigSales();
                QCoreApplication::processEvents();
                findWindow<PrintSettingsWindow>()->repaint();
                paintLedger();
            },
            [&] {
                closeLedger();
                window = loadWindow<PigSalesWindow>(WindowMode::Modal);
                paintLedger();
            });
        peak = peakMemoryMb();
        closeLedger();
    };
    Runs open, settings, shortOpen, shortSettings;
    double peak = 0, shortPeak = 0;
    times(true, open, settings, peak);
    times(false, shortOpen, shortSettings, shortPeak);
    printLine("long texts: ledger open, painted", count, open.first, open.best, shortOpen.first, shortOpen.best, peak);
    printLine("long texts: print settings, painted", count, settings.first, settings.best, shortSettings.first,
              shortSettings.best, peak);
}

// ---- the directory and the card save ----------------------------------------------------------

struct DirectoryHost
{
    QWidget host;
    QList<QAction*> entries;
    ReportListView* list1;
    ReportListView* list2;
    std::unique_ptr<SowDirectory> directory;
    DirectoryHost()
    {
        for (int i = 0; i < 5; ++i)
            entries.append(new QAction(&host));
        list1 = new ReportListView(&host);
        list2 = new ReportListView(&host);
        list1->setGeometry(144, 65, 416, 500);
        list2->setGeometry(575, 65, 416, 500);
        auto* status = new StatusBar({693, 300}, &host);
        directory = std::make_unique<SowDirectory>(list1, list2, status, entries);
        host.resize(999, 720);
        host.show();
        QCoreApplication::processEvents();
    }
    int listed() const { return list1->itemCount() + list2->itemCount(); }
    void paint()
    {
        QCoreApplication::processEvents();
        list1->viewport()->repaint();
        list2->viewport()->repaint();
    }
};

QByteArray dayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
}

void benchCards(int count, const QString& keep, bool directoryPaths, bool cardPaths)
{
    Farm farm(keep);
    buildHerd(count);
    BareDb bare(programCacheSize());
    DirectoryHost host;
    Bare all(bare.db, "select rowid, * from dolmarvent_kp order by id desc");
    Bare range(bare.db, "select rowid, * from dolmarvent_kp where 添加时间>=? and 添加时间<? order by id desc");
    const QDate today = now().date();
    const auto rangeFloor = [&](const QDate& from, const QDate& to) {
        return [&, from, to] {
            range.text(1, dayText(from)).text(2, dayText(to));
            readEveryValue(range);
        };
    };
    if (directoryPaths) {
        struct Filter
        {
            const char* name;
            void (SowDirectory::*handler)();
            QDate from, to;
        };
        const Filter filters[] = {
            {"directory 所有卡号", &SowDirectory::showAllCards, {}, {}},
            {"directory 今天添加", &SowDirectory::showCardsAddedToday, today, today.addDays(1)},
            {"directory 昨天添加", &SowDirectory::showCardsAddedYesterday, today.addDays(-1), today},
            {"directory 本月添加", &SowDirectory::showCardsAddedThisMonth, QDate(today.year(), today.month(), 1),
             QDate(today.year(), today.month(), 1).addMonths(1)},
            {"directory 今年添加", &SowDirectory::showCardsAddedThisYear, QDate(today.year(), 1, 1),
             QDate(today.year() + 1, 1, 1)},
        };
        for (const Filter& filter : filters) {
            const auto floor = filter.from.isValid() ? std::function<void()>(rangeFloor(filter.from, filter.to))
                                                     : [&] { readEveryValue(all); };
            // The refresh: the read and the fill of both lists; the paint that follows is the next line.
            measure(
                filter.name, count, [&] { (host.directory.get()->*filter.handler)(); }, floor);
        }
        // The ledger shares the engine with the directory: once it has closed, the directory still reads
        // from the pages it had cached.
        measure(
            "directory 所有卡号 after the ledger", count, [&] { host.directory->showAllCards(); },
            [&] { readEveryValue(all); },
            [] {
                destroyWindow(loadWindow<PigSalesWindow>(WindowMode::Modal));
                flushDeletes();
            });
        host.directory->showAllCards();
        measure(
            "directory paint, both lists", count, [&] { host.paint(); }, [] {});
    }
    if (cardPaths) {
        host.directory->showAllCards();
        setMessageBoxResponder([](const MessageBoxCall&) { return MessageResult::Ok; });
        // A card in the middle of the herd with a full vaccination sheet.
        const int card = (count / 8) * 4;
        const QByteArray number = cardNumber(card);
        // The bare save in one transaction, as the card window's save of one changed field: the number
        // check, the card read, its row written; no slot changed, so none written. Then, as the program
        // does, the directory's read of all cards and the lists painted.
        Bare taken(bare.db, "select rowid, * from dolmarvent_kp where 母猪卡号=? and id<>?");
        Bare current(bare.db, "select rowid, * from dolmarvent_kp where id=?");
        Bare update(bare.db, "update dolmarvent_kp set 品种=?, 母猪卡号=?, 胎次=?, 配种公猪1=?, 配种日期1=?, "
                             "配种公猪2=?, 配种日期2=?, 配种公猪3=?, 配种日期3=?, 分娩日期=?, 是否分娩=?, 断奶日期=?, "
                             "是否断奶=? where rowid=?");
        int floorParity = 0;
        const auto bareSave = [&] {
            bare.exec("begin immediate");
            taken.text(1, number).integer(2, card);
            readEveryValue(taken);
            current.integer(1, card);
            readEveryValue(current);
            for (int i = 1; i <= 13; ++i)
                update.text(i, i == 2 ? number : QByteArray("2026-01-10 00:00:00"));
            update.integer(3, 1 + floorParity++ % 2);
            update.integer(14, card);
            update.run();
            bare.exec("commit");
            readEveryValue(all);
            host.paint();
        };
        SowCardWindow* window = nullptr;
        measure(
            "card save + directory refresh", count,
            [&] {
                window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
                // The refresh the save queued once its window was gone, as the event loop runs it.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                host.paint();
            },
            bareSave,
            [&] {
                if (window) {
                    if (findWindow<SowCardWindow>())
                        std::fprintf(stderr, "bench: the card was not saved\n");
                    flushDeletes();
                }
                if (host.listed() != count)
                    std::fprintf(stderr, "bench: the directory lists %d of %d cards\n", host.listed(), count);
                window = openCardForModification(card);
                // One field changed, as a user's save has; the value alternates so that every save
                // writes.
                auto* parity = window->findChild<QLineEdit*>(QStringLiteral("编辑框3"));
                parity->setText(parity->text() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
            });
        flushDeletes();

        // A card delete: the card with its slots, in one save; its production rows stay. The path and
        // the floor delete cards of one kind, each with a full vaccination sheet and five production
        // blocks: the path the cards 4, 44, 84, ..., the floor 24, 64, 104, ...
        int nextPathCard = 4;
        int nextFloorCard = 24;
        Bare deleteSlots(bare.db, "delete from mumy where 管理卡编号=?");
        Bare deleteCard(bare.db, "delete from dolmarvent_kp where id=?");
        Connection connection;
        connection.openHerdDatabase();
        measure(
            "card delete (store)", count,
            [&] {
                if (!CardStore(connection).deleteCards({nextPathCard}))
                    std::fprintf(stderr, "bench: card %d not deleted\n", nextPathCard);
                nextPathCard += 40;
            },
            [&] {
                bare.exec("begin immediate");
                deleteSlots.integer(1, nextFloorCard).run();
                deleteCard.integer(1, nextFloorCard).run();
                bare.exec("commit");
                nextFloorCard += 40;
            });
        setMessageBoxResponder({});
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplicationLook();
    QStringList parts;
    QList<int> sales{1000, 100000, 1000000};
    QList<int> cards{1000, 10000, 100000};
    QString keep;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--sales=")))
            sales = sizesArgument(argument.mid(8), sales);
        else if (argument.startsWith(QLatin1String("--cards=")))
            cards = sizesArgument(argument.mid(8), cards);
        else if (argument.startsWith(QLatin1String("--repeat=")))
            repeats = argument.mid(9).toInt();
        else if (argument.startsWith(QLatin1String("--keep=")))
            keep = argument.mid(7);
        else
            parts.append(argument);
    }
    if (parts.isEmpty())
        parts = {QStringLiteral("ledger"), QStringLiteral("long"), QStringLiteral("directory"), QStringLiteral("card")};
    std::printf("page cache of the program's engine: cache_size %d\n", [] {
        Farm farm({});
        return programCacheSize();
    }());
    printHeader();
    const auto keptFolder = [&](const QString& kind, int size, const QList<int>& sizes) {
        return !keep.isEmpty() && size == *std::max_element(sizes.begin(), sizes.end()) ? keep + QLatin1Char('/') + kind
                                                                                        : QString();
    };
    if (parts.contains(QLatin1String("ledger"))) {
        for (int size : sales)
            benchLedger(size, keptFolder(QStringLiteral("sales"), size, sales));
    }
    if (parts.contains(QLatin1String("long")))
        benchLongTexts();
    const bool directory = parts.contains(QLatin1String("directory"));
    const bool card = parts.contains(QLatin1String("card"));
    if (directory || card) {
        for (int size : cards)
            benchCards(size, keptFolder(QStringLiteral("cards"), size, cards), directory, card);
    }
    return 0;
}
