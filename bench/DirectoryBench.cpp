// The sow directory over a herd of 10,000 cards: the whole refresh (read + fill of both lists)
// beside the bare engine reading the same rows.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "herd/SowDirectory.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

namespace {
constexpr int herdSize = 10000;

// The run member is built before the connection, so the database exists and SOWFARM_RUN_DIR is set
// before the connection opens it.
struct Herd
{
    BenchRunDirectory run;
    Connection connection;
    Herd()
    {
        connection.openConnection(databaseFilePath(), settings().databasePassword);
        // One transaction around all 10,000 inserts, so they commit once instead of once per
        // insert.
        sqlite3_exec(connection.handle(), "begin", nullptr, nullptr, nullptr);
        for (int i = 1; i <= herdSize; ++i)
            connection.executeSql(
                QStringLiteral("insert into dolmarvent_kp (品种, 母猪卡号, 胎次) values (?, ?, ?)"),
                {QStringLiteral("长白"), QStringLiteral("HB-%1").arg(i, 5, 10, QLatin1Char('0')), i % 9});
        sqlite3_exec(connection.handle(), "commit", nullptr, nullptr, nullptr);
    }
};

Herd& herd()
{
    // Built on first call and kept for the process, so all four benchmarks share one herd, built
    // outside their timed loops.
    static Herd h;
    return h;
}

// The bare engine stepping through the same rows, reading the two values the directory shows.
void bareEngineRead(benchmark::State& state)
{
    sqlite3* db = herd().connection.handle();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // Prepared anew in every iteration, so the preparation counts in each timed run.
        sqlite3_prepare_v2(db, "select rowid, * from dolmarvent_kp order by id desc", -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(stmt, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 3));
            ++rows;
        }
        sqlite3_finalize(stmt);
        // Every card must come back; any other count marks the run as an error.
        if (rows != herdSize)
            state.SkipWithError("wrong row count");
    }
}

// The bare engine stepping through the same rows and reading every value of each row, as a
// recordset (whose rows are all columns) must.
void bareEngineReadWholeRows(benchmark::State& state)
{
    sqlite3* db = herd().connection.handle();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select rowid, * from dolmarvent_kp order by id desc", -1, &stmt, nullptr);
        // Taken from the prepared statement, so the same count holds for every row.
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, c));
                    break;
                // Values of other types, nulls among them, are not read.
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(stmt);
    }
}

void recordsetRead(benchmark::State& state)
{
    // Builds the herd before the loop, so its build is not timed.
    herd();
    for (auto _ : state) {
        // A new recordset on the herd's shared connection in each iteration, so the open is timed
        // every time; the record count is kept so the work is not optimized away.
        Recordset recordset;
        recordset.attachConnection(herd().connection);
        recordset.openRecordset(QStringLiteral("dolmarvent_kp order by id desc"));
        benchmark::DoNotOptimize(recordset.recordCount());
    }
}

void directoryRefresh(benchmark::State& state)
{
    herd();
    // The host owns the actions, lists and status bar as their parent and deletes them when the
    // benchmark returns.
    QWidget host;
    QList<QAction*> entries;
    for (int i = 0; i < 5; ++i)
        entries.append(new QAction(&host));
    auto* list1 = new ReportListView(&host);
    auto* list2 = new ReportListView(&host);
    auto* status = new StatusBar({693, 300}, &host);
    // Built once before the loop; only the refresh is timed.
    SowDirectory directory(list1, list2, status, entries);
    host.resize(999, 720);
    host.show();
    for (auto _ : state) {
        directory.refreshSowDirectory();
        // The two lists together must hold the whole herd, 10,000 cards; any other total marks the
        // run as an error.
        if (list1->itemCount() + list2->itemCount() != herdSize)
            state.SkipWithError("wrong row count");
    }
}
} // namespace

BENCHMARK(bareEngineRead)->Unit(benchmark::kMillisecond);
BENCHMARK(bareEngineReadWholeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(recordsetRead)->Unit(benchmark::kMillisecond);
BENCHMARK(directoryRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Runs the benchmarks named on the command line inside the offscreen application.
    return runBenchmarks(argc, argv);
}
