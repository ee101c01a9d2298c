// The program's slow paths at farm scale, each beside a bare SQLCipher floor doing the same reads in
// the same process: the pig-sales ledger open and reload (1k / 100k / 1M sales), the sow directory
// under its filters and the card save with the directory refresh that follows it (1k / 10k / 100k
// cards). Every farm is built in a temporary run directory and removed afterwards.
//
//   bench_farmscale [ledger] [directory] [card] [--sales=1000,100000,1000000] [--cards=1000,10000,100000]
//                   [--repeat=N] [--keep=<folder>]
//
// Figures are the minimum of repeated runs in milliseconds; a line "painted" includes the paint of the
// window that follows (the time from the click to the window on screen); "peak MB" is the process's peak resident
// memory during the runs of that line (the peak is reset before each line). --keep builds the
// largest farm of each kind in <folder>/sales and <folder>/cards and keeps it, for a look with the
// real program (SOWFARM_RUN_DIR=<folder>/sales).
#include "BenchSupport.h"
#include "db/Connection.h"
#include "herd/SowCardWindow.h"
#include "herd/SowDirectory.h"
#include "herd/VaccinationSheet.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "sales/PigSalesWindow.h"
#include "ui/AppSetup.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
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

double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

int repeatsFor(int size)
{
    if (repeats > 0)
        return repeats;
    return size >= 1000000 ? 2 : size >= 100000 ? 4 : 8;
}

// Minimum of repeated runs of `work`, in milliseconds; `prepare` runs untimed before each.
double minimumMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void printHeader()
{
    std::printf("%-34s %9s %11s %10s %7s %8s\n", "path", "size", "figure ms", "floor ms", "ratio", "peak MB");
}

void printLine(const char* path, int size, double figure, double floor, double peak)
{
    // A path without a floor of its own (painting, scrolling) prints "-" for both.
    if (floor < 0.001)
        std::printf("%-34s %9d %11.2f %10s %7s %8.1f\n", path, size, figure, "-", "-", peak);
    else
        std::printf("%-34s %9d %11.2f %10.2f %7.2f %8.1f\n", path, size, figure, floor, figure / floor, peak);
    std::fflush(stdout);
}

// Runs the path and its floor, each `runs` times, and prints one line; the peak is that of the path.
// `prepare` runs untimed before each run of the path.
void measure(const char* path, int size, const std::function<void()>& work, const std::function<void()>& floorWork,
             const std::function<void()>& prepare = {})
{
    const int runs = repeatsFor(size);
    const double floor = minimumMs(runs, floorWork);
    resetPeakMemory();
    const double figure = minimumMs(runs, work, prepare);
    printLine(path, size, figure, floor, peakMemoryMb());
}

// ---- the bare engine -------------------------------------------------------------------------

// A bare SQLCipher connection as a small program of its own would open it: the same key, WAL,
// synchronous=NORMAL and the same page cache as the program's engine.
struct BareDb
{
    sqlite3* db = nullptr;
    explicit BareDb(int cacheSize)
    {
        sqlite3_open_v2(QFile::encodeName(databaseFilePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = settings().databasePassword.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
        exec("pragma journal_mode=wal");
        exec("pragma synchronous=normal");
        exec(QByteArray("pragma cache_size=") + QByteArray::number(cacheSize));
    }
    ~BareDb() { sqlite3_close_v2(db); }
    void exec(const QByteArray& sql) { sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr); }
};

struct Bare
{
    sqlite3_stmt* stmt = nullptr;
    Bare(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "bench: %s: %s\n", sql, sqlite3_errmsg(db));
    }
    ~Bare() { sqlite3_finalize(stmt); }
    Bare& text(int i, const QByteArray& value)
    {
        sqlite3_bind_text(stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Bare& integer(int i, qint64 value)
    {
        sqlite3_bind_int64(stmt, i, value);
        return *this;
    }
    Bare& real(int i, double value)
    {
        sqlite3_bind_double(stmt, i, value);
        return *this;
    }
    bool step() { return sqlite3_step(stmt) == SQLITE_ROW; }
    void run()
    {
        while (step()) {
        }
        sqlite3_reset(stmt);
    }
};

// Steps through every row of the statement reading every value, as a recordset (whose rows are all
// columns) must; gives the number of rows.
volatile qint64 sink = 0;
int readEveryValue(Bare& select)
{
    const int columns = sqlite3_column_count(select.stmt);
    int rows = 0;
    while (select.step()) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(select.stmt, c)) {
            case SQLITE_INTEGER:
                sink = sink + sqlite3_column_int64(select.stmt, c);
                break;
            case SQLITE_FLOAT:
                sink = sink + qint64(sqlite3_column_double(select.stmt, c));
                break;
            case SQLITE_TEXT:
                sink = sink + *sqlite3_column_text(select.stmt, c) + sqlite3_column_bytes(select.stmt, c);
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    sqlite3_reset(select.stmt);
    return rows;
}

int programCacheSize()
{
    Connection connection;
    connection.openConnection(databaseFilePath(), settings().databasePassword);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(connection.handle(), "pragma cache_size", -1, &stmt, nullptr);
    const int size = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -2000;
    sqlite3_finalize(stmt);
    return size;
}

QByteArray storage(const QDateTime& value)
{
    return toStorageText(value).toUtf8();
}

// ---- a farm in a run directory ----------------------------------------------------------------

// A fresh database in a temporary run directory, or in a kept folder.
class Farm
{
public:
    explicit Farm(const QString& keptFolder)
    {
        if (keptFolder.isEmpty()) {
            m_run = std::make_unique<BenchRunDirectory>();
        } else {
            QDir(keptFolder).removeRecursively();
            QDir().mkpath(keptFolder);
            qputenv("SOWFARM_RUN_DIR", keptFolder.toLocal8Bit());
            reloadSettings();
            BenchRunDirectory::createDatabaseHere();
        }
    }
    ~Farm() { Connection::dropIdleEngineHandles(); }

private:
    std::unique_ptr<BenchRunDirectory> m_run;
};

const char* const introducers[] = {"张三", "李四", "王五", "赵六", "钱七", "孙八", "周九", "吴十"};

void buildSales(int count)
{
    BareDb bare(-2000);
    bare.exec("begin");
    Bare insert(bare.db, "insert into mucl (日期, 介绍人, 头数, 重量, 单价, 金额, 介绍费, 余额, 备注, 重量单位) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QRandomGenerator random(11);
    // Ten years of sales, entered mostly on their day; one in ten entered late, up to a month back.
    const QDateTime start = now().addDays(-3650);
    const qint64 span = qint64(3650) * 86400;
    for (int i = 0; i < count; ++i) {
        qint64 at = span * i / count;
        if (random.bounded(10) == 0)
            at = std::max<qint64>(0, at - random.bounded(30 * 86400));
        const QDateTime date(start.addSecs(at).date(), QTime(0, 0));
        const int heads = 1 + random.bounded(30);
        const bool jin = random.bounded(5) != 0;
        const double weight = heads * (jin ? 220.0 : 110.0) + random.bounded(100) / 10.0;
        const double price = jin ? 7.5 + random.bounded(30) / 10.0 : 15.0 + random.bounded(60) / 10.0;
        const double amount = weight * price;
        const double fee = random.bounded(4) == 0 ? 0.0 : heads * 10.0;
        const int who = random.bounded(10);
        insert.text(1, storage(date))
            .text(2, who < 8 ? QByteArray(introducers[who]) : QByteArray())
            .integer(3, heads)
            .real(4, weight)
            .real(5, price)
            .real(6, amount)
            .real(7, fee)
            .real(8, amount - fee)
            .text(9, random.bounded(3) == 0 ? QByteArray("现金结清") : QByteArray())
            .text(10, jin ? QByteArray("斤") : QByteArray("公斤"));
        insert.run();
    }
    bare.exec("commit");
}

QByteArray cardNumber(int i)
{
    return QStringLiteral("HB-%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
}

// A herd: one card in four with a full vaccination sheet, half with twelve doses, the rest none;
// four cards in five with production blocks (one to ten parities). Cards were added over eight
// years up to an hour ago, oldest first.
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
    const QDateTime end = now().addSecs(-3600);
    const qint64 span = qint64(8) * 365 * 86400;
    const char* const breeds[] = {"长白", "大白", "杜洛克", "二元"};
    for (int i = 1; i <= count; ++i) {
        const QDateTime added = end.addSecs(-span + span * i / count);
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
    BareDb bare(programCacheSize());
    Bare select(bare.db, "select rowid, * from mucl order by 日期 desc");
    const auto floor = [&] {
        if (readEveryValue(select) != count)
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
    destroyWindow(window);
    flushDeletes();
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
        QByteArray names[vaccineCount];
        for (int v = 0; v < vaccineCount; ++v)
            names[v] = vaccines()[v].name.toUtf8();
        // The bare save in one transaction: the number check, the card row, its id read back, the 96
        // slot look-ups each writing its row again; then the directory's read of all cards.
        Bare taken(bare.db, "select rowid, * from dolmarvent_kp where 母猪卡号=? and id<>?");
        Bare update(bare.db, "update dolmarvent_kp set 品种=?, 母猪卡号=?, 胎次=?, 配种公猪1=?, 配种日期1=?, "
                             "配种公猪2=?, 配种日期2=?, 配种公猪3=?, 配种日期3=?, 分娩日期=?, 是否分娩=?, 断奶日期=?, "
                             "是否断奶=? where rowid=?");
        Bare readBack(bare.db, "select rowid, * from dolmarvent_kp where 母猪卡号=?");
        Bare slot(bare.db, "select rowid, * from mumy where 管理卡编号=? and 位置=? and 类型=?");
        Bare write(bare.db, "update mumy set 免疫时间=?, 免疫剂量=?, 管理卡编号=?, 类型=?, 位置=? where rowid=?");
        const auto bareSave = [&] {
            bare.exec("begin immediate");
            taken.text(1, number).integer(2, card);
            taken.run();
            for (int i = 1; i <= 13; ++i)
                update.text(i, i == 2 ? number : QByteArray("2026-01-10 00:00:00"));
            update.integer(14, card);
            update.run();
            readBack.text(1, number);
            readBack.step();
            const qint64 id = sqlite3_column_int64(readBack.stmt, 1);
            sqlite3_reset(readBack.stmt);
            for (int v = 0; v < vaccineCount; ++v) {
                for (int s = 0; s < slotsPerVaccine; ++s) {
                    slot.integer(1, id).integer(2, slotCells()[s].position).text(3, names[v]);
                    slot.step();
                    const qint64 rowid = sqlite3_column_int64(slot.stmt, 0);
                    sqlite3_reset(slot.stmt);
                    write.text(1, "2025-01-01 00:00:00")
                        .text(2, "2ml")
                        .integer(3, id)
                        .text(4, names[v])
                        .integer(5, slotCells()[s].position)
                        .integer(6, rowid);
                    write.run();
                }
            }
            bare.exec("commit");
            readEveryValue(all);
        };
        SowCardWindow* window = nullptr;
        measure(
            "card save + directory refresh", count,
            [&] {
                window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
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
            });
        flushDeletes();
        setMessageBoxResponder({});
    }
}

QList<int> sizesArgument(const QString& argument, const QList<int>& fallback)
{
    QList<int> sizes;
    for (const QString& piece : argument.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.append(piece.toInt());
    return sizes.isEmpty() ? fallback : sizes;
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
        parts = {QStringLiteral("ledger"), QStringLiteral("directory"), QStringLiteral("card")};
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
    const bool directory = parts.contains(QLatin1String("directory"));
    const bool card = parts.contains(QLatin1String("card"));
    if (directory || card) {
        for (int size : cards)
            benchCards(size, keptFolder(QStringLiteral("cards"), size, cards), directory, card);
    }
    return 0;
}
