#include "GridInput.h"
#include "SowfarmTest.h"
#include "db/Recordset.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "report/PrintSettingsWindow.h"
#include "report/ReportBuilder.h"
#include "report/ReportTable.h"
#include "sales/PigSaleEntryWindow.h"
#include "sales/PigSalesWindow.h"
#include "sales/SaleStore.h"
#include "ui/CheckListBox.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <limits>
#include <sqlcipher/sqlite3.h>

namespace {
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
} // namespace

// The ledger and its entry window over a fresh database, driven as the user drives them.
class PigSalesTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        setNowForTesting(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
    }

    // A sale row as the entry window stores it.
    int addSale(const QDateTime& date, const QString& introducer, double weight = 100, const QString& unit = "斤",
                double balance = 1)
    {
        exec("insert into mucl (日期, 介绍人, 头数, 重量, 单价, 金额, 介绍费, 余额, 备注, 重量单位) "
             "values (?,?,1,?,2,0,0,?,'',?)",
             {toStorageText(date), introducer, weight, balance, unit});
        return queryValue("select max(id) from mucl").toInt();
    }
    int saleCount() { return queryValue("select count(*) from mucl").toInt(); }
    // The columns of one stored sale, joined by "|".
    QString storedSale(int id)
    {
        return queryValue("select 日期 || '|' || 介绍人 || '|' || 头数 || '|' || 重量 || '|' || 单价 || '|' || 金额 || "
                          "'|' || 介绍费 || '|' || 余额 || '|' || 备注 || '|' || 重量单位 from mucl where id=" +
                          toText(id));
    }

    PigSalesWindow* openLedger() { return loadWindow<PigSalesWindow>(WindowMode::Modal); }
    static PigSaleEntryWindow* entryWindow() { return findWindow<PigSaleEntryWindow>(); }
    static QStringList column(PigSalesWindow* w, int c)
    {
        QStringList texts;
        for (int row = 0; row < w->list()->itemCount(); ++row)
            texts.append(w->list()->itemText(row, c));
        return texts;
    }
    static QString status(PigSalesWindow* w) { return w->findChild<StatusBar*>("状态条1")->partText(0); }
    static void selectRows(PigSalesWindow* w, std::initializer_list<int> rows)
    {
        ReportListView* list = w->list();
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void makeCurrent(PigSalesWindow* w, int row)
    {
        w->list()->setCurrentIndex(w->list()->model()->index(row, 0));
    }
    static void chooseMenu(PigSalesWindow* w, const QString& entry)
    {
        for (QAction* a : w->rowMenu()->actions())
            if (a->text() == entry)
                a->trigger();
    }

    template <class T> static T* control(QWidget* window, const QString& name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QLineEdit* edit(QWidget* w, const QString& name) { return control<QLineEdit>(w, name); }
    static QString text(QWidget* w, const QString& name) { return edit(w, name)->text(); }
    static void type(QWidget* w, const QString& name, const QString& typed)
    {
        QLineEdit* box = edit(w, name);
        box->setFocus();
        box->selectAll();
        pressKey(box, Qt::Key_Delete);
        for (const QChar c : typed)
            pressKey(box, Qt::Key_unknown, QString(c));
    }
    static void typeRemarks(QWidget* w, const QString& typed)
    {
        auto* box = control<QPlainTextEdit>(w, "编辑框8");
        box->setFocus();
        box->selectAll();
        pressKey(box, Qt::Key_Delete);
        for (const QChar c : typed)
            pressKey(box, Qt::Key_unknown, QString(c));
    }
    // Steps the unit box one item down or up, as the arrow keys do.
    static void stepUnit(QWidget* w, Qt::Key key) { QTest::keyClick(control<QComboBox>(w, "组合框1"), key); }
    static void click(QPushButton* target) { clickButton(target); }
    static void click(QWidget* w, const QString& name) { click(control<QPushButton>(w, name)); }
};

TEST_F(PigSalesTest, LedgerListsNewestDateFirstWithItsCount)
{
    PigSalesWindow* w = openLedger();
    EXPECT_EQ(w->windowTitle(), "生猪出栏表");
    EXPECT_EQ(w->list()->itemCount(), 0);
    EXPECT_EQ(status(w), "总共有：0 个生猪出栏记录");

    const int march = addSale(day(2026, 3, 1), "甲", 120, "斤");
    const int january = addSale(day(2026, 1, 15), "乙", 50.5, "公斤");
    const int december = addSale(day(2025, 12, 31), "丙");
    const int may = addSale(QDateTime(QDate(2026, 5, 2), QTime(8, 30)), "丁");
    w->reloadPigSales();
    EXPECT_EQ(column(w, 2), (QStringList{"丁", "甲", "乙", "丙"}));
    EXPECT_EQ(column(w, 1), (QStringList{"2026年05月02日", "2026年03月01日", "2026年01月15日", "2025年12月31日"}));
    EXPECT_EQ(column(w, 0), (QStringList{toText(may), toText(march), toText(january), toText(december)}));
    EXPECT_EQ(w->list()->itemText(2, 4), "50.5公斤");
    EXPECT_EQ(w->list()->itemText(2, 5), "2 元/公斤");
    EXPECT_EQ(status(w), "总共有：4 个生猪出栏记录");

    QStringList titles;
    QList<int> widths;
    for (int c = 0; c < w->list()->columnCount(); ++c) {
        titles.append(w->list()->columnTitle(c));
        widths.append(w->list()->columnWidth(c));
    }
    EXPECT_EQ(titles,
              (QStringList{"序号", "日期", "介绍人", "头数", "重量", "单价", "金额", "介绍费", "余额", "备注"}));
    EXPECT_EQ(widths, (QList<int>{0, 100, 100, 100, 100, 100, 100, 100, 100, 120}));
    EXPECT_EQ(w->list()->visualRect(w->list()->model()->index(1, 1)).height(), 22);
    // Whole dates fit their column; the report takes its body size from the list's 9 points.
    EXPECT_LE(QFontMetrics(w->list()->font()).horizontalAdvance(w->list()->itemText(0, 1)) + 8, 100);
    EXPECT_EQ(w->list()->font().pointSize(), 9);

    // A reload sets both words back, whatever a row action left in them.
    programState().saleEditMode = 1;
    programState().selectedRecordId = march;
    w->reloadPigSales();
    EXPECT_EQ(programState().saleEditMode, 0);
    EXPECT_EQ(programState().selectedRecordId, 0);

    // Without its database the ledger keeps what it shows.
    removeDatabase();
    Connection::dropIdleEngineHandles();
    w->reloadPigSales();
    EXPECT_EQ(w->list()->itemCount(), 4);
    EXPECT_EQ(status(w), "总共有：4 个生猪出栏记录");
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PigSalesTest, EntryWorksOutAmountAndBalanceAsTheUserTypes)
{
    PigSalesWindow* ledger = openLedger();
    click(ledger, "按钮1");
    PigSaleEntryWindow* w = entryWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "添加生猪出栏");
    EXPECT_EQ(control<QComboBox>(w, "组合框1")->currentText(), "斤");
    EXPECT_EQ(control<QLabel>(w, "透明标签6")->text(), "元/斤");
    EXPECT_EQ(control<DateBox>(w, "日期框1")->date(), QDate(2026, 3, 20));

    type(w, "编辑框3", "2");
    type(w, "编辑框4", "3.5");
    EXPECT_EQ(text(w, "编辑框5"), "7");
    EXPECT_EQ(text(w, "编辑框7"), "7");
    // A weight corrected after the price works the amount and the balance out again; the unit plays
    // no part.
    type(w, "编辑框3", "10");
    EXPECT_EQ(text(w, "编辑框5"), "35");
    stepUnit(w, Qt::Key_Down);
    EXPECT_EQ(control<QLabel>(w, "透明标签6")->text(), "元/公斤");
    EXPECT_EQ(text(w, "编辑框5"), "35");
    EXPECT_EQ(text(w, "编辑框7"), "35");

    type(w, "编辑框6", "1.5");
    EXPECT_EQ(text(w, "编辑框7"), "33.5");
    // A new amount, by hand or by a new price, carries into the balance.
    type(w, "编辑框5", "100");
    EXPECT_EQ(text(w, "编辑框7"), "98.5");
    type(w, "编辑框4", "4");
    EXPECT_EQ(text(w, "编辑框5"), "40");
    EXPECT_EQ(text(w, "编辑框7"), "38.5");
    type(w, "编辑框6", "0");
    EXPECT_EQ(text(w, "编辑框7"), "40");

    // The number boxes take numbers only.
    type(w, "编辑框2", "1a2");
    EXPECT_EQ(text(w, "编辑框2"), "12");
    // A head count never grows past what the stored integer holds.
    type(w, "编辑框2", "12345678901");
    EXPECT_EQ(text(w, "编辑框2"), "123456789");
    type(w, "编辑框3", "1.2.5x");
    EXPECT_EQ(text(w, "编辑框3"), "1.25");
}

TEST_F(PigSalesTest, AddThenModifyRoundTripsEveryColumn)
{
    PigSalesWindow* ledger = openLedger();
    click(ledger, "按钮1");
    PigSaleEntryWindow* w = entryWindow();
    ASSERT_NE(w, nullptr);
    control<DateBox>(w, "日期框1")->setDate(QDate(2026, 3, 5));
    type(w, "编辑框1", "张三");
    type(w, "编辑框2", "12");
    type(w, "编辑框3", "2");
    stepUnit(w, Qt::Key_Down);
    type(w, "编辑框4", "3.5");
    type(w, "编辑框6", "1.5");
    QTest::keyClicks(control<QPlainTextEdit>(w, "编辑框8"), "first line");
    click(w, "按钮1");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "添加成功!");
    EXPECT_EQ(boxes[0].title, "恭喜");
    processEvents();
    EXPECT_EQ(entryWindow(), nullptr);

    ASSERT_EQ(saleCount(), 1);
    const int id = queryValue("select id from mucl").toInt();
    EXPECT_EQ(storedSale(id), "2026-03-05 00:00:00|张三|12|2.0|3.5|7.0|1.5|5.5|first line|公斤");
    EXPECT_EQ(ledger->list()->itemText(0, 0), toText(id));
    EXPECT_EQ(ledger->list()->itemText(0, 4), "2公斤");
    EXPECT_EQ(status(ledger), "总共有：1 个生猪出栏记录");

    // The sale opens in modify mode with every stored value and its unit.
    makeCurrent(ledger, 0);
    chooseMenu(ledger, "修改");
    EXPECT_EQ(programState().saleEditMode, 1);
    EXPECT_EQ(programState().selectedRecordId, id);
    w = entryWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "修改生猪出栏");
    EXPECT_EQ(control<QPushButton>(w, "按钮1")->text(), "修改");
    EXPECT_EQ(control<DateBox>(w, "日期框1")->date(), QDate(2026, 3, 5));
    EXPECT_EQ(text(w, "编辑框1"), "张三");
    EXPECT_EQ(text(w, "编辑框2"), "12");
    EXPECT_EQ(text(w, "编辑框3"), "2");
    EXPECT_EQ(text(w, "编辑框4"), "3.5");
    EXPECT_EQ(text(w, "编辑框5"), "7");
    EXPECT_EQ(text(w, "编辑框6"), "1.5");
    EXPECT_EQ(text(w, "编辑框7"), "5.5");
    EXPECT_EQ(control<QPlainTextEdit>(w, "编辑框8")->toPlainText(), "first line");
    EXPECT_EQ(control<QComboBox>(w, "组合框1")->currentText(), "公斤");
    EXPECT_EQ(control<QLabel>(w, "透明标签6")->text(), "元/公斤");

    // Back to 斤: both units stay on offer.
    stepUnit(w, Qt::Key_Up);
    EXPECT_EQ(control<QLabel>(w, "透明标签6")->text(), "元/斤");
    type(w, "编辑框1", "李四");
    // A corrected weight is stored with the amount and balance that follow from it.
    type(w, "编辑框3", "4");
    EXPECT_EQ(text(w, "编辑框5"), "14");
    EXPECT_EQ(text(w, "编辑框7"), "12.5");
    boxes.clear();
    click(w, "按钮1");
    EXPECT_EQ(boxTexts(), QStringList{"添加成功!"});
    processEvents();
    EXPECT_EQ(entryWindow(), nullptr);
    EXPECT_EQ(saleCount(), 1);
    EXPECT_EQ(storedSale(id), "2026-03-05 00:00:00|李四|12|4.0|3.5|14.0|1.5|12.5|first line|斤");
    EXPECT_EQ(ledger->list()->itemText(0, 5), "3.5 元/斤");
    EXPECT_EQ(programState().saleEditMode, 0);
    EXPECT_EQ(programState().selectedRecordId, 0);
}

TEST_F(PigSalesTest, LoadShowsTheStoredValuesNotRecomputedOnes)
{
    // Amount and balance as stored, though they no longer follow from weight, price and fee.
    exec("insert into mucl (日期, 介绍人, 头数, 重量, 单价, 金额, 介绍费, 余额, 备注, 重量单位) "
         "values ('2026-02-01 00:00:00', '', 3, 2, 3, 100, 5, 90, 'a\nb', '斤')");
    PigSalesWindow* ledger = openLedger();
    makeCurrent(ledger, 0);
    emit ledger->list()->itemDoubleClicked(0);
    PigSaleEntryWindow* w = entryWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "修改生猪出栏");
    EXPECT_EQ(text(w, "编辑框5"), "100");
    EXPECT_EQ(text(w, "编辑框7"), "90");
    EXPECT_EQ(control<QPlainTextEdit>(w, "编辑框8")->toPlainText(), "a\nb");
    EXPECT_EQ(control<QComboBox>(w, "组合框1")->currentText(), "斤");
    EXPECT_EQ(control<QComboBox>(w, "组合框1")->count(), 2);

    // A unit the box does not offer still shows and is kept by the save.
    destroyWindow(w);
    processEvents();
    exec("update mucl set 重量单位='头'");
    ledger->reloadPigSales();
    makeCurrent(ledger, 0);
    chooseMenu(ledger, "修改");
    w = entryWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QComboBox>(w, "组合框1")->currentText(), "头");
    EXPECT_EQ(control<QLabel>(w, "透明标签6")->text(), "元/头");
    click(w, "按钮1");
    EXPECT_EQ(queryValue("select 重量单位 from mucl"), "头");
}

TEST_F(PigSalesTest, SaveRefusesABalanceNotAboveZero)
{
    openLedger();
    programState().saleEditMode = 0;
    programState().selectedRecordId = 0;
    PigSaleEntryWindow* w = loadWindow<PigSaleEntryWindow>(WindowMode::Modal);
    type(w, "编辑框1", "王五");
    type(w, "编辑框3", "2");
    type(w, "编辑框4", "3");
    // No fee typed: the balance is the amount, until the user empties or changes it.
    EXPECT_EQ(text(w, "编辑框7"), "6");
    const char* balances[] = {"", "0", "-1", "0.0000001"};
    for (const char* balance : balances) {
        type(w, "编辑框7", QString::fromUtf8(balance));
        boxes.clear();
        click(w, "按钮1");
        ASSERT_EQ(boxes.size(), 1) << balance;
        EXPECT_EQ(boxes[0].text, "请填写好后再确定!");
        EXPECT_EQ(boxes[0].title, "错误");
        processEvents();
        EXPECT_EQ(entryWindow(), w);
        EXPECT_EQ(text(w, "编辑框1"), "王五");
        EXPECT_EQ(saleCount(), 0);
    }
    // Any balance above zero goes in as typed, even one that is not amount less fee.
    type(w, "编辑框7", "0.5");
    click(w, "按钮1");
    EXPECT_EQ(boxes.last().text, "添加成功!");
    EXPECT_EQ(queryValue("select 金额 || '|' || 余额 from mucl"), "6.0|0.5");
}

TEST_F(PigSalesTest, ModifyNeedsACurrentRow)
{
    addSale(day(2026, 3, 1), "甲");
    PigSalesWindow* ledger = openLedger();
    chooseMenu(ledger, "修改");
    EXPECT_EQ(boxTexts(), QStringList{"未选择记录！"});
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(entryWindow(), nullptr);
    EXPECT_EQ(programState().saleEditMode, 0);

    // The menu pops up over a row; the double-click opens the sale as "修改" does.
    emit ledger->list()->itemRightClicked(0);
    EXPECT_TRUE(ledger->rowMenu()->isVisible());
    ledger->rowMenu()->hide();
    QStringList entries;
    for (QAction* a : ledger->rowMenu()->actions())
        entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries, (QStringList{"修改", "-", "删除"}));
    makeCurrent(ledger, 0);
    emit ledger->list()->itemDoubleClicked(0);
    ASSERT_NE(entryWindow(), nullptr);
    EXPECT_EQ(text(entryWindow(), "编辑框1"), "甲");
}

TEST_F(PigSalesTest, DeleteRemovesEverySelectedSaleAndCancelNothing)
{
    for (int d = 1; d <= 5; ++d)
        addSale(day(2026, 3, d), toText(d)); // listed 5 4 3 2 1
    PigSalesWindow* ledger = openLedger();

    selectRows(ledger, {0, 2, 3});
    answers.push_back(MessageResult::Cancel);
    chooseMenu(ledger, "删除");
    EXPECT_EQ(boxTexts(), QStringList{"确定要删除吗？"});
    EXPECT_EQ(boxes[0].title, "提示");
    EXPECT_EQ(boxes[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(saleCount(), 5);

    selectRows(ledger, {0, 2, 3});
    chooseMenu(ledger, "删除");
    EXPECT_EQ(column(ledger, 2), (QStringList{"4", "1"}));
    EXPECT_EQ(saleCount(), 2);
    EXPECT_EQ(status(ledger), "总共有：2 个生猪出栏记录");

    // With nothing selected the refusal follows the question, and the list is reloaded.
    boxes.clear();
    ledger->list()->clearSelection();
    addSale(day(2026, 4, 1), "new");
    chooseMenu(ledger, "删除");
    EXPECT_EQ(boxTexts(), (QStringList{"确定要删除吗？", "最少要选择1个记录才能删除！"}));
    EXPECT_EQ(column(ledger, 2), (QStringList{"new", "4", "1"}));
}

TEST_F(PigSalesTest, DeleteOfMoreSalesThanTheEngineTakesTermsInOneCondition)
{
    exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1500) "
         "insert into mucl (日期, 介绍人, 余额, 重量单位) select '2026-01-01 00:00:00', i, 1, '斤' from n");
    addSale(day(2025, 1, 1), "kept");
    PigSalesWindow* ledger = openLedger();
    ASSERT_EQ(ledger->list()->itemCount(), 1501);
    ledger->list()->selectAll();
    ledger->list()->selectionModel()->select(ledger->list()->model()->index(1500, 0),
                                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    ledger->confirmDeletePigSales();
    EXPECT_EQ(saleCount(), 1);
    EXPECT_EQ(column(ledger, 2), QStringList{"kept"});
}

TEST_F(PigSalesTest, StoreFailureIsReportedAndTheEntryKept)
{
    exec("create trigger refuse before insert on mucl begin select raise(abort, 'disk full'); end");
    PigSalesWindow* ledger = openLedger();
    click(ledger, "按钮1");
    PigSaleEntryWindow* w = entryWindow();
    ASSERT_NE(w, nullptr);
    type(w, "编辑框1", "赵六");
    type(w, "编辑框7", "9");
    click(w, "按钮1");
    EXPECT_EQ(boxTexts(), QStringList{"保存生猪出栏记录出错！本记录没有保存，请重试或联系管理员：岑逸舟。"});
    EXPECT_EQ(boxes[0].title, "错误");
    processEvents();
    EXPECT_EQ(entryWindow(), w);
    EXPECT_EQ(text(w, "编辑框1"), "赵六");
    EXPECT_EQ(saleCount(), 0);

    exec("drop trigger refuse");
    click(w, "按钮1");
    EXPECT_EQ(boxes.last().text, "添加成功!");
    EXPECT_EQ(saleCount(), 1);
    EXPECT_EQ(ledger->list()->itemCount(), 1);
    processEvents();

    // A sale deleted while it is open is not stored again, nor reported as saved.
    boxes.clear();
    makeCurrent(ledger, 0);
    chooseMenu(ledger, "修改");
    w = entryWindow();
    ASSERT_NE(w, nullptr);
    exec("delete from mucl");
    click(w, "按钮1");
    EXPECT_EQ(boxTexts(), QStringList{"保存生猪出栏记录出错！本记录没有保存，请重试或联系管理员：岑逸舟。"});
    EXPECT_EQ(saleCount(), 0);
    processEvents();
    EXPECT_EQ(entryWindow(), w);
}

// A delete that could not be stored says so and deletes nothing; a ledger that cannot be read is
// not shown as an empty one.
TEST_F(PigSalesTest, FailedDeleteAndUnreadableLedgerAreReported)
{
    exec("insert into mucl (日期, 头数) values ('2026-03-01 00:00:00', 1)");
    exec("insert into mucl (日期, 头数) values ('2026-03-02 00:00:00', 2)");
    PigSalesWindow* ledger = openLedger();
    exec("create trigger refuse before delete on mucl when old.头数=1 begin select raise(abort, 'disk full'); end");
    ledger->list()->selectAll();
    ledger->confirmDeletePigSales();
    EXPECT_EQ(boxTexts(), (QStringList{"确定要删除吗？", "删除失败！"}));
    EXPECT_EQ(boxes.last().title, "错误");
    EXPECT_EQ(saleCount(), 2);

    boxes.clear();
    exec("drop table mucl");
    ledger->reloadPigSales();
    EXPECT_EQ(boxTexts(), QStringList{"数据库读取失败！"});
    EXPECT_EQ(status(ledger), "数据库读取失败！");
}

// A sale whose row cannot be read never opens as an empty sale with today's date and zeros, which a
// save would then store over it.
TEST_F(PigSalesTest, SaleThatCannotBeReadOpensNoWindow)
{
    addSale(day(2026, 3, 1), "张三");
    PigSalesWindow* ledger = openLedger();
    makeCurrent(ledger, 0);
    for (const char* change : {"delete from mucl", "drop table mucl"}) {
        SCOPED_TRACE(change);
        boxes.clear();
        exec(QString::fromUtf8(change));
        chooseMenu(ledger, "修改");
        EXPECT_EQ(boxTexts(), QStringList{"数据库读取失败！"});
        EXPECT_EQ(boxes.value(0).title, "错误");
        processEvents();
        EXPECT_EQ(entryWindow(), nullptr);
    }
}

// Nor when the database does not open: the user is told, and no entry window is left to save.
TEST_F(PigSalesTest, SaleOpenedWithoutTheDatabaseOpensNoWindow)
{
    addSale(day(2026, 3, 1), "张三");
    PigSalesWindow* ledger = openLedger();
    makeCurrent(ledger, 0);
    const QString moved = databaseFilePath() + ".away";
    ASSERT_TRUE(QFile::rename(databaseFilePath(), moved));
    chooseMenu(ledger, "修改");
    EXPECT_EQ(boxTexts(), QStringList{"数据库打开失败！"});
    EXPECT_EQ(boxes.value(0).title, "错误");
    processEvents();
    EXPECT_EQ(entryWindow(), nullptr);
    ASSERT_TRUE(QFile::rename(moved, databaseFilePath()));
    EXPECT_EQ(queryValue("select 介绍人 from mucl"), "张三");
}

TEST_F(PigSalesTest, SaveWithoutTheDatabaseDoesNothing)
{
    openLedger();
    programState().saleEditMode = 0;
    programState().selectedRecordId = 0;
    PigSaleEntryWindow* w = loadWindow<PigSaleEntryWindow>(WindowMode::Modal);
    type(w, "编辑框7", "9");
    removeDatabase();
    Connection::dropIdleEngineHandles();
    click(w, "按钮1");
    EXPECT_TRUE(boxes.isEmpty());
    processEvents();
    EXPECT_EQ(entryWindow(), w);
}

TEST_F(PigSalesTest, PrintHandsTheListOver)
{
    PigSalesWindow* ledger = openLedger();
    click(ledger, "按钮2");
    EXPECT_EQ(programState().printSourceList.window, ledger);
    EXPECT_EQ(programState().printSourceList.list, ledger->list());
    EXPECT_EQ(ledger->list()->objectName(), "超级列表框1");
    // The print settings open on the ledger's columns, the hidden id column among them.
    auto* settingsWindow = findWindow<PrintSettingsWindow>();
    ASSERT_NE(settingsWindow, nullptr);
    EXPECT_TRUE(settingsWindow->isVisible());
    ASSERT_EQ(settingsWindow->columnList()->itemCount(), ledger->list()->columnCount());
    EXPECT_EQ(settingsWindow->columnList()->itemText(0), ledger->list()->columnTitle(0));
}

// A weight stored as infinity (an older file, another program) shows and prints as the no-number mark,
// and the report's total of its column is the mark rather than the other rows' sum.
TEST_F(PigSalesTest, AStoredInfiniteWeightMakesItsReportTotalTheMark)
{
    addSale(day(2026, 3, 1), "甲", 120);
    const int infinite = addSale(day(2026, 3, 2), "乙", std::numeric_limits<double>::infinity());
    addSale(day(2026, 3, 3), "丙", 80);
    ASSERT_EQ(queryValue("select 重量 > 1e308 from mucl where id=" + toText(infinite)).toInt(), 1);
    PigSalesWindow* ledger = openLedger();
    ReportRequest r;
    r.columns = {1, 3, 4};
    r.customColumns = {{"双倍重量", "[重量]*2"}};
    r.totals = {TotalsMode::ColumnSums, {"头数", "重量", "双倍重量"}};
    ReportTable table;
    ASSERT_TRUE(fillReportTable(table, ReportTable::builtInTemplate(), r, ListReportSource(*ledger->list())));
    // Frame, 日期, 头数, 重量, 双倍重量, frame; the newest sale first.
    QStringList weights, doubled, totals;
    for (int c = 2; c <= 5; ++c)
        totals.append(table.cellText(8, c));
    for (int row = 5; row <= 7; ++row) {
        weights.append(table.cellText(row, 4));
        doubled.append(table.cellText(row, 5));
    }
    EXPECT_EQ(weights, (QStringList{"80斤", "错误斤", "120斤"}));
    EXPECT_EQ(doubled, (QStringList{"160", "错误", "240"}));
    EXPECT_EQ(totals, (QStringList{"统 计", "3", "错误", "错误"}));
}

// Reading a ledger of a million sales takes seconds: the open and every reload (after an add, a modify
// or a delete) read under the wait cursor, and the cursor is back once the list shows.
TEST_F(PigSalesTest, ReadingTheLedgerShowsTheWaitCursor)
{
    addSale(day(2026, 3, 1), "甲");
    addSale(day(2026, 3, 2), "乙");
    // The cursor when the last read told how far it had come: the ledger's read comes last.
    int reports = 0;
    int cursorAtLastReport = -1;
    ReadProgress watch([&](qint64) {
        ++reports;
        const QCursor* cursor = QApplication::overrideCursor();
        cursorAtLastReport = cursor ? cursor->shape() : -1;
    });
    const auto readUnderWaitCursor = [&](const char* what) {
        EXPECT_GT(reports, 0) << what;
        EXPECT_EQ(cursorAtLastReport, Qt::WaitCursor) << what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << what;
        reports = 0;
        cursorAtLastReport = -1;
    };

    PigSalesWindow* ledger = openLedger();
    readUnderWaitCursor("open");
    EXPECT_EQ(ledger->list()->itemCount(), 2);

    click(ledger, "按钮1");
    ASSERT_NE(entryWindow(), nullptr);
    type(entryWindow(), "编辑框3", "2");
    type(entryWindow(), "编辑框4", "3");
    click(entryWindow(), "按钮1");
    readUnderWaitCursor("add");
    EXPECT_EQ(ledger->list()->itemCount(), 3);
    processEvents();

    makeCurrent(ledger, 0);
    chooseMenu(ledger, "修改");
    ASSERT_NE(entryWindow(), nullptr);
    type(entryWindow(), "编辑框1", "丙");
    click(entryWindow(), "按钮1");
    readUnderWaitCursor("modify");
    EXPECT_EQ(ledger->list()->itemText(0, 2), "丙");
    processEvents();

    selectRows(ledger, {0});
    chooseMenu(ledger, "删除");
    readUnderWaitCursor("delete");
    EXPECT_EQ(ledger->list()->itemCount(), 2);
    EXPECT_EQ(boxTexts(), (QStringList{"添加成功!", "添加成功!", "确定要删除吗？"}));
}

// The engine's connection outlives the ledger and serves the herd's windows too: closing the ledger gives
// back the ledger's own rows and leaves the engine's cached pages, which the next directory read uses.
TEST_F(PigSalesTest, ClosingTheLedgerLeavesTheEnginePagesTheHerdReadsFrom)
{
    exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
         "insert into mucl (日期, 介绍人, 头数, 备注) select '2026-03-01 00:00:00', 'introducer ' || i, i, "
         "printf('%.200c', 'x') from n");
    Connection herd;
    ASSERT_TRUE(herd.openHerdDatabase());
    const auto cachedBytes = [&] {
        int used = 0, highest = 0;
        sqlite3_db_status(herd.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        return used;
    };
    PigSalesWindow* ledger = openLedger();
    ASSERT_EQ(ledger->list()->itemCount(), 3000);
    const int read = cachedBytes();
    EXPECT_GT(read, 500000);
    destroyWindow(ledger);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(findWindow<PigSalesWindow>(), nullptr);
    EXPECT_EQ(cachedBytes(), read);
}

// Two copies of the program edit one sale: another copy saves through its own connection while the
// entry window here is open. Each save writes only the fields its window changed, so changes to
// different fields are both kept; a change to a field the other copy changed since this window read
// it is refused, and the window keeps what was typed.
TEST_F(PigSalesTest, TwoCopiesEditingOneSaleKeepEachOthersChanges)
{
    const int id = addSale(day(2026, 3, 1), "甲");
    exec("update mucl set 备注='原备注' where id=?", {id});
    openLedger();
    const auto otherCopySetsIntroducer = [&](const QString& introducer) {
        SaleStore store(db());
        const std::optional<PigSale> read = store.loadSale(id);
        ASSERT_TRUE(read);
        PigSale edited = *read;
        edited.introducer = introducer;
        ASSERT_TRUE(store.changeSale(id, read, edited, SaleField::Introducer));
    };

    // Different fields: both kept.
    PigSaleEntryWindow* w = openSaleForModification(id);
    otherCopySetsIntroducer("乙");
    typeRemarks(w, "新备注");
    click(w, "按钮1");
    EXPECT_EQ(boxTexts(), QStringList{"添加成功!"});
    EXPECT_EQ(storedSale(id), "2026-03-01 00:00:00|乙|1|100.0|2.0|0.0|0.0|1.0|新备注|斤");
    processEvents();

    // The same field: the other copy's change is kept, this save refused with the window as typed.
    boxes.clear();
    w = openSaleForModification(id);
    otherCopySetsIntroducer("丙");
    type(w, "编辑框1", "丁");
    typeRemarks(w, "丁的备注");
    click(w, "按钮1");
    EXPECT_EQ(boxTexts(), QStringList{"该记录已被另一个窗口修改，请关闭后重新打开。"});
    EXPECT_EQ(boxes.last().title, "错误");
    EXPECT_EQ(storedSale(id), "2026-03-01 00:00:00|丙|1|100.0|2.0|0.0|0.0|1.0|新备注|斤");
    processEvents();
    EXPECT_EQ(entryWindow(), w);
    EXPECT_EQ(text(w, "编辑框1"), "丁");
    EXPECT_EQ(control<QPlainTextEdit>(w, "编辑框8")->toPlainText(), "丁的备注");

    // A change is saved only over a sale this window read.
    EXPECT_EQ(SaleStore(db()).changeSale(id, std::nullopt, PigSale(), allSaleFields).reason(), SaveRefusal::NotRead);
    EXPECT_EQ(storedSale(id), "2026-03-01 00:00:00|丙|1|100.0|2.0|0.0|0.0|1.0|新备注|斤");
}

// Which changes of another copy refuse a save: those to a field this window changed, counting the
// amount and balance that a new weight, price or fee works out again.
TEST_F(PigSalesTest, SaveIsRefusedOnlyForFieldsItChangesThatChangedElsewhere)
{
    const struct
    {
        const char* name;
        const char* box; // the box this window types into
        const char* typed;
        const char* elsewhere; // what another copy stored meanwhile
        bool refused;
        const char* stored; // 介绍人|重量|金额|余额|备注 afterwards
    } cases[] = {
        {"another field", "编辑框1", "乙", "备注='别处'", false, "乙|100.0|200.0|190.0|别处"},
        {"the same field", "编辑框1", "乙", "介绍人='别处'", true, "别处|100.0|200.0|190.0|"},
        {"the weight, whose amount was changed", "编辑框3", "50", "金额=300", true, "甲|100.0|300.0|190.0|"},
        {"the weight, whose balance was changed", "编辑框3", "50", "余额=150", true, "甲|100.0|200.0|150.0|"},
        {"the fee, whose balance was changed", "编辑框6", "20", "余额=150", true, "甲|100.0|200.0|150.0|"},
        {"the weight, while the introducer was changed", "编辑框3", "50", "介绍人='别处'", false,
         "别处|50.0|100.0|90.0|"},
        {"nothing, while everything was changed", nullptr, nullptr,
         "介绍人='别处', 重量=1, 金额=2, 余额=3, 备注='别处'", false, "别处|1.0|2.0|3.0|别处"},
    };
    openLedger();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from mucl");
        exec("insert into mucl (日期, 介绍人, 头数, 重量, 单价, 金额, 介绍费, 余额, 备注, 重量单位) "
             "values ('2026-03-01 00:00:00', '甲', 1, 100, 2, 200, 10, 190, '', '斤')");
        const int id = queryValue("select id from mucl").toInt();
        boxes.clear();
        PigSaleEntryWindow* w = openSaleForModification(id);
        if (c.box)
            type(w, c.box, c.typed);
        exec(QString("update mucl set ") + c.elsewhere);
        click(w, "按钮1");
        EXPECT_EQ(boxTexts(), QStringList{c.refused ? "该记录已被另一个窗口修改，请关闭后重新打开。" : "添加成功!"});
        EXPECT_EQ(queryValue("select 介绍人 || '|' || 重量 || '|' || 金额 || '|' || 余额 || '|' || 备注 from mucl"),
                  c.stored);
        processEvents();
        EXPECT_EQ(entryWindow(), c.refused ? w : nullptr);
        if (c.refused) {
            EXPECT_EQ(text(w, c.box), c.typed);
            destroyWindow(w);
            processEvents();
        }
    }
}

// Only a finite number within its column's range is stored: anything else in a number box is
// refused with a message that names the box, and the window keeps what was typed. A paste or the
// program may put a text into a box that typing could not.
TEST_F(PigSalesTest, NumberBoxesStoreOnlyNumbersTheirColumnHolds)
{
    openLedger();
    programState().saleEditMode = 0;
    programState().selectedRecordId = 0;
    PigSaleEntryWindow* w = loadWindow<PigSaleEntryWindow>(WindowMode::Modal);
    const QString nines400(400, QLatin1Char('9'));
    const struct
    {
        const char* box;
        const char* caption;
    } boxesOfTheSale[] = {{"编辑框2", "头数"}, {"编辑框3", "重量"},   {"编辑框4", "单价"},
                          {"编辑框5", "金额"}, {"编辑框6", "介绍费"}, {"编辑框7", "余额"}};
    const struct
    {
        QString text;
        const char* says;
    } badTexts[] = {
        {nines400, "“%1”超出范围。"}, {"3000000000000000", "“%1”超出范围。"}, {"错误", "“%1”必须是一个数字。"}};
    for (const auto& b : boxesOfTheSale) {
        for (const auto& [bad, says] : badTexts) {
            SCOPED_TRACE(std::string(b.caption) + " " + bad.left(20).toStdString());
            // The other boxes hold a sale that would be stored.
            for (const char* other : {"编辑框2", "编辑框3", "编辑框4", "编辑框5", "编辑框6", "编辑框7"})
                edit(w, other)->setText("1");
            edit(w, b.box)->setText(bad);
            boxes.clear();
            click(w, "按钮1");
            EXPECT_EQ(boxTexts(), QStringList{QString(says).arg(b.caption)});
            EXPECT_EQ(boxes.value(0).title, "错误");
            EXPECT_EQ(text(w, b.box), bad);
            EXPECT_EQ(w->focusWidget(), edit(w, b.box));
            processEvents();
            EXPECT_EQ(entryWindow(), w);
            EXPECT_EQ(saleCount(), 0);
        }
    }

    // Typing stops at fifteen digits on either side of the point.
    type(w, "编辑框3", nines400);
    EXPECT_EQ(text(w, "编辑框3"), QString(15, QLatin1Char('9')));
    type(w, "编辑框3", "1." + nines400);
    EXPECT_EQ(text(w, "编辑框3"), "1." + QString(15, QLatin1Char('9')));
    // Two long numbers typed give an amount beyond the range: refused by the amount's name.
    type(w, "编辑框3", "999999999");
    type(w, "编辑框4", "99999999");
    EXPECT_EQ(text(w, "编辑框5"), "99999998900000000");
    boxes.clear();
    click(w, "按钮1");
    EXPECT_EQ(boxTexts(), QStringList{"“金额”超出范围。"});
    EXPECT_EQ(saleCount(), 0);

    // The largest numbers the boxes take are stored as typed.
    type(w, "编辑框2", "999999999");
    type(w, "编辑框3", "99999999");
    type(w, "编辑框4", "9999999");
    type(w, "编辑框7", "999999999999999");
    boxes.clear();
    click(w, "按钮1");
    EXPECT_EQ(boxTexts(), QStringList{"添加成功!"});
    EXPECT_EQ(queryValue("select 头数 || '|' || 重量 || '|' || 金额 || '|' || 余额 from mucl"),
              "999999999|99999999.0|999999890000001.0|999999999999999.0");
}
