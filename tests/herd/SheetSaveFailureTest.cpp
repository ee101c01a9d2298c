#include "SheetWindowFixture.h"
#include "herd/DewormingSheetWindow.h"
#include "herd/HealthCareSheetWindow.h"
#include "herd/ProductionSheetWindow.h"
#include "platform/Files.h"
#include "ui/ProgramState.h"

#include <QFileInfo>
#include <algorithm>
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
};

const Sheet sheets[] = {
    {"Production",
     [] {
         programState().selectedCardNumber = "A-017";
         return static_cast<SheetWindow*>(loadWindow<ProductionSheetWindow>(WindowMode::Modal));
     },
     "dolmarvent_sc", 10, 2, 1, 20},
    {"HealthCare", [] { return static_cast<SheetWindow*>(loadWindow<HealthCareSheetWindow>(WindowMode::Modal)); },
     "mubj", 12, 2, 1, 17},
    {"Deworming", [] { return static_cast<SheetWindow*>(loadWindow<DewormingSheetWindow>(WindowMode::Modal)); }, "mucc",
     12, 2, 1, 17},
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
};

TEST_P(SheetSaveFailureTest, DatabaseThatDidNotOpen)
{
    removeDatabase();
    SheetWindow* w = sheet().open();
    // A sheet that could not be read says so rather than showing empty blocks.
    EXPECT_EQ(boxTexts(), QStringList{"数据库读取失败！"});
    EXPECT_EQ(boxes.last().title, "错误");
    boxes.clear();
    type(w, sheet().row, sheet().column, "无法保存");
    click(w, "按钮3");
    expectSaveFailedAndWorkKept(w, "无法保存");

    // The closing question's Yes fails the same way, and the window stays open with the typing.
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
