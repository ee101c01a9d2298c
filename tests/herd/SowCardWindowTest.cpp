#include "herd/SowCardWindow.h"
#include "GridInput.h"
#include "SowfarmTest.h"
#include "herd/SowDirectory.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "ui/AdvancedGrid.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <functional>
#include <memory>
#include <sqlcipher/sqlite3.h>

// Readable sheets in failure messages: the slots that hold something.
void PrintTo(const VaccinationSheet& sheet, std::ostream* os)
{
    for (int v = 0; v < vaccineCount; ++v) {
        for (int s = 0; s < slotsPerVaccine; ++s) {
            const SlotTexts& slot = sheet.slot(v, s);
            if (slot != SlotTexts{})
                *os << vaccines()[v].name.toStdString() << " " << slotCells()[s].position << ": \""
                    << slot.date.toStdString() << "\" \"" << slot.dose.toStdString() << "\"; ";
        }
    }
}

namespace {
const QDate today(2026, 3, 5);

// A card row as it is stored; dates in the storage form, "" for none.
struct StoredCard
{
    QString number = {};
    QString breed = {};
    int parity = 0;
    std::array<QString, 3> boars = {};
    std::array<QString, 3> matingDates = {};
    QString farrowingDate = {};
    QString farrowed = {};
    QString weaningDate = {};
    QString weaned = {};
};
// The main window's directory, as the card save refreshes it.
struct DirectoryHost
{
    DirectoryHost()
    {
        for (int i = 0; i < 5; ++i)
            viewEntries.append(new QAction(&host));
        directory = std::make_unique<SowDirectory>(list1, list2, new StatusBar({693, 300}, &host), viewEntries);
    }
    // The card numbers listed, list 1 first.
    QStringList listed() const
    {
        QStringList numbers;
        for (ReportListView* list : {list1, list2}) {
            for (int row = 0; row < list->itemCount(); ++row)
                numbers.append(list->itemText(row, 2));
        }
        return numbers;
    }

    QWidget host;
    QList<QAction*> viewEntries;
    ReportListView* list1 = new ReportListView(&host);
    ReportListView* list2 = new ReportListView(&host);
    std::unique_ptr<SowDirectory> directory;
};
} // namespace

class SowCardWindowTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        setNowForTesting(QDateTime(today, QTime(10, 0)));
    }

    SowCardWindow* openNewCard()
    {
        programState().cardEditMode = 0;
        return loadWindow<SowCardWindow>(WindowMode::Modal);
    }
    SowCardWindow* openStoredCard(int id) { return openCardForModification(id); }
    static bool cardWindowOpen() { return findWindow<SowCardWindow>() != nullptr; }

    template <class T> static T* control(QWidget* window, const QString& name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QLineEdit* edit(QWidget* w, const QString& name) { return control<QLineEdit>(w, name); }
    static DateBox* dateBox(QWidget* w, int n) { return control<DateBox>(w, "日期框" + toText(n)); }
    static QPushButton* button(QWidget* w, const QString& name) { return control<QPushButton>(w, name); }
    static AdvancedGrid* grid(QWidget* w, int n) { return control<AdvancedGrid>(w, "高级表格" + toText(n)); }
    static QTabWidget* tabs(QWidget* w) { return control<QTabWidget>(w, "高级选择夹1"); }

    // The user's hand: typing replaces what a box holds; a date is picked in an enabled box.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        pressKey(box, Qt::Key_Delete);
        for (const QChar c : text)
            pressKey(box, Qt::Key_unknown, QString(c));
    }
    static void type(QWidget* w, const QString& name, const QString& text) { typeInto(edit(w, name), text); }
    static void chooseDate(DateBox* box, const QDate& date)
    {
        ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        box->setDate(date);
    }
    static void click(QWidget* w, const QString& name) { clickButton(button(w, name)); }
    // Page 1 to 6 is a vaccine's grid; the grid's cells are typed or picked on its own page.
    static void enterSlot(QWidget* w, int page, int row, int dateColumn, const QDate& date, const QString& dose)
    {
        tabs(w)->setCurrentIndex(page);
        AdvancedGrid& g = *grid(w, page);
        if (date.isValid())
            chooseGridDate(g, row, dateColumn, date);
        if (!dose.isEmpty())
            typeIntoGridCell(g, row, dateColumn + 1, dose);
        tabs(w)->setCurrentIndex(0);
    }
    static VaccinationSheet sheetOf(QWidget* w)
    {
        VaccinationSheet::Grids grids;
        for (int v = 0; v < vaccineCount; ++v)
            grids[v] = grid(w, v + 1);
        return VaccinationSheet::readFrom(grids);
    }

    int storeCard(const StoredCard& c)
    {
        queryValue(
            "insert into dolmarvent_kp (品种, 母猪卡号, 胎次, 配种公猪1, 配种日期1, 配种公猪2, 配种日期2, 配种公猪3, "
            "配种日期3, 分娩日期, 是否分娩, 断奶日期, 是否断奶) values (?, ?, ?, ?, nullif(?, ''), ?, "
            "nullif(?, ''), ?, nullif(?, ''), nullif(?, ''), ?, nullif(?, ''), ?)",
            {c.breed, c.number, c.parity, c.boars[0], c.matingDates[0], c.boars[1], c.matingDates[1], c.boars[2],
             c.matingDates[2], c.farrowingDate, c.farrowed, c.weaningDate, c.weaned});
        return queryValue("select max(id) from dolmarvent_kp").toInt();
    }
    void storeSlot(int cardId, const QString& type, int position, const QString& date, const QString& dose)
    {
        queryValue("insert into mumy (管理卡编号, 类型, 位置, 免疫时间, 免疫剂量) values (?, ?, ?, nullif(?, ''), ?)",
                   {cardId, type, position, date, dose});
    }
    // A column of a card row, "null" for no value.
    QString cardColumn(int id, const QString& column)
    {
        return queryValue("select ifnull(" + column + ", 'null') from dolmarvent_kp where id=?", {id});
    }
    int cardCount() { return queryValue("select count(*) from dolmarvent_kp").toInt(); }
    int cardId(const QString& number)
    {
        return queryValue("select id from dolmarvent_kp where 母猪卡号=?", {number}).toInt();
    }
    // The card's slot rows in the order stored: "type,position,date,dose".
    QStringList slotRows(int cardId)
    {
        const QString rows = queryValue("select group_concat(r, ';') from (select 类型 || ',' || 位置 || ',' || "
                                        "ifnull(免疫时间, 'null') || ',' || 免疫剂量 as r from mumy where 管理卡编号=? "
                                        "order by rowid)",
                                        {cardId});
        return rows.isEmpty() ? QStringList() : rows.split(';');
    }
    void sql(const char* statement)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db().handle(), statement, nullptr, nullptr, &error), SQLITE_OK) << error;
    }
};

TEST_F(SowCardWindowTest, ALongCompanyNameShowsWholeInTheTitle)
{
    programState().companyName = "河南省牧原食品股份有限公司第三分场";
    SowCardWindow* w = openNewCard();
    const QLabel* title = control<QLabel>(w, "透明标签1");
    EXPECT_EQ(title->text(), "河南省牧原食品股份有限公司第三分场母猪管理卡");
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_GE(title->x(), 0);
    EXPECT_LE(title->geometry().right(), w->width());
}

TEST_F(SowCardWindowTest, NewCardFormAsDesigned)
{
    SowCardWindow* w = openNewCard();
    EXPECT_EQ(w->windowTitle(), "添加【母猪管理卡】");
    EXPECT_EQ(w->size(), QSize(600, 485));
    EXPECT_EQ(control<QLabel>(w, "透明标签1")->text(), "母猪管理卡");
    EXPECT_EQ(button(w, "按钮3")->text(), "确定添加");
    EXPECT_TRUE(button(w, "按钮1")->isHidden());
    EXPECT_EQ(button(w, "按钮1")->text(), "打印");
    EXPECT_TRUE(grid(w, 7)->isHidden());
    EXPECT_NE(w->findChild<QObject*>("打印机1"), nullptr);
    EXPECT_EQ(edit(w, "编辑框2")->parentWidget()->objectName(), "画板1");
    for (const char* name : {"编辑框1", "编辑框2", "编辑框3"}) {
        EXPECT_TRUE(edit(w, name)->text().isEmpty());
        EXPECT_TRUE(edit(w, name)->isEnabled());
    }
    for (int n = 1; n <= 5; ++n) {
        EXPECT_FALSE(dateBox(w, n)->isEnabled()) << n;
        EXPECT_EQ(dateBox(w, n)->date(), today) << n;
    }
    for (const char* name : {"编辑框4", "编辑框5", "编辑框6"})
        EXPECT_FALSE(edit(w, name)->isEnabled());
    for (const char* name : {"按钮2", "按钮4", "按钮7", "按钮5", "按钮6"}) {
        EXPECT_EQ(button(w, name)->text(), "√");
        EXPECT_TRUE(button(w, name)->isEnabled());
    }

    QTabWidget* tabControl = tabs(w);
    const QStringList captions{"配种、分娩日期、断奶日期", "猪瘟", "伪狂犬", "蓝儿", "乙脑", "细小病毒", "口蹄疫"};
    ASSERT_EQ(tabControl->count(), 7);
    EXPECT_EQ(tabControl->currentIndex(), 0);
    for (int page = 0; page < 7; ++page) {
        EXPECT_EQ(tabControl->tabText(page), captions[page]);
        EXPECT_EQ(tabControl->tabToolTip(page), page == 0 ? captions[0] : "免疫接种：" + captions[page]);
    }
    EXPECT_EQ(control<QLabel>(w, "透明标签14")->text(), "（断奶后免疫，注释：返情二次以上应补免）");
    EXPECT_EQ(control<QLabel>(w, "透明标签17")->text(), "（每年二次，三月份、九月份空怀——怀孕80天内一刀切）");
    EXPECT_EQ(control<QLabel>(w, "透明标签19")->text(), "（每年三次，生产群一刀切）");

    // Page controls stand where the design puts them in the tab control.
    auto inTabs = [&](QWidget* c) { return QRect(c->mapTo(tabControl, QPoint(0, 0)), c->size()); };
    EXPECT_EQ(inTabs(dateBox(w, 1)), QRect(112, 45, 155, 24));
    EXPECT_EQ(inTabs(button(w, "按钮7")), QRect(272, 103, 24, 24));
    EXPECT_EQ(inTabs(dateBox(w, 5)), QRect(107, 200, 155, 24));
    EXPECT_EQ(inTabs(edit(w, "编辑框6")), QRect(379, 106, 160, 24));
    tabControl->setCurrentIndex(4);
    EXPECT_EQ(inTabs(control<QLabel>(w, "透明标签17")), QRect(11, 30, 312, 24));
    EXPECT_EQ(inTabs(grid(w, 4)), QRect(15, 64, 528, 166));

    for (int n = 1; n <= 6; ++n) {
        AdvancedGrid* g = grid(w, n);
        ASSERT_EQ(g->rowCount(), 9);
        ASSERT_EQ(g->columnCount(), 5);
        const QStringList headers{"免疫时间", "免疫剂量", "", "免疫时间", "免疫剂量"};
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(g->gridCell(0, c), headers[c]);
        EXPECT_EQ(g->columnWidth(2), 2);
        EXPECT_EQ(g->columnWidth(1), 126);
        EXPECT_EQ(g->columnFormat(0), 3);
        EXPECT_EQ(g->columnFormat(3), 3);
        EXPECT_EQ(g->columnFormat(1), 0);
    }
    EXPECT_EQ(sheetOf(w), VaccinationSheet{});

    programState().companyName = "岑家猪场";
    EXPECT_EQ(control<QLabel>(openNewCard(), "透明标签1")->text(), "岑家猪场母猪管理卡");
}

TEST_F(SowCardWindowTest, TogglesSwitchDatesOnAndOff)
{
    SowCardWindow* w = openNewCard();
    click(w, "按钮2");
    EXPECT_TRUE(dateBox(w, 1)->isEnabled());
    EXPECT_TRUE(edit(w, "编辑框4")->isEnabled());
    EXPECT_EQ(button(w, "按钮2")->text(), "×");
    type(w, "编辑框4", "公-12");
    chooseDate(dateBox(w, 1), QDate(2026, 2, 14));

    // Off empties the boar number and keeps the date; on again shows that date with no boar.
    click(w, "按钮2");
    EXPECT_FALSE(dateBox(w, 1)->isEnabled());
    EXPECT_FALSE(edit(w, "编辑框4")->isEnabled());
    EXPECT_EQ(edit(w, "编辑框4")->text(), "");
    EXPECT_EQ(button(w, "按钮2")->text(), "√");
    click(w, "按钮2");
    EXPECT_EQ(dateBox(w, 1)->date(), QDate(2026, 2, 14));
    EXPECT_EQ(edit(w, "编辑框4")->text(), "");
    // The other matings are untouched.
    EXPECT_FALSE(dateBox(w, 2)->isEnabled());
    EXPECT_EQ(button(w, "按钮4")->text(), "√");

    click(w, "按钮6");
    EXPECT_TRUE(dateBox(w, 5)->isEnabled());
    EXPECT_EQ(button(w, "按钮6")->text(), "×");
    EXPECT_EQ(dateBox(w, 5)->date(), today); // weaning computes nothing
    click(w, "按钮6");
    EXPECT_FALSE(dateBox(w, 5)->isEnabled());
    EXPECT_EQ(button(w, "按钮6")->text(), "√");
}

TEST_F(SowCardWindowTest, FarrowingDateFollowsTheGestationRule)
{
    SowCardWindow* w = openNewCard();
    DateBox* farrowing = dateBox(w, 4);
    click(w, "按钮2");
    click(w, "按钮4");

    // Every change of a mating date, with farrowing off as well.
    const struct
    {
        int mating;
        QDate date;
        QDate farrowing;
    } changes[] = {
        {1, QDate(2026, 3, 1), QDate(2026, 6, 23)},
        {2, QDate(2024, 1, 1), QDate(2024, 4, 24)},
        {2, QDate(2025, 1, 1), QDate(2025, 4, 25)},
        {1, QDate(2025, 12, 10), QDate(2026, 4, 3)},
    };
    for (const auto& c : changes) {
        chooseDate(dateBox(w, c.mating), c.date);
        EXPECT_EQ(farrowing->date(), c.farrowing) << c.date.toString(Qt::ISODate).toStdString();
    }
    EXPECT_FALSE(farrowing->isEnabled());

    // Switching farrowing on takes the first mating that is on, not the one changed last.
    click(w, "按钮5");
    EXPECT_TRUE(farrowing->isEnabled());
    EXPECT_EQ(button(w, "按钮5")->text(), "×");
    EXPECT_EQ(farrowing->date(), QDate(2026, 4, 3));
    // A mating date changed later replaces a farrowing date that is on.
    chooseDate(dateBox(w, 2), QDate(2026, 3, 1));
    EXPECT_EQ(farrowing->date(), QDate(2026, 6, 23));

    // Switching off works the date out again before it disables the box.
    chooseDate(farrowing, QDate(2026, 7, 1));
    click(w, "按钮2");
    click(w, "按钮5");
    EXPECT_FALSE(farrowing->isEnabled());
    EXPECT_EQ(button(w, "按钮5")->text(), "√");
    EXPECT_EQ(farrowing->date(), QDate(2026, 6, 23)); // from mating 2, now the first that is on

    // With no mating on the farrowing box keeps its date.
    click(w, "按钮4");
    click(w, "按钮5");
    chooseDate(farrowing, QDate(2026, 8, 8));
    click(w, "按钮5");
    click(w, "按钮5");
    EXPECT_EQ(farrowing->date(), QDate(2026, 8, 8));
}

TEST_F(SowCardWindowTest, LoadsAStoredCard)
{
    const int id = storeCard({.number = "A-001",
                              .breed = "长白",
                              .parity = 3,
                              .boars = {"G1", "", "G3"},
                              .matingDates = {"2026-01-10 00:00:00", "2026-01-20 00:00:00", "2026-02-01 00:00:00"},
                              .farrowingDate = "2026-05-20 00:00:00",
                              .farrowed = "yes",
                              .weaningDate = "2026-06-15 00:00:00",
                              .weaned = "yes"});
    storeSlot(id, "猪瘟", 10, "2026-03-05 00:00:00", "2ml");
    storeSlot(id, "蓝儿", 1, "2026-01-02 00:00:00", "");
    storeSlot(id, "口蹄疫", 8, "2026-02-03 00:00:00", "1头份");
    storeSlot(id, "口蹄疫", 17, "", "5ml");
    storeSlot(id, "乙脑", 9, "2026-02-03 00:00:00", "never shown");
    storeSlot(id + 100, "猪瘟", 1, "2026-02-03 00:00:00", "another card");

    SowCardWindow* w = openStoredCard(id);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(w->windowTitle(), "修改母猪卡号：A-001");
    EXPECT_EQ(button(w, "按钮3")->text(), "确定修改");
    EXPECT_FALSE(button(w, "按钮1")->isHidden());
    EXPECT_EQ(edit(w, "编辑框1")->text(), "长白");
    EXPECT_EQ(edit(w, "编辑框2")->text(), "A-001");
    EXPECT_EQ(edit(w, "编辑框3")->text(), "3");

    EXPECT_EQ(button(w, "按钮2")->text(), "×");
    EXPECT_EQ(edit(w, "编辑框4")->text(), "G1");
    EXPECT_EQ(dateBox(w, 1)->date(), QDate(2026, 1, 10));
    // Mating 2 has no boar: off, whatever its stored date.
    EXPECT_EQ(button(w, "按钮4")->text(), "√");
    EXPECT_FALSE(dateBox(w, 2)->isEnabled());
    EXPECT_EQ(dateBox(w, 2)->date(), today);
    EXPECT_TRUE(dateBox(w, 3)->isEnabled());
    EXPECT_EQ(dateBox(w, 3)->date(), QDate(2026, 2, 1));
    // The stored farrowing date, not a mating date plus 114 days.
    EXPECT_TRUE(dateBox(w, 4)->isEnabled());
    EXPECT_EQ(button(w, "按钮5")->text(), "×");
    EXPECT_EQ(dateBox(w, 4)->date(), QDate(2026, 5, 20));
    EXPECT_TRUE(dateBox(w, 5)->isEnabled());
    EXPECT_EQ(button(w, "按钮6")->text(), "×");
    EXPECT_EQ(dateBox(w, 5)->date(), QDate(2026, 6, 15));

    VaccinationSheet expected;
    expected.setSlot(0, 8, {"2026年3月5日", "2ml"});
    expected.setSlot(2, 0, {"2026年1月2日", ""});
    expected.setSlot(5, 7, {"2026年2月3日", "1头份"});
    expected.setSlot(5, 15, {"", "5ml"});
    EXPECT_EQ(sheetOf(w), expected);
    EXPECT_EQ(grid(w, 1)->gridCell(1, 3), "2026年3月5日");
    EXPECT_EQ(grid(w, 1)->gridCell(1, 4), "2ml");

    // Flags other than "yes" leave farrowing and weaning off; their dates still show.
    const int other =
        storeCard({.number = "A-002", .farrowingDate = "2026-05-21 00:00:00", .farrowed = "YES", .weaned = "是"});
    w = openStoredCard(other);
    EXPECT_EQ(button(w, "按钮5")->text(), "√");
    EXPECT_FALSE(dateBox(w, 4)->isEnabled());
    EXPECT_EQ(dateBox(w, 4)->date(), QDate(2026, 5, 21));
    EXPECT_EQ(button(w, "按钮6")->text(), "√");
    EXPECT_EQ(dateBox(w, 5)->date(), today); // never written: the box keeps today
    for (const char* toggle : {"按钮2", "按钮4", "按钮7"})
        EXPECT_EQ(button(w, toggle)->text(), "√");
    EXPECT_EQ(sheetOf(w), VaccinationSheet{});
}

// A card that is not there to read opens no window: nothing could be shown that a save would not
// write over the stored card.
TEST_F(SowCardWindowTest, ModifyOpensOnlyACardThatWasRead)
{
    // Gone since the directory listed it: said so, and the directory drops it.
    DirectoryHost mainDirectory;
    const int gone = storeCard({.number = "G-0"});
    mainDirectory.directory->refreshSowDirectory();
    exec("delete from dolmarvent_kp where id=?", {gone});
    EXPECT_EQ(openStoredCard(gone), nullptr);
    EXPECT_EQ(boxTexts(), QStringList{"该母猪卡已不存在（已被删除）！"});
    EXPECT_EQ(boxes.value(0).title, "错误");
    EXPECT_EQ(mainDirectory.listed(), QStringList{});
    EXPECT_FALSE(cardWindowOpen());

    // A modify request without a card id opens an empty card to add.
    programState().cardEditMode = 1;
    programState().selectedRecordId = 0;
    SowCardWindow* w = loadWindow<SowCardWindow>(WindowMode::Modal);
    EXPECT_EQ(button(w, "按钮3")->text(), "确定添加");
    EXPECT_TRUE(button(w, "按钮1")->isHidden());
    mainDirectory.directory.reset();
}

// The database that does not open, and a card whose rows cannot be read: the user is told, no card
// window is left that could save, and the stored card is as it was.
TEST_F(SowCardWindowTest, ACardThatCannotBeReadOpensNoWindow)
{
    const int id = storeCard({.number = "R-1", .breed = "大白", .parity = 2, .weaned = "yes"});
    storeSlot(id, "猪瘟", 1, "2026-02-02 00:00:00", "1ml");
    const QString stored = "select 品种 || '/' || 母猪卡号 || '/' || 胎次 || '/' || 是否断奶 from dolmarvent_kp";
    ASSERT_EQ(queryValue(stored), "大白/R-1/2/yes");
    const QString path = databaseFilePath();

    const struct
    {
        const char* name;
        std::function<void()> fault;
        std::function<void()> mend;
        QString message;
    } cases[] = {
        {"database moved away",
         [&] {
             for (const char* suffix : {"", "-wal", "-shm"})
                 QFile::rename(path + suffix, path + suffix + ".away");
         },
         [&] {
             for (const char* suffix : {"", "-wal", "-shm"})
                 QFile::rename(path + suffix + ".away", path + suffix);
         },
         "数据库打开失败！"},
        {"slot page that cannot be read",
         [&] {
             // The middle of the slot table's page overwritten on disk, as a bad disk would, and the
             // engine made to read the page again.
             const int page = queryValue("select rootpage from sqlite_master where name='mumy'").toInt();
             const int pageSize = queryValue("pragma page_size").toInt();
             sql("pragma wal_checkpoint(truncate)");
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize + pageSize / 2));
             file.write(QByteArray(64, '\x5a'));
             file.close();
             db().releaseCachedPages();
         },
         [] {}, "数据库读取失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        c.fault();
        EXPECT_EQ(openStoredCard(id), nullptr);
        EXPECT_EQ(boxTexts(), QStringList{c.message});
        EXPECT_EQ(boxes.value(0).title, "错误");
        processEvents();
        EXPECT_FALSE(cardWindowOpen());
        c.mend();
        EXPECT_EQ(queryValue(stored), "大白/R-1/2/yes");
    }
}

TEST_F(SowCardWindowTest, AddStoresTheCardAsEntered)
{
    SowCardWindow* w = openNewCard();
    type(w, "编辑框1", "长白");
    type(w, "编辑框2", "A-100");
    type(w, "编辑框3", "3.9");
    click(w, "按钮2");
    type(w, "编辑框4", "G7");
    chooseDate(dateBox(w, 1), QDate(2026, 3, 1));
    click(w, "按钮7"); // mating 3 on, but no boar number: stored as off
    chooseDate(dateBox(w, 3), QDate(2026, 3, 3));
    click(w, "按钮5");
    enterSlot(w, 1, 1, 0, QDate(2026, 3, 10), "2ml");
    enterSlot(w, 1, 1, 3, QDate(2026, 3, 11), "3ml");
    enterSlot(w, 6, 8, 3, QDate(2026, 4, 1), "");
    enterSlot(w, 2, 2, 0, QDate(), "dose without a date");

    click(w, "按钮3");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "添加成功！");
    EXPECT_EQ(boxes[0].title, "恭喜");
    EXPECT_EQ(boxes[0].icon, MessageIcon::None);
    processEvents();
    EXPECT_FALSE(cardWindowOpen());

    ASSERT_EQ(cardCount(), 1);
    const int id = cardId("A-100");
    const QStringList expected{"品种",      "长白",
                               "胎次",      "3",
                               "配种公猪1", "G7",
                               "配种日期1", "2026-03-01 00:00:00",
                               "配种公猪2", "",
                               "配种日期2", "2026-03-05 00:00:00",
                               "配种公猪3", "",
                               "配种日期3", "2026-03-03 00:00:00",
                               "分娩日期",  "2026-06-23 00:00:00",
                               "是否分娩",  "yes",
                               "断奶日期",  "null",
                               "是否断奶",  ""};
    for (int i = 0; i < expected.size(); i += 2)
        EXPECT_EQ(cardColumn(id, expected[i]), expected[i + 1]) << expected[i].toStdString();
    EXPECT_NE(cardColumn(id, "添加时间"), "null");
    EXPECT_EQ(slotRows(id), (QStringList{"猪瘟,1,2026-03-10 00:00:00,2ml", "猪瘟,10,2026-03-11 00:00:00,3ml",
                                         "伪狂犬,2,null,dose without a date", "口蹄疫,17,2026-04-01 00:00:00,"}));

    // Parity -2.5 is stored as -2; a card without slots gets no slot row; mating 3 loads off.
    w = openNewCard();
    type(w, "编辑框2", "A-101");
    type(w, "编辑框3", "-2.5");
    click(w, "按钮3");
    EXPECT_EQ(cardColumn(cardId("A-101"), "胎次"), "-2");
    EXPECT_TRUE(slotRows(cardId("A-101")).isEmpty());
    w = openStoredCard(id);
    EXPECT_EQ(button(w, "按钮7")->text(), "√");
}

TEST_F(SowCardWindowTest, RefusalsKeepTheWindowAsEntered)
{
    storeCard({.number = "A-1"});
    storeCard({.number = "  "});
    SowCardWindow* w = openNewCard();
    type(w, "编辑框1", "大白");
    enterSlot(w, 1, 1, 0, QDate(2026, 3, 10), "2ml");
    click(w, "按钮3");
    type(w, "编辑框2", "A-1");
    click(w, "按钮3");
    type(w, "编辑框2", "  "); // not trimmed: blanks reach the check of taken numbers
    click(w, "按钮3");
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].text, "母猪卡号不能为空！");
    EXPECT_EQ(boxes[0].title, "");
    EXPECT_EQ(boxes[1].text, "该母猪卡号已存在!");
    EXPECT_EQ(boxes[1].title, "错误");
    EXPECT_EQ(boxes[2].text, "该母猪卡号已存在!");

    EXPECT_TRUE(cardWindowOpen());
    EXPECT_EQ(edit(w, "编辑框1")->text(), "大白");
    EXPECT_EQ(grid(w, 1)->gridCell(1, 1), "2ml");
    EXPECT_EQ(cardCount(), 2);
    EXPECT_EQ(queryValue("select count(*) from mumy"), "0");

    boxes.clear();
    removeDatabase();
    w = openNewCard();
    type(w, "编辑框2", "A-2");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"打开数据库出错！请联系管理员：岑逸舟。"});
    processEvents();
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SowCardWindowTest, ModifyWritesTheCardsOwnRow)
{
    const int a = storeCard({.number = "A",
                             .breed = "长白",
                             .parity = 1,
                             .boars = {"G1"},
                             .matingDates = {"2026-01-10 00:00:00"},
                             .farrowingDate = "2026-05-20 00:00:00",
                             .farrowed = "yes"});
    storeCard({.number = "B"});
    storeSlot(a, "猪瘟", 2, "2026-02-02 00:00:00", "1ml");
    exec("update dolmarvent_kp set 添加时间='2025-12-01 08:00:00' where id=?", {a});

    // Unchanged: its own number passes, nothing is added.
    SowCardWindow* w = openStoredCard(a);
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"修改成功！"});
    EXPECT_EQ(boxes[0].title, "恭喜");
    processEvents();
    EXPECT_FALSE(cardWindowOpen());
    EXPECT_EQ(cardCount(), 2);
    EXPECT_EQ(slotRows(a), QStringList{"猪瘟,2,2026-02-02 00:00:00,1ml"});
    EXPECT_EQ(cardColumn(a, "分娩日期"), "2026-05-20 00:00:00");
    EXPECT_EQ(cardColumn(a, "添加时间"), "2025-12-01 08:00:00");

    // Another card's number is refused; a new one is stored. Farrowing switched off keeps the date.
    boxes.clear();
    w = openStoredCard(a);
    type(w, "编辑框2", "B");
    click(w, "按钮5");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"该母猪卡号已存在!"});
    EXPECT_EQ(cardColumn(a, "母猪卡号"), "A");
    type(w, "编辑框2", "A2");
    enterSlot(w, 1, 2, 0, QDate(), "1.5ml");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), (QStringList{"该母猪卡号已存在!", "修改成功！"}));
    EXPECT_EQ(cardCount(), 2);
    EXPECT_EQ(cardColumn(a, "母猪卡号"), "A2");
    EXPECT_EQ(cardColumn(a, "是否分娩"), "");
    EXPECT_EQ(cardColumn(a, "分娩日期"), "2026-05-20 00:00:00");
    EXPECT_EQ(cardColumn(a, "添加时间"), "2025-12-01 08:00:00");
    EXPECT_EQ(slotRows(a), QStringList{"猪瘟,2,2026-02-02 00:00:00,1.5ml"});
}

// Another copy of the program saved the card while it was open here. A field only the other copy
// changed keeps its value; a field both changed is not saved over, and the window keeps everything
// typed. A stored mating date the window could not show (a mating without a boar) stays as stored.
TEST_F(SowCardWindowTest, ModifyKeepsWhatAnotherCopyChanged)
{
    const int id = storeCard({.number = "C-1",
                              .breed = "大白",
                              .parity = 2,
                              .matingDates = {"", "2025-11-11 08:30:00"},
                              .weaningDate = "2026-01-05 00:00:00"});
    SowCardWindow* w = openStoredCard(id);
    type(w, "编辑框1", "长白");
    exec("update dolmarvent_kp set 胎次=3 where id=?", {id});
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"修改成功！"});
    EXPECT_EQ(cardColumn(id, "品种"), "长白");
    EXPECT_EQ(cardColumn(id, "胎次"), "3");
    EXPECT_EQ(cardColumn(id, "配种日期2"), "2025-11-11 08:30:00");
    EXPECT_EQ(cardColumn(id, "断奶日期"), "2026-01-05 00:00:00");
    processEvents();

    boxes.clear();
    w = openStoredCard(id);
    type(w, "编辑框3", "4");
    click(w, "按钮6");
    enterSlot(w, 1, 1, 0, QDate(2026, 3, 1), "typed");
    exec("update dolmarvent_kp set 胎次=5 where id=?", {id});
    for (int round = 0; round < 2; ++round) {
        click(w, "按钮3");
        EXPECT_EQ(boxTexts().value(round), "该记录已被另一个窗口修改，请关闭后重新打开。");
        EXPECT_EQ(boxes.value(round).title, "错误");
    }
    processEvents();
    ASSERT_TRUE(cardWindowOpen());
    EXPECT_EQ(edit(w, "编辑框3")->text(), "4");
    EXPECT_EQ(button(w, "按钮6")->text(), "×");
    EXPECT_EQ(grid(w, 1)->gridCell(1, 1), "typed");
    EXPECT_EQ(cardColumn(id, "胎次"), "5");
    EXPECT_EQ(cardColumn(id, "是否断奶"), "");
    EXPECT_TRUE(slotRows(id).isEmpty());
}

// A slot that two rows name (a file of before) shows the first, which is the row a save writes:
// what the user typed there shows when the card is opened again, and the other row stays as it was.
TEST_F(SowCardWindowTest, SlotStoredTwiceShowsTheRowASaveWrites)
{
    const int id = storeCard({.number = "S-2"});
    storeSlot(id, "乙脑", 12, "2026-01-01 00:00:00", "first");
    storeSlot(id, "乙脑", 12, "2026-01-02 00:00:00", "second");
    SowCardWindow* w = openStoredCard(id);
    EXPECT_EQ(grid(w, 4)->gridCell(3, 3), "2026年1月1日");
    EXPECT_EQ(grid(w, 4)->gridCell(3, 4), "first");
    tabs(w)->setCurrentIndex(4);
    typeIntoGridCell(*grid(w, 4), 3, 4, "changed");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"修改成功！"});
    EXPECT_EQ(slotRows(id), (QStringList{"乙脑,12,2026-01-01 00:00:00,changed", "乙脑,12,2026-01-02 00:00:00,second"}));
    processEvents();

    w = openStoredCard(id);
    EXPECT_EQ(grid(w, 4)->gridCell(3, 4), "changed");
}

TEST_F(SowCardWindowTest, SlotsRoundTripThroughSaveAndLoad)
{
    SowCardWindow* w = openNewCard();
    type(w, "编辑框2", "RT-1");
    const struct
    {
        int page, row, dateColumn;
        QDate date;
        QString dose;
    } entries[] = {
        {1, 1, 0, QDate(2026, 1, 1), "2ml"},       {1, 8, 3, QDate(2026, 12, 31), "4头份"},
        {2, 4, 0, QDate(2025, 6, 30), ""},         {3, 1, 3, QDate(2024, 2, 29), "1ml"},
        {4, 5, 0, QDate(2026, 3, 9), "0.5"},       {5, 8, 0, QDate(2026, 7, 7), "x"},
        {6, 2, 3, QDate(2026, 11, 11), "口服 2g"}, {6, 3, 3, QDate(), "no date yet"},
    };
    for (const auto& e : entries)
        enterSlot(w, e.page, e.row, e.dateColumn, e.date, e.dose);
    VaccinationSheet entered = sheetOf(w);
    click(w, "按钮3");
    const int id = cardId("RT-1");
    EXPECT_EQ(slotRows(id).size(), 8);
    EXPECT_EQ(queryValue("select group_concat(位置) from mumy where 类型='蓝儿'"), "10");
    // A dose whose date is not given yet is kept in its slot row with no date.
    EXPECT_EQ(slotRows(id).last(), "口蹄疫,12,null,no date yet");

    w = openStoredCard(id);
    EXPECT_EQ(sheetOf(w), entered);
    EXPECT_EQ(grid(w, 1)->gridCell(8, 3), "2026年12月31日");

    // Saving again changes nothing.
    click(w, "按钮3");
    EXPECT_EQ(slotRows(id).size(), 8);
    EXPECT_EQ(sheetOf(openStoredCard(id)), entered);
}

TEST_F(SowCardWindowTest, EmptiedDateCellKeepsItsRowWithNoDate)
{
    const int id = storeCard({.number = "E-1"});
    storeSlot(id, "伪狂犬", 3, "2026-02-02 00:00:00", "1ml");
    SowCardWindow* w = openStoredCard(id);
    tabs(w)->setCurrentIndex(2);
    clearGridCell(*grid(w, 2), 3, 0);
    EXPECT_EQ(grid(w, 2)->gridCell(3, 0), "");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"修改成功！"});
    EXPECT_EQ(slotRows(id), QStringList{"伪狂犬,3,null,1ml"});

    w = openStoredCard(id);
    EXPECT_EQ(grid(w, 2)->gridCell(3, 0), "");
    EXPECT_EQ(grid(w, 2)->gridCell(3, 1), "1ml");
}

TEST_F(SowCardWindowTest, CardRowNotStoredIsReportedAndCanBeSavedAgain)
{
    sql("create trigger refuse before insert on dolmarvent_kp begin select raise(abort, 'disk full'); end");
    SowCardWindow* w = openNewCard();
    type(w, "编辑框2", "F-1");
    enterSlot(w, 1, 1, 0, QDate(2026, 3, 10), "2ml");
    click(w, "按钮3");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "保存母猪卡出错！本卡没有保存，请重试或联系管理员：岑逸舟。");
    EXPECT_EQ(boxes[0].title, "错误");
    processEvents();
    EXPECT_TRUE(cardWindowOpen());
    EXPECT_EQ(edit(w, "编辑框2")->text(), "F-1");
    EXPECT_EQ(cardCount(), 0);
    EXPECT_EQ(queryValue("select count(*) from mumy"), "0");

    sql("drop trigger refuse");
    click(w, "按钮3");
    EXPECT_EQ(boxes.last().text, "添加成功！");
    EXPECT_EQ(cardCount(), 1);
    EXPECT_EQ(slotRows(cardId("F-1")).size(), 1);
}

// Another copy of the program deleted the card while it was open here: the save says the card is
// gone (trying again cannot help), stores nothing, and the directory no longer lists the card. The
// window keeps what was typed, and a further click never adds the card anew.
TEST_F(SowCardWindowTest, SaveOfACardDeletedMeanwhileSaysSoAndTheDirectoryDropsIt)
{
    DirectoryHost mainDirectory;
    const int id = storeCard({.number = "G-1"});
    mainDirectory.directory->refreshSowDirectory();
    ASSERT_EQ(mainDirectory.listed(), QStringList{"G-1"});

    SowCardWindow* w = openStoredCard(id);
    type(w, "编辑框1", "typed here");
    exec("delete from dolmarvent_kp");
    for (int click_ = 0; click_ < 2; ++click_) {
        click(w, "按钮3");
        EXPECT_EQ(boxTexts().value(click_), "该母猪卡已不存在（已被删除）！修改没有保存。");
        EXPECT_EQ(boxes.value(click_).title, "错误");
        EXPECT_EQ(mainDirectory.listed(), QStringList{});
        EXPECT_EQ(cardCount(), 0);
        processEvents();
        EXPECT_TRUE(cardWindowOpen());
        EXPECT_EQ(edit(w, "编辑框1")->text(), "typed here");
    }
    EXPECT_EQ(boxes.size(), 2);
    destroyWindow(w);
    processEvents();
}

// The number boxes of the card store only a finite number within their column's range: anything
// else is refused with a message that names the box, and the window keeps what was typed.
TEST_F(SowCardWindowTest, NumberBoxesStoreOnlyNumbersTheirColumnHolds)
{
    const QString notANumber = "“胎次”必须是一个数字。";
    const QString outOfRange = "“胎次”超出范围。";
    const struct
    {
        const char* box;
        QString typed;
        QString message; // "" when stored
        QString stored;  // the column's value then
    } cases[] = {
        {"编辑框3", QString(400, QChar('9')), outOfRange, ""},
        {"编辑框3", "-" + QString(400, QChar('9')), outOfRange, ""},
        {"编辑框3", "2147483648", outOfRange, ""},
        {"编辑框3", "-2147483649", outOfRange, ""},
        {"编辑框3", "abc", notANumber, ""},
        {"编辑框3", "3胎", notANumber, ""},
        {"编辑框3", "1e3", notANumber, ""},
        {"编辑框3", "inf", notANumber, ""},
        {"编辑框3", "1.2.3", notANumber, ""},
        {"编辑框3", "-", notANumber, ""},
        {"编辑框3", "", "", "0"},
        {"编辑框3", " 7 ", "", "7"},
        {"编辑框3", "+4", "", "4"},
        {"编辑框3", ".5", "", "0"},
        {"编辑框3", "2147483647.9", "", "2147483647"},
        {"编辑框3", "-2147483648.9", "", "-2147483648"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.left(30).toStdString());
        boxes.clear();
        SowCardWindow* w = openNewCard();
        const QString number = "P-" + QString::number(++n);
        type(w, "编辑框2", number);
        type(w, "编辑框1", "大白");
        type(w, c.box, c.typed);
        click(w, "按钮3");
        processEvents();
        if (c.message.isEmpty()) {
            EXPECT_EQ(boxTexts(), QStringList{"添加成功！"});
            EXPECT_EQ(cardColumn(cardId(number), "胎次"), c.stored);
            continue;
        }
        EXPECT_EQ(boxTexts(), QStringList{c.message});
        EXPECT_EQ(cardId(number), 0);
        ASSERT_TRUE(cardWindowOpen());
        EXPECT_EQ(edit(w, c.box)->text(), c.typed);
        EXPECT_EQ(edit(w, "编辑框1")->text(), "大白");
        destroyWindow(w);
        processEvents();
    }

    // The same holds for a card opened to be changed: the stored parity stays.
    const int id = storeCard({.number = "P-0", .parity = 3});
    SowCardWindow* w = openStoredCard(id);
    boxes.clear();
    type(w, "编辑框3", QString(400, QChar('9')));
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{outOfRange});
    EXPECT_EQ(cardColumn(id, "胎次"), "3");
    processEvents();
    EXPECT_TRUE(cardWindowOpen());
}

TEST_F(SowCardWindowTest, SlotNotStoredStoresNothingAndTheRetryStoresTheWholeCard)
{
    sql("create trigger refuse before insert on mumy when new.位置=12 begin select raise(abort, 'disk full'); end");
    SowCardWindow* w = openNewCard();
    type(w, "编辑框2", "F-2");
    enterSlot(w, 1, 1, 0, QDate(2026, 3, 10), "a");
    enterSlot(w, 1, 3, 3, QDate(2026, 3, 11), "b"); // position 12
    enterSlot(w, 1, 5, 3, QDate(2026, 3, 12), "c");
    click(w, "按钮3");
    // The card and its slots are one save: none of it is stored.
    EXPECT_EQ(boxTexts(), QStringList{"保存母猪卡出错！本卡没有保存，请重试或联系管理员：岑逸舟。"});
    EXPECT_EQ(boxes.last().title, "错误");
    processEvents();
    EXPECT_TRUE(cardWindowOpen());
    EXPECT_EQ(cardCount(), 0);
    EXPECT_EQ(queryValue("select count(*) from mumy"), "0");

    sql("drop trigger refuse");
    click(w, "按钮3");
    EXPECT_EQ(boxes.last().text, "添加成功！");
    EXPECT_EQ(cardCount(), 1);
    EXPECT_EQ(slotRows(cardId("F-2")).size(), 3);
}

// The slots belong to the row just written, whatever its number reads like afterwards; no other
// card with that number can receive them.
TEST_F(SowCardWindowTest, SlotsGoToTheCardRowJustWritten)
{
    const int other = storeCard({.number = "F-3*"});
    sql("drop index dolmarvent_kp_母猪卡号");
    sql("create trigger renumber after insert on dolmarvent_kp begin "
        "update dolmarvent_kp set 母猪卡号='F-3*' where id=new.id; end");
    SowCardWindow* w = openNewCard();
    type(w, "编辑框2", "F-3");
    enterSlot(w, 1, 1, 0, QDate(2026, 3, 10), "a");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"添加成功！"});
    EXPECT_EQ(cardCount(), 2);
    EXPECT_EQ(slotRows(other), QStringList{});
    EXPECT_EQ(queryValue("select count(*) from mumy where 管理卡编号=(select max(id) from dolmarvent_kp)"), "1");
}

TEST_F(SowCardWindowTest, SavedCardShowsInTheDirectoryOnceTheMessageIsClosed)
{
    DirectoryHost mainDirectory;
    const auto listed = [&] { return mainDirectory.listed(); };
    QStringList listedAtMessage;
    setMessageBoxResponder([&](const MessageBoxCall& call) {
        boxes.append(call);
        listedAtMessage = listed();
        return MessageResult::Ok;
    });

    // The window goes as soon as the message is answered; the directory is read again after it.
    SowCardWindow* w = openNewCard();
    type(w, "编辑框2", "D-1");
    click(w, "按钮3");
    EXPECT_EQ(boxTexts(), QStringList{"添加成功！"});
    EXPECT_TRUE(listedAtMessage.isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(cardWindowOpen());
    EXPECT_TRUE(listed().isEmpty());
    processEvents();
    EXPECT_EQ(listed(), QStringList{"D-1"});

    w = openStoredCard(cardId("D-1"));
    type(w, "编辑框2", "D-2");
    click(w, "按钮3");
    EXPECT_EQ(listedAtMessage, QStringList{"D-1"});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(listed(), QStringList{"D-1"});
    processEvents();
    EXPECT_EQ(listed(), QStringList{"D-2"});
    EXPECT_EQ(programState().cardEditMode, 0);

    // A directory closed before the refresh comes is not read.
    w = openNewCard();
    type(w, "编辑框2", "D-3");
    click(w, "按钮3");
    mainDirectory.directory.reset();
    processEvents();
    EXPECT_GT(cardId("D-3"), 0);
    mainDirectory.directory.reset();
}

TEST_F(SowCardWindowTest, TabRunsAlongEachLineThenDown)
{
    SowCardWindow* w = openStoredCard(storeCard({.number = "T-1"}));
    // The stops Tab reaches from the breed box, in order, until it comes back; the pages of the tab
    // control lie over one another, and each is run through on its own after the tab bar.
    QWidget* start = w->findChild<QWidget*>("编辑框1");
    QStringList order;
    for (QWidget* next = start->nextInFocusChain(); next != start; next = next->nextInFocusChain()) {
        const QString name = next->objectName();
        if (next->window() == w && (name.startsWith("编辑框") || name.startsWith("日期框") || name.startsWith("按钮") ||
                                    name == "qt_tabwidget_tabbar"))
            order.append(name);
    }
    const QStringList expected{"编辑框2", "编辑框3", "qt_tabwidget_tabbar",
                               "日期框1", "按钮2",   "编辑框4",
                               "日期框2", "按钮4",   "编辑框5",
                               "日期框3", "按钮7",   "编辑框6",
                               "日期框4", "按钮5",   "日期框5",
                               "按钮6",   "按钮1"};
    EXPECT_EQ(order.mid(0, expected.size()), expected);
    EXPECT_EQ(order.last(), "按钮3"); // the save button closes the round
}

// Tab walks the whole card as a user fills it in, and from the save button comes back to the breed;
// the page tabs are one stop, in their place. Shift+Tab walks the same round backwards. Controls
// that are off (the dates and boar numbers of matings not made) are passed over.
TEST_F(SowCardWindowTest, TabAndShiftTabWalkTheCardRoundAndRoundAgain)
{
    SowCardWindow* w = openNewCard();
    click(w, "按钮2"); // mating 1 on: its date and boar boxes are stops now
    QApplication::setActiveWindow(w);
    const QStringList round{"编辑框1", "编辑框2", "编辑框3", "qt_tabwidget_tabbar",
                            "日期框1", "按钮2",   "编辑框4", "按钮4",
                            "按钮7",   "按钮5",   "按钮6",   "按钮3"};
    // The control that has the focus, by its design name (a date box has it in its inner edit box).
    const auto focused = [w, &round] {
        for (QWidget* f = QApplication::focusWidget(); f && f != w; f = f->parentWidget()) {
            if (round.contains(f->objectName()))
                return f->objectName();
        }
        QWidget* f = QApplication::focusWidget();
        return f ? QStringLiteral("other: ") + f->metaObject()->className() + " " + f->objectName()
                 : QStringLiteral("none");
    };
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        edit(w, "编辑框1")->setFocus();
        QStringList walked, expected;
        const qsizetype n = round.size();
        for (qsizetype i = 0; i <= 2 * n; ++i) {
            walked.append(focused());
            expected.append(round[forward ? i % n : (n - i % n) % n]);
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        EXPECT_EQ(walked, expected);
    }
}
