#include "herd/SowDirectory.h"
#include "SowfarmTest.h"
#include "herd/ProductionSheetWindow.h"
#include "herd/QueryWindows.h"
#include "herd/SowCardWindow.h"
#include "platform/Text.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
QDateTime at(int y, int m, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi));
}
} // namespace

// The directory over two bare lists, as the main window hosts it.
class SowDirectoryTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        for (const char* text : {"今天添加", "昨天添加", "本月添加", "今年添加", "所有卡号"})
            viewEntries.append(new QAction(QString::fromUtf8(text), &host));
        list1 = new ReportListView(&host);
        list2 = new ReportListView(&host);
        statusBar = new StatusBar({693, 300}, &host);
        directory = std::make_unique<SowDirectory>(list1, list2, statusBar, viewEntries);
    }
    void TearDown() override
    {
        directory.reset();
        SowfarmTest::TearDown();
    }

    // A card row with its stamp and dates, as the card save leaves it.
    void addCard(const QString& number, const QDateTime& added, const QDateTime& farrowed = {},
                 const QString& farrowFlag = {}, const QDateTime& weaned = {}, const QString& weanFlag = {})
    {
        exec("insert into dolmarvent_kp (母猪卡号, 添加时间, 分娩日期, 是否分娩, 断奶日期, 是否断奶) values "
             "(?,?,?,?,?,?)",
             {number, toStorageText(added), farrowed.isValid() ? QVariant(toStorageText(farrowed)) : QVariant(),
              farrowFlag, weaned.isValid() ? QVariant(toStorageText(weaned)) : QVariant(), weanFlag});
    }
    QStringList listed() const
    {
        QStringList numbers;
        for (ReportListView* list : {list1, list2})
            for (int row = 0; row < list->itemCount(); ++row)
                numbers.append(list->itemText(row, 2));
        return numbers;
    }
    QStringList checked() const
    {
        QStringList texts;
        for (QAction* a : viewEntries)
            if (a->isChecked())
                texts.append(a->text());
        return texts;
    }
    QStringList filtered(int kind, const QDateTime& queryDate = {})
    {
        programState().directoryFilter = kind;
        programState().queryDate = queryDate;
        directory->refreshSowDirectory();
        return listed();
    }

    QWidget host;
    QList<QAction*> viewEntries;
    ReportListView* list1;
    ReportListView* list2;
    StatusBar* statusBar;
    std::unique_ptr<SowDirectory> directory;
};

TEST_F(SowDirectoryTest, SplitNumberingAndTotal)
{
    const struct
    {
        int cards;
        int inList1;
    } cases[] = {{0, 0}, {1, 1}, {5, 3}, {6, 3}};
    int added = 0;
    for (const auto& c : cases) {
        for (; added < c.cards; ++added)
            addCard(QStringLiteral("S%1").arg(added + 1), now());
        directory->refreshSowDirectory();
        EXPECT_EQ(list1->itemCount(), c.inList1) << c.cards;
        EXPECT_EQ(list2->itemCount(), c.cards - c.inList1) << c.cards;
        EXPECT_EQ(statusBar->partText(0), QStringLiteral("总共有：%1 个卡号").arg(c.cards));
    }
    // Newest id first, the running number counting on into list 2, the id in the hidden column.
    EXPECT_EQ(listed(), (QStringList{"S6", "S5", "S4", "S3", "S2", "S1"}));
    EXPECT_EQ(list2->itemText(0, 1), "4");
    EXPECT_EQ(list2->itemText(0, 0), queryValue("select id from dolmarvent_kp where 母猪卡号='S3'"));
    EXPECT_EQ(list1->columnWidth(0), 0);
    EXPECT_EQ(list1->columnTitle(0), "序号");
    EXPECT_EQ(list1->columnTitle(1), "编号");
    EXPECT_EQ(list1->columnTitle(2), "母猪卡号");
    EXPECT_EQ(directoryListShare(7), 4);
}

TEST_F(SowDirectoryTest, AddedDayFiltersAtMonthAndYearEdges)
{
    // "Today" is New Year's Day, so yesterday lies in the previous month and year.
    setNowForTesting(at(2027, 1, 1, 9));
    addCard("today", at(2027, 1, 1, 0, 1));
    addCard("yesterday-late", at(2026, 12, 31, 23, 59));
    addCard("yesterday-early", at(2026, 12, 31, 0, 0));
    addCard("earlier-in-december", at(2026, 12, 30, 12));
    addCard("last-year-january", at(2026, 1, 1, 12));
    EXPECT_EQ(filtered(AddedToday), QStringList{"today"});
    EXPECT_EQ(filtered(AddedYesterday), (QStringList{"yesterday-early", "yesterday-late"}));
    EXPECT_EQ(filtered(AddedThisMonth), QStringList{"today"});
    EXPECT_EQ(filtered(AddedThisYear), QStringList{"today"});
    EXPECT_EQ(filtered(AllCards).size(), 5);

    // Yesterday within one month, on the first of a later month.
    setNowForTesting(at(2026, 12, 1, 9));
    addCard("november-30", at(2026, 11, 30, 18));
    EXPECT_EQ(filtered(AddedYesterday), QStringList{"november-30"});
    EXPECT_EQ(filtered(AddedThisYear).size(), 5); // every card of 2026
}

TEST_F(SowDirectoryTest, FarrowingAndBreedableQueriesHaveExactDayEdges)
{
    const QDateTime day = at(2026, 3, 10);
    addCard("farrowed-morning", at(2026, 1, 1), at(2026, 3, 10, 0, 0), "yes");
    addCard("farrowed-night", at(2026, 1, 1), at(2026, 3, 10, 23, 59), "yes");
    addCard("farrowed-unflagged", at(2026, 1, 1), at(2026, 3, 10, 8), "");
    addCard("farrowed-next-day", at(2026, 1, 1), at(2026, 3, 11), "yes");
    addCard("farrowed-day-before", at(2026, 1, 1), at(2026, 3, 9, 23, 59), "yes");
    EXPECT_EQ(filtered(FarrowedOnDay, day), (QStringList{"farrowed-night", "farrowed-morning"}));

    addCard("weaned-D-7", at(2026, 1, 1), {}, {}, at(2026, 3, 3, 23, 59), "yes");
    addCard("weaned-D-6", at(2026, 1, 1), {}, {}, at(2026, 3, 4), "yes");
    addCard("weaned-D", at(2026, 1, 1), {}, {}, at(2026, 3, 10, 23, 59), "yes");
    addCard("weaned-D+1", at(2026, 1, 1), {}, {}, at(2026, 3, 11), "yes");
    addCard("weaned-unflagged", at(2026, 1, 1), {}, {}, at(2026, 3, 8), "");
    EXPECT_EQ(filtered(BreedableOnDay, day), (QStringList{"weaned-D", "weaned-D-6"}));
}

TEST_F(SowDirectoryTest, ViewEntriesAndQueriesMoveTheCheckMarks)
{
    addCard("A", now());
    viewEntries[0]->trigger(); // 今天添加
    EXPECT_EQ(checked(), QStringList{"今天添加"});
    EXPECT_EQ(programState().directoryFilter, AddedToday);

    // A query clears every mark and keeps its date for later refreshes.
    auto* query = loadWindow<FarrowingQueryWindow>(WindowMode::Modeless);
    query->dateBox()->setDate(QDate(2026, 3, 10));
    QTest::mouseClick(query->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    EXPECT_EQ(programState().directoryFilter, FarrowedOnDay);
    EXPECT_EQ(programState().queryDate, at(2026, 3, 10));
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_TRUE(listed().isEmpty());
    QTest::mouseClick(query->findChild<QPushButton*>("按钮1"), Qt::LeftButton); // again: still fine
    EXPECT_TRUE(query->isVisible());

    viewEntries[4]->trigger(); // 所有卡号, with the query window still open
    EXPECT_EQ(checked(), QStringList{"所有卡号"});
    EXPECT_EQ(listed(), QStringList{"A"});

    auto* breedable = loadWindow<BreedableQueryWindow>(WindowMode::Modeless);
    EXPECT_EQ(breedable->windowTitle(), "可配种查询");
    QTest::mouseClick(breedable->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    EXPECT_EQ(programState().directoryFilter, BreedableOnDay);
}

TEST_F(SowDirectoryTest, RefreshSetsAddModeAndAFailedOpenKeepsTheLists)
{
    addCard("A", now());
    addCard("B", now());
    programState().cardEditMode = 1;
    directory->refreshSowDirectory();
    EXPECT_EQ(programState().cardEditMode, 0);
    EXPECT_EQ(listed().size(), 2);

    removeDatabase();
    SowDirectory other(list1, list2, statusBar, viewEntries);
    other.showCardsAddedThisYear();
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(statusBar->partText(0), "总共有：2 个卡号");
    EXPECT_EQ(checked(), QStringList{"今年添加"}); // the marks move even so
}

// A card table that cannot be read is not shown as an empty herd, and a delete that could not be
// stored says so and deletes nothing.
TEST_F(SowDirectoryTest, UnreadableCardsAndFailedDeletesAreReported)
{
    addCard("A", now());
    addCard("B", now());
    directory->refreshSowDirectory();
    exec("create trigger refuse before delete on mumy begin select raise(abort, 'disk full'); end");
    exec("insert into mumy (管理卡编号, 类型, 位置) select id, '猪瘟', 1 from dolmarvent_kp");
    list1->selectAll();
    directory->confirmDeleteCards();
    EXPECT_EQ(boxTexts(), (QStringList{"确定要删除吗？", "删除失败！"}));
    EXPECT_EQ(boxes.last().title, "错误");
    EXPECT_EQ(listed().size(), 2);

    boxes.clear();
    exec("drop table dolmarvent_kp");
    directory->refreshSowDirectory();
    EXPECT_EQ(boxTexts(), QStringList{"数据库读取失败！"});
    EXPECT_EQ(boxes.last().title, "错误");
    EXPECT_EQ(statusBar->partText(0), "数据库读取失败！");
}

TEST_F(SowDirectoryTest, DeleteSelectedCardsOfTheListMeantWithTheirSlots)
{
    for (const char* n : {"A", "B", "C", "D", "E"})
        addCard(QString::fromUtf8(n), now());
    exec("insert into mumy (管理卡编号, 类型, 位置) select id, '猪瘟', 1 from dolmarvent_kp");
    exec("insert into dolmarvent_sc (母猪卡号, 位置) values ('E', 1)");
    directory->refreshSowDirectory(); // list 1: E D C, list 2: B A

    // Cancel does nothing.
    list1->selectAll();
    answers.push_back(MessageResult::Cancel);
    directory->confirmDeleteCards();
    EXPECT_EQ(listed().size(), 5);

    // Rows selected in both lists: only list 1's go.
    list1->clearSelection();
    list1->selectionModel()->select(list1->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list1->selectionModel()->select(list1->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list2->selectAll();
    directory->confirmDeleteCards();
    EXPECT_EQ(boxes.last().text, "确定要删除吗？");
    EXPECT_EQ(boxes.last().title, "提示");
    EXPECT_EQ(listed(), (QStringList{"D", "B", "A"}));
    EXPECT_EQ(queryValue("select count(*) from mumy"), "3");
    // A deleted card's production sheet stays under its number, for a card entered again with it.
    EXPECT_EQ(queryValue("select count(*) from dolmarvent_sc where 母猪卡号='E'"), "1");
    EXPECT_EQ(statusBar->partText(0), "总共有：3 个卡号");

    // Nothing selected: the refusal comes after the confirmation, then a refresh.
    list1->clearSelection();
    list2->clearSelection();
    boxes.clear();
    directory->confirmDeleteCards();
    EXPECT_EQ(boxTexts(), (QStringList{"确定要删除吗？", "最少要选择1个记录才能删除！"}));
    EXPECT_EQ(listed().size(), 3);
}

// The user chose a card in list 1, then one in list 2: the card chosen last is the one deleted, and
// list 1 no longer shows its old choice.
TEST_F(SowDirectoryTest, ChoosingInOneListDropsTheSelectionOfTheOther)
{
    for (const char* n : {"A", "B", "C"})
        addCard(QString::fromUtf8(n), now());
    directory->refreshSowDirectory(); // list 1: C B, list 2: A
    const auto choose = [](ReportListView* list, int row) {
        emit list->gotFocus(); // a click gives the list the focus before it selects the row
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };

    choose(list1, 0);
    choose(list2, 0);
    EXPECT_TRUE(list1->selectedItems().isEmpty());
    directory->confirmDeleteCards();
    EXPECT_EQ(listed(), (QStringList{"C", "B"}));

    // Now list 1: C, list 2: B.
    choose(list2, 0);
    choose(list1, 0);
    EXPECT_TRUE(list2->selectedItems().isEmpty());
    directory->confirmDeleteCards();
    EXPECT_EQ(listed(), QStringList{"B"});
}

TEST_F(SowDirectoryTest, ModifyOpensTheCardOfTheCurrentRowOfTheListMeant)
{
    for (const char* n : {"A", "B", "C"})
        addCard(QString::fromUtf8(n), now());
    directory->refreshSowDirectory(); // list 1: C B, list 2: A

    // Before either list had the focus list 2 is meant; without a current row nothing opens.
    directory->modifySelectedCard();
    EXPECT_EQ(boxTexts(), QStringList{"未选择记录！"});
    EXPECT_EQ(findWindow<SowCardWindow>(), nullptr);

    list1->setCurrentIndex(list1->model()->index(1, 0));
    emit list1->gotFocus();
    directory->modifySelectedCard();
    auto* card = findWindow<SowCardWindow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(programState().cardEditMode, 1);
    EXPECT_EQ(card->windowTitle(), "修改母猪卡号：B");
    destroyWindow(card);
    processEvents();

    // A double-click on list 2 after working in list 1 opens list 2's card.
    list2->setCurrentIndex(list2->model()->index(0, 0));
    emit list2->gotFocus();
    emit list2->itemDoubleClicked(0);
    card = findWindow<SowCardWindow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), "修改母猪卡号：A");
}

TEST_F(SowDirectoryTest, ProductionSheetOfTheCurrentRow)
{
    addCard("A", now());
    addCard("B'; drop table x", now());
    directory->refreshSowDirectory(); // list 1: the second card, list 2: A
    directory->openProductionSheet();
    EXPECT_EQ(boxTexts(), QStringList{"未选择记录！"});
    EXPECT_EQ(findWindow<ProductionSheetWindow>(), nullptr);

    list1->setCurrentIndex(list1->model()->index(0, 0));
    emit list1->gotFocus();
    programState().cardEditMode = 0;
    directory->openProductionSheet();
    EXPECT_EQ(programState().selectedCardNumber, "B'; drop table x");
    EXPECT_EQ(programState().cardEditMode, 0);
    EXPECT_NE(findWindow<ProductionSheetWindow>(), nullptr);
}

// A query window opens where it hides none of the directory's first rows: beside the main window
// or under it where the screen has room, else over the main window's lower part; never over the clock
// or the other query window.
TEST(QueryWindowPlacement, KeepsTheDirectoryTheClockAndTheOtherQueryInSight)
{
    const QRect mainFrame(0, 0, 1003, 745);
    const QRect clock(703, 722, 300, 20);
    const QSize query(395, 135);
    const QRect maximised(0, 0, 1280, 1000);
    const QRect maximisedClock(980, 976, 300, 20);
    const struct
    {
        const char* what;
        QRect owner, screen, clock;
        QPoint first, second;
    } cases[] = {
        {"beside, level with the lists, one under the other", mainFrame, QRect(0, 0, 1920, 1080), clock,
         QPoint(1010, 60), QPoint(1010, 203)},
        {"under, below list 1, side by side", mainFrame, QRect(0, 0, 1280, 1024), clock, QPoint(80, 752),
         QPoint(483, 752)},
        {"no room outside: low at the right above the clock, then at the left", mainFrame, QRect(0, 0, 1024, 768),
         clock, QPoint(600, 579), QPoint(8, 602)},
        {"maximised", maximised, maximised, maximisedClock, QPoint(877, 833), QPoint(8, 857)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint first = queryWindowPosition(c.owner, c.screen, query, {c.clock});
        const QPoint second = queryWindowPosition(c.owner, c.screen, query, {c.clock, QRect(first, query)});
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        for (const QPoint& at : {first, second}) {
            EXPECT_TRUE(c.screen.contains(QRect(at, query)));
            EXPECT_FALSE(QRect(at, query).intersects(c.clock));
            // The top of the directory (its first rows) stays in sight.
            EXPECT_FALSE(QRect(at, query).intersects(QRect(c.owner.left() + 80, c.owner.top() + 90, 800, 150)));
        }
        EXPECT_FALSE(QRect(first, query).intersects(QRect(second, query)));
    }
}
