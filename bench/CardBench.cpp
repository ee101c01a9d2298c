// The sow card in a herd of 5,000 cards with full vaccination sheets: opening and saving a card
// with all 96 slots filled, beside the bare engine doing the same look-ups and writes.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "herd/SowCard.h"
#include "herd/SowCardWindow.h"
#include "herd/VaccinationSheet.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"
#include "ui/AdvancedGrid.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

namespace {
constexpr int herdSize = 5000;
constexpr int benchCard = herdSize / 2;

QByteArray cardNumber(int i)
{
    return QStringLiteral("HB-%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
}

// A date of the sheet for slot s of vaccine v.
QByteArray slotDate(int v, int s)
{
    return QDate(2025, 1 + v, 1 + s).toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
}

struct BareStatement
{
    BareStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~BareStatement() { sqlite3_finalize(stmt); }
    void text(int i, const QByteArray& value)
    {
        sqlite3_bind_text(stmt, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, int value) { sqlite3_bind_int(stmt, i, value); }
    bool step() { return sqlite3_step(stmt) == SQLITE_ROW; }
    void reset() { sqlite3_reset(stmt); }
    sqlite3_stmt* stmt = nullptr;
};

// The herd and the long-lived connection the main window holds while cards are opened and saved.
struct Herd
{
    BenchRunDirectory run;
    Connection connection;
    QByteArray vaccineNames[vaccineCount];

    Herd()
    {
        connection.openConnection(databaseFilePath(), settings().databasePassword);
        sqlite3* db = connection.handle();
        for (int v = 0; v < vaccineCount; ++v)
            vaccineNames[v] = vaccines()[v].name.toUtf8();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        BareStatement card(
            db, "insert into dolmarvent_kp (品种, 母猪卡号, 胎次, 配种公猪1, 配种日期1, 配种公猪2, 配种日期2, "
                "配种公猪3, 配种日期3, 分娩日期, 是否分娩, 断奶日期, 是否断奶) values ('长白', ?, 3, 'G1', "
                "'2026-01-10 00:00:00', 'G2', '2026-01-20 00:00:00', '', '2026-01-20 00:00:00', "
                "'2026-05-04 00:00:00', 'yes', '2026-06-01 00:00:00', 'yes')");
        BareStatement slot(db,
                           "insert into mumy (管理卡编号, 类型, 位置, 免疫时间, 免疫剂量) values (?, ?, ?, ?, '2ml')");
        for (int i = 1; i <= herdSize; ++i) {
            card.text(1, cardNumber(i));
            card.step();
            card.reset();
            const int id = int(sqlite3_last_insert_rowid(db));
            for (int v = 0; v < vaccineCount; ++v) {
                for (int s = 0; s < slotsPerVaccine; ++s) {
                    slot.integer(1, id);
                    slot.text(2, vaccineNames[v]);
                    slot.integer(3, slotCells()[s].position);
                    slot.text(4, slotDate(v, s));
                    slot.step();
                    slot.reset();
                }
            }
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        setMessageBoxResponder([](const MessageBoxCall&) { return MessageResult::Ok; });
    }
};

Herd& herd()
{
    static Herd h;
    return h;
}

// Delivers what the closed window left queued, as the event loop would between two clicks: without it the queue
// grows with every iteration, and each widget's destruction searches it.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

SowCardWindow* openCard(int id)
{
    if (id > 0)
        return openCardForModification(id);
    programState().cardEditMode = 0;
    return loadWindow<SowCardWindow>(WindowMode::Modal);
}

void clickSave(SowCardWindow* window)
{
    window->findChild<QPushButton*>(QStringLiteral("按钮3"))->click();
}

// The card row by id, then the 96 slot look-ups, each reading its date and dose.
void bareEngineLoad(benchmark::State& state)
{
    sqlite3* db = herd().connection.handle();
    for (auto _ : state) {
        BareStatement card(db, "select rowid, * from dolmarvent_kp where id=?");
        card.integer(1, benchCard);
        card.step();
        benchmark::DoNotOptimize(sqlite3_column_text(card.stmt, 2));
        BareStatement slot(db, "select rowid, * from mumy where 管理卡编号=? and 位置=? and 类型=?");
        int shown = 0;
        for (int v = 0; v < vaccineCount; ++v) {
            for (int s = 0; s < slotsPerVaccine; ++s) {
                slot.integer(1, benchCard);
                slot.integer(2, slotCells()[s].position);
                slot.text(3, herd().vaccineNames[v]);
                if (slot.step()) {
                    benchmark::DoNotOptimize(sqlite3_column_text(slot.stmt, 4));
                    benchmark::DoNotOptimize(sqlite3_column_text(slot.stmt, 5));
                    shown += slot.step() ? 0 : 1;
                }
                slot.reset();
            }
        }
        if (shown != vaccineCount * slotsPerVaccine)
            state.SkipWithError("wrong slot count");
    }
}

// What the card window's load reads, through the engine layer.
void cardLoad(benchmark::State& state)
{
    herd();
    for (auto _ : state) {
        Connection connection;
        connection.openConnection(databaseFilePath(), settings().databasePassword);
        Recordset recordset;
        recordset.attachConnection(connection);
        recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + toText(benchCard));
        benchmark::DoNotOptimize(readSowCardFields(recordset));
        recordset.closeRecordset();
        const VaccinationSheet sheet = VaccinationSheet::load(recordset, benchCard).value_or(VaccinationSheet{});
        if (sheet.slot(5, 15).dose != QLatin1String("2ml"))
            state.SkipWithError("slot not loaded");
    }
}

// Opening the card window on the card: the form, the grids and the load.
void cardWindowOpen(benchmark::State& state)
{
    herd();
    for (auto _ : state) {
        SowCardWindow* window = openCard(benchCard);
        state.PauseTiming();
        destroyWindow(window);
        flushDeletes();
        state.ResumeTiming();
    }
}

// The save of a card whose 胎次 the user changed, as the card window's save of one field: the card
// row read by id, that one field written and the row read back, in one transaction. No slot changed,
// so none is written.
void bareEngineSave(benchmark::State& state)
{
    sqlite3* db = herd().connection.handle();
    int parity = 0;
    for (auto _ : state) {
        // One save is one transaction, as the program's.
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        BareStatement card(db, "select rowid, * from dolmarvent_kp where id=?");
        card.integer(1, benchCard);
        if (!card.step())
            state.SkipWithError("card not found");
        const sqlite3_int64 rowid = sqlite3_column_int64(card.stmt, 0);
        BareStatement write(db, "update dolmarvent_kp set 胎次=? where rowid=?");
        write.integer(1, 1 + parity++ % 2);
        sqlite3_bind_int64(write.stmt, 2, rowid);
        write.step();
        BareStatement readBack(db, "select rowid, * from dolmarvent_kp where rowid=?");
        sqlite3_bind_int64(readBack.stmt, 1, rowid);
        readBack.step();
        benchmark::DoNotOptimize(sqlite3_column_text(readBack.stmt, 2));
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
}

// A click on "确定修改" in the window of the card, all 96 slots filled, after 胎次 was changed.
void cardWindowSave(benchmark::State& state)
{
    herd();
    for (auto _ : state) {
        state.PauseTiming();
        SowCardWindow* window = openCard(benchCard);
        // One field changed, as a user's save has; the value alternates so that every save writes.
        auto* parity = window->findChild<QLineEdit*>(QStringLiteral("编辑框3"));
        parity->setText(parity->text() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
        state.ResumeTiming();
        clickSave(window);
        state.PauseTiming();
        if (findWindow<SowCardWindow>())
            state.SkipWithError("not saved");
        flushDeletes();
        state.ResumeTiming();
    }
}

// The save of a new card: the check of its number, the new row, its id read back, and 96 slot
// look-ups, each adding its row.
void bareEngineAdd(benchmark::State& state)
{
    sqlite3* db = herd().connection.handle();
    static int serial = 0;
    for (auto _ : state) {
        const QByteArray number = "BARE-" + QByteArray::number(++serial);
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        BareStatement taken(db, "select rowid, * from dolmarvent_kp where 母猪卡号=?");
        taken.text(1, number);
        if (taken.step())
            state.SkipWithError("number taken");
        BareStatement card(
            db, "insert into dolmarvent_kp (品种, 母猪卡号, 胎次, 配种公猪1, 配种日期1, 配种公猪2, 配种日期2, "
                "配种公猪3, 配种日期3, 是否分娩, 是否断奶) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QByteArray values[] = {
            "长白", number, "3", "G1", "2026-01-10 00:00:00", "", "2026-03-05 00:00:00", "", "2026-03-05 00:00:00",
            "",     ""};
        for (int i = 0; i < 11; ++i)
            card.text(i + 1, values[i]);
        card.step();
        BareStatement readBack(db, "select rowid, * from dolmarvent_kp where 母猪卡号=?");
        readBack.text(1, number);
        readBack.step();
        const int id = sqlite3_column_int(readBack.stmt, 1);
        BareStatement slot(db, "select rowid, * from mumy where 管理卡编号=? and 位置=? and 类型=?");
        BareStatement add(db, "insert into mumy (免疫时间, 免疫剂量, 管理卡编号, 类型, 位置) values (?, ?, ?, ?, ?)");
        for (int v = 0; v < vaccineCount; ++v) {
            for (int s = 0; s < slotsPerVaccine; ++s) {
                slot.integer(1, id);
                slot.integer(2, slotCells()[s].position);
                slot.text(3, herd().vaccineNames[v]);
                if (slot.step())
                    state.SkipWithError("slot exists");
                slot.reset();
                add.text(1, slotDate(v, s));
                add.text(2, "2ml");
                add.integer(3, id);
                add.text(4, herd().vaccineNames[v]);
                add.integer(5, slotCells()[s].position);
                add.step();
                add.reset();
            }
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
}

// A click on "确定添加" in a new card window whose 96 slots the user has filled.
void cardWindowAdd(benchmark::State& state)
{
    herd();
    static int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SowCardWindow* window = openCard(0);
        window->findChild<QLineEdit*>(QStringLiteral("编辑框2"))->setText("CARD-" + toText(++serial));
        for (int v = 0; v < vaccineCount; ++v) {
            auto* grid = window->findChild<AdvancedGrid*>(QStringLiteral("高级表格") + toText(v + 1));
            for (int s = 0; s < slotsPerVaccine; ++s) {
                const SlotCell& cell = slotCells()[s];
                grid->gridSetCell(cell.row, cell.dateColumn, 1,
                                  toText(QDateTime(QDate(2025, 1 + v, 1 + s), QTime(0, 0))));
                grid->gridSetCell(cell.row, cell.doseColumn, 1, QStringLiteral("2ml"));
            }
        }
        state.ResumeTiming();
        clickSave(window);
        state.PauseTiming();
        if (findWindow<SowCardWindow>())
            state.SkipWithError("not saved");
        flushDeletes();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK(bareEngineLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(cardLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(cardWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(bareEngineSave)->Unit(benchmark::kMillisecond);
BENCHMARK(cardWindowSave)->Unit(benchmark::kMillisecond);
BENCHMARK(bareEngineAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(cardWindowAdd)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
