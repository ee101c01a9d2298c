#pragma once

// A farm for the benchmarks: a fresh database in a run directory, filled by a bare SQLCipher connection,
// and that bare connection's reads, which are the floors the program's paths are measured against.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sqlcipher/sqlite3.h>

// A bare SQLCipher connection as a small program of its own would open it: the same key, WAL,
// synchronous=FULL and the same page cache as the program's engine.
struct BareDb
{
    sqlite3* db = nullptr;
    explicit BareDb(int cacheSize)
    {
        sqlite3_open_v2(QFile::encodeName(databaseFilePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = settings().databasePassword.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
        exec("pragma journal_mode=wal");
        exec("pragma synchronous=full");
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
inline volatile qint64 sink = 0;
inline int readEveryValue(Bare& select)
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

inline int programCacheSize()
{
    Connection connection;
    connection.openConnection(databaseFilePath(), settings().databasePassword);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(connection.handle(), "pragma cache_size", -1, &stmt, nullptr);
    const int size = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -2000;
    sqlite3_finalize(stmt);
    return size;
}

inline QByteArray storage(const QDateTime& value)
{
    return toStorageText(value).toUtf8();
}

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

inline const char* const introducers[] = {"张三", "李四", "王五", "赵六", "钱七", "孙八", "周九", "吴十"};

inline void buildSales(int count)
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
