#include "SheetWindowFixture.h"
#include "herd/DewormingSheetWindow.h"
#include "herd/HealthCareSheetWindow.h"
#include "herd/ProductionSheetWindow.h"
#include "platform/Files.h"
#include "ui/ProgramState.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
struct Sheet
{
    const char* name;
    SheetWindow* (*open)();
    QString table;
    int blocks;
    // A cell the user may type into, and the row that holds block 4.
    int row;
    int column;
    int block4Row;
    // A text column of a block, and the statement that stores a block's row with "stored" in it
    // (the block number its one parameter).
    QString textColumn;
    QString insertRow;
};

const Sheet sheets[] = {
    {"Production",
     [] {
         programState().selectedCardNumber = "A-017";
         return static_cast<SheetWindow*>(loadWindow<ProductionSheetWindow>(WindowMode::Modal));
     },
     "dolmarvent_sc", 10, 2, 1, 20, "备注",
     "insert into dolmarvent_sc (母猪卡号, 位置, 备注) values ('A-017', ?, 'stored')"},
    {"HealthCare", [] { return static_cast<SheetWindow*>(loadWindow<HealthCareSheetWindow>(WindowMode::Modal)); },
     "mubj", 12, 2, 1, 17, "日期", "insert into mubj (位置, 日期) values (?, 'stored')"},
    {"Deworming", [] { return static_cast<SheetWindow*>(loadWindow<DewormingSheetWindow>(WindowMode::Modal)); }, "mucc",
     12, 2, 1, 17, "日期", "insert into mucc (位置, 日期) values (?, 'stored')"},
};

void PrintTo(const Sheet& sheet, std::ostream* os)
{
    *os << sheet.name;
}

// A sheet that could not store its rows must not claim that it did, and must keep the user's work.
class SheetSaveFailureTest : public SheetWindowFixture, public ::testing::WithParamInterface<Sheet>
{
protected:
    void SetUp() override
    {
        SheetWindowFixture::SetUp();
        addCard("A-017");
    }
    const Sheet& sheet() const { return GetParam(); }

    void expectSaveFailedAndWorkKept(SheetWindow* w, const QString& typed)
    {
        EXPECT_EQ(boxTexts(), QStringList{"保存失败！"});
        EXPECT_EQ(boxes.last().title, "错误");
        EXPECT_TRUE(saveButton(w)->isEnabled());
        EXPECT_EQ(programState().sheetDirty, 1);
        EXPECT_EQ(grid(w).gridCell(sheet().row, sheet().column), typed);
    }

    QString storedRows();

    // Bytes overwritten in the database file, and where.
    struct Damage
    {
        qint64 offset = 0;
        QByteArray original;
    };
    // Makes the first page of a table unreadable: bytes in its middle are overwritten in the database
    // file (the log folded in first), so the engine's check of the page fails when it reads it.
    Damage damageFirstPage(const QString& table)
    {
        queryValue("pragma wal_checkpoint(truncate)");
        const qint64 pageSize = queryValue("pragma page_size").toLongLong();
        const qint64 page = queryValue("select rootpage from sqlite_master where name=?", {table}).toLongLong();
        EXPECT_GT(page, 1);
        Damage damage{(page - 1) * pageSize + pageSize / 2, {}};
        QFile file(databaseFilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(damage.offset);
        damage.original = file.read(16);
        file.seek(damage.offset);
        file.write(QByteArray(16, '\x5a'));
        file.close();
        // The engine must read the page from the file, not from what it cached.
        db().releaseCachedPages();
        return damage;
    }
    void repairPage(const Damage& damage)
    {
        QFile file(databaseFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(damage.offset);
        file.write(damage.original);
        file.close();
        db().releaseCachedPages();
    }
    Damage m_damage;
};

// What the sheet's rows hold, to compare before and after.
QString SheetSaveFailureTest::storedRows()
{
    return queryValue("select group_concat(位置 || ':' || " + sheet().textColumn + ", ';') from (select * from " +
                      sheet().table + " order by rowid)");
}

// A sheet that could not be loaded is never left open to be saved over the stored one: the user is
// told why, and no sheet window is left.
TEST_P(SheetSaveFailureTest, SheetThatCannotBeLoadedLeavesNoWindow)
{
    for (int block = 1; block <= sheet().blocks; ++block)
        exec(sheet().insertRow, {block});
    const QString before = storedRows();
    ASSERT_FALSE(before.isEmpty());

    const QString moved = databaseFilePath() + ".away";
    const struct
    {
        const char* name;
        std::function<void()> breakDatabase;
        std::function<void()> mendDatabase;
        QString message;
    } cases[] = {
        {"database missing", [&] { ASSERT_TRUE(QFile::rename(databaseFilePath(), moved)); },
         [&] { ASSERT_TRUE(QFile::rename(moved, databaseFilePath())); }, "数据库打开失败！"},
        {"page that cannot be read", [&] { m_damage = damageFirstPage(sheet().table); }, [&] { repairPage(m_damage); },
         "数据库读取失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        c.breakDatabase();
        sheet().open();
        EXPECT_EQ(boxTexts(), QStringList{c.message});
        EXPECT_EQ(boxes.value(0).title, "错误");
        processEvents();
        EXPECT_EQ(findWindow<SheetWindow>(), nullptr);
        EXPECT_EQ(programState().sheetDirty, 0);
        c.mendDatabase();
        EXPECT_EQ(storedRows(), before);
    }
}

// A save that fails keeps the sheet as typed, and so does the closing question's Yes.
TEST_P(SheetSaveFailureTest, FailedSaveAndClosingKeepTheTyping)
{
    SheetWindow* w = sheet().open();
    ASSERT_TRUE(boxes.isEmpty());
    exec("create trigger refuse before insert on " + sheet().table + " begin select raise(abort, 'disk full'); end");
    type(w, sheet().row, sheet().column, "无法保存");
    click(w, "按钮3");
    expectSaveFailedAndWorkKept(w, "无法保存");

    boxes.clear();
    EXPECT_FALSE(w->close());
    processEvents();
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(boxTexts().value(1), "保存失败！");
    ASSERT_NE(findWindow<SheetWindow>(), nullptr);
    EXPECT_EQ(grid(w).gridCell(sheet().row, sheet().column), "无法保存");

    // No leaves it without saving.
    boxes.clear();
    answers.push_back(MessageResult::No);
    EXPECT_TRUE(w->close());
    processEvents();
    EXPECT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(findWindow<SheetWindow>(), nullptr);
    EXPECT_EQ(queryValue("select count(*) from " + sheet().table), "0");
}

TEST_P(SheetSaveFailureTest, RowsThatCouldNotBeStored)
{
    exec("create trigger refuse_block_4 before insert on " + sheet().table +
         " when new.位置=4 begin select raise(abort, 'refused'); end");
    SheetWindow* w = sheet().open();
    type(w, sheet().row, sheet().column, "第一块");
    type(w, sheet().block4Row, 1, "第四块");
    click(w, "按钮3");
    expectSaveFailedAndWorkKept(w, "第一块");
    // The save is whole or nothing: no block was stored.
    EXPECT_EQ(queryValue("select count(*) from " + sheet().table), "0");

    // Once the rows can be stored again the next save stores them all, each block once.
    exec("drop trigger refuse_block_4");
    boxes.clear();
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"保存成功"});
    EXPECT_EQ(programState().sheetDirty, 0);
    EXPECT_FALSE(saveButton(w)->isEnabled());
    EXPECT_EQ(queryValue("select count(*) from " + sheet().table), QString::number(sheet().blocks));
    EXPECT_EQ(queryValue("select count(distinct 位置) from " + sheet().table), QString::number(sheet().blocks));
}

// A write beyond the process's file-size limit fails the save, which says so, instead of ending the
// program; once the limit is lifted the same window stores everything.
TEST_P(SheetSaveFailureTest, WriteBeyondTheFileSizeLimit)
{
    const mode_t previousMask = umask(0);
    umask(previousMask);
    setUpFileSafety();
    SheetWindow* w = sheet().open();
    type(w, sheet().row, sheet().column, "超限");
    const QString big(200000, QChar(u'长'));
    grid(w).gridSetCell(sheet().block4Row, 1, 1, big);

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const qint64 largest =
        std::max(QFileInfo(databaseFilePath()).size(), QFileInfo(databaseFilePath() + "-wal").size());
    rlimit limited = previous;
    limited.rlim_cur = rlim_t(largest + 16384);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    click(w, "按钮3");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    umask(previousMask);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_NE(boxes[0].text, "保存成功");
    EXPECT_EQ(boxes[0].title, "错误");
    EXPECT_TRUE(saveButton(w)->isEnabled());
    EXPECT_EQ(grid(w).gridCell(sheet().row, sheet().column), "超限");

    boxes.clear();
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"保存成功"});
    EXPECT_EQ(queryValue("select count(*) from " + sheet().table), QString::number(sheet().blocks));
}

INSTANTIATE_TEST_SUITE_P(ThreeSheets, SheetSaveFailureTest, ::testing::ValuesIn(sheets),
                         [](const ::testing::TestParamInfo<Sheet>& sheetInfo) {
                             return std::string(sheetInfo.param.name);
                         });
} // namespace
