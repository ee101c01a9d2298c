// The stores' saves: each is whole or nothing, whatever fails inside it.
#include "SowfarmTest.h"
#include "herd/CardStore.h"
#include "herd/SheetStore.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <sqlcipher/sqlite3.h>

namespace {
SowCard numbered(const QString& number, int parity = 0)
{
    SowCard card;
    card.cardNumber = number;
    card.parity = parity;
    return card;
}

// `count` dated slots of the first vaccine, dosed `dose`.
VaccinationSheet dated(int count, const QString& dose = QStringLiteral("1ml"))
{
    VaccinationSheet sheet;
    for (int s = 0; s < count; ++s)
        sheet.setSlot(0, s, SlotTexts{QStringLiteral("2026年2月1日"), dose});
    return sheet;
}

// A second connection of the engine's own, as another copy of the program holds it.
class OtherProcessLock
{
public:
    OtherProcessLock()
    {
        sqlite3_open_v2(databaseFilePath().toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = settings().databasePassword.toUtf8();
        sqlite3_key(m_db, key.constData(), int(key.size()));
        m_locked = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherProcessLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    bool locked() const { return m_locked; }

private:
    sqlite3* m_db = nullptr;
    bool m_locked = false;
};
} // namespace

class StoreTest : public SowfarmTest
{
protected:
    CardStore cards() { return CardStore(db()); }
    SheetStore healthCare() { return SheetStore(db(), healthCareSheetTable()); }
    // A save that stored nothing says why.
    void expectNotStored(bool stored)
    {
        EXPECT_FALSE(stored);
        EXPECT_NE(db().lastError(), "");
    }
    int count(const QString& sql) { return queryValue(sql).toInt(); }
    // The whole content of the herd tables a save touches, to compare before and after.
    QString snapshot()
    {
        return queryValue(
            "select (select group_concat(id || ':' || 母猪卡号 || ':' || 胎次, ';') from dolmarvent_kp) || '|' "
            "|| ifnull((select group_concat(管理卡编号 || 类型 || 位置 || ifnull(免疫剂量, ''), ';') from mumy), '') "
            "|| '|' || ifnull((select group_concat(母猪卡号 || 位置 || 备注, ';') from dolmarvent_sc), '') "
            "|| '|' || ifnull((select group_concat(位置 || 日期 || 保健意见, ';') from mubj), '')");
    }
    void addProductionRows(const QString& number, int blocks)
    {
        for (int b = 1; b <= blocks; ++b)
            exec("insert into dolmarvent_sc (母猪卡号, 位置, 胎次, 备注) values (?, ?, ?, 'old')", {number, b, b});
    }
};

TEST_F(StoreTest, CardSavesAreWholeOrNothing)
{
    const int a = cards().saveCard(0, numbered("A", 1), dated(3)).value_or(0);
    const int b = cards().saveCard(0, numbered("B", 1), dated(2)).value_or(0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    addProductionRows("A", 2);

    struct Case
    {
        const char* name;
        const char* fault; // a trigger that makes one statement of the save fail, or none
        int cardId;
        SowCard card;
        VaccinationSheet sheet;
        bool numberTaken;
    };
    const Case cases[] = {
        {"number taken on add", nullptr, 0, numbered("B"), dated(8), true},
        {"number taken on modify", nullptr, a, numbered("B"), dated(8), true},
        {"card deleted meanwhile", nullptr, 9999, numbered("Z"), dated(8), false},
        {"card row refused on add",
         "create trigger fault before insert on dolmarvent_kp begin select raise(abort, 'disk full'); end", 0,
         numbered("C"), dated(8), false},
        {"slot refused after the card row was added",
         "create trigger fault before insert on mumy begin select raise(abort, 'disk full'); end", 0, numbered("C"),
         dated(8), false},
        {"slot refused after the card row was renumbered",
         "create trigger fault before insert on mumy begin select raise(abort, 'disk full'); end", a, numbered("A2", 7),
         dated(8), false},
        {"production rows refused on renumbering",
         "create trigger fault before update on dolmarvent_sc begin select raise(abort, 'disk full'); end", a,
         numbered("A2", 7), dated(3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault)
            exec(QString::fromUtf8(c.fault));
        const QString before = snapshot();
        CardStore store = cards();
        expectNotStored(bool(store.saveCard(c.cardId, c.card, c.sheet)));
        EXPECT_EQ(store.numberTaken(), c.numberTaken);
        EXPECT_EQ(snapshot(), before);
        if (c.fault)
            exec("drop trigger fault");
    }

    // Another copy of the program holding the database: one bounded wait, then nothing stored.
    {
        OtherProcessLock other;
        ASSERT_TRUE(other.locked());
        const QString before = snapshot();
        expectNotStored(bool(cards().saveCard(0, numbered("L"), dated(8))));
        EXPECT_TRUE(db().lastError().contains(u"locked")) << db().lastError().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // The store is usable again afterwards.
    EXPECT_TRUE(cards().saveCard(0, numbered("L"), dated(8)));
}

TEST_F(StoreTest, ProductionRowsFollowTheCardAndAreNeverDeletedByASave)
{
    const int a = cards().saveCard(0, numbered("A"), dated(1)).value_or(0);
    addProductionRows("A", 3);

    // Renumbered to a number without rows: the sheet goes along, in the same save.
    ASSERT_TRUE(cards().saveCard(a, numbered("A2"), dated(1)));
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='A2'"), 3);
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='A'"), 0);

    // Rows stored under a number before any card had it (a file from before) are kept by adding a
    // card with that number, which then shows them.
    exec("insert into dolmarvent_sc (母猪卡号, 位置, 胎次, 备注) values ('A888', 1, '1', 'old')");
    const int old = cards().saveCard(0, numbered("A888"), dated(1)).value_or(0);
    ASSERT_GT(old, 0);
    EXPECT_EQ(queryValue("select 备注 from dolmarvent_sc where 母猪卡号='A888' and 位置=1"), "old");

    // Renumbered onto a number that holds rows: nothing deleted, nothing written twice; the card's
    // own rows stay under its old number.
    exec("insert into dolmarvent_sc (母猪卡号, 位置, 胎次, 备注) values ('B', 1, '1', 'left by B')");
    ASSERT_TRUE(cards().saveCard(a, numbered("B"), dated(1)));
    EXPECT_EQ(queryValue("select group_concat(位置 || 备注) from dolmarvent_sc where 母猪卡号='B'"), "1left by B");
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='A2'"), 3);

    // Deleted: slots and the sheet under its number go with the card; other cards keep theirs.
    ASSERT_TRUE(cards().deleteCards({a}));
    EXPECT_EQ(count("select count(*) from dolmarvent_kp"), 1);
    EXPECT_EQ(count("select count(*) from mumy where 管理卡编号=" + QString::number(a)), 0);
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='B'"), 0);
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='A888'"), 1);
    EXPECT_EQ(count("select count(*) from mumy where 管理卡编号=" + QString::number(old)), 1);
}

// A save writes only what the user changed: a slot the card could not show (two rows for it, from a
// file of before) and a slot left as shown keep their rows as stored.
TEST_F(StoreTest, CardSaveWritesOnlyTheSlotsTheUserChanged)
{
    const int id = cards().saveCard(0, numbered("V"), dated(2)).value_or(0);
    ASSERT_GT(id, 0);
    // A second row for slot 1 of the first vaccine.
    exec("insert into mumy (管理卡编号, 类型, 位置, 免疫时间, 免疫剂量) values (?, '猪瘟', 1, '2025-01-01 00:00:00', "
         "'2ml')",
         {id});
    const QString rowsBefore =
        queryValue("select group_concat(rowid || 位置 || ifnull(免疫时间, '-') || 免疫剂量, ';') from mumy");
    const std::optional<CardStore::LoadedCard> loaded = cards().loadCard(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->vaccinations.slot(0, 0), SlotTexts{});

    // Saved without an edit: every row as it was.
    ASSERT_TRUE(cards().saveCard(id, loaded->card, loaded->vaccinations, loaded->vaccinations));
    EXPECT_EQ(queryValue("select group_concat(rowid || 位置 || ifnull(免疫时间, '-') || 免疫剂量, ';') from mumy"),
              rowsBefore);

    // One slot changed: that slot alone is written.
    VaccinationSheet edited = loaded->vaccinations;
    edited.setSlot(0, 1, SlotTexts{QStringLiteral("2026年3月1日"), QStringLiteral("5ml")});
    ASSERT_TRUE(cards().saveCard(id, loaded->card, edited, loaded->vaccinations));
    EXPECT_EQ(queryValue("select group_concat(免疫剂量, ';') from mumy where 位置=1 order by rowid"), "1ml;2ml");
    EXPECT_EQ(queryValue("select 免疫剂量 from mumy where 位置=2"), "5ml");
}

TEST_F(StoreTest, DeletesAreWholeAndIdsAreNeverGivenTwice)
{
    const int a = cards().saveCard(0, numbered("A"), dated(4)).value_or(0);
    const int b = cards().saveCard(0, numbered("B"), dated(4)).value_or(0);
    addProductionRows("A", 2);
    addProductionRows("B", 2);

    for (const char* fault :
         {"create trigger fault before delete on dolmarvent_kp begin select raise(abort, 'disk full'); end",
          "create trigger fault before delete on mumy begin select raise(abort, 'disk full'); end"}) {
        exec(QString::fromUtf8(fault));
        const QString before = snapshot();
        expectNotStored(bool(cards().deleteCards({a, b})));
        EXPECT_EQ(snapshot(), before);
        exec("drop trigger fault");
    }
    ASSERT_TRUE(cards().deleteCards({a, b}));
    EXPECT_EQ(count("select count(*) from dolmarvent_kp") + count("select count(*) from mumy") +
                  count("select count(*) from dolmarvent_sc"),
              0);

    // The newest card deleted, the next one still gets a new id.
    const int c = cards().saveCard(0, numbered("C"), dated(1)).value_or(0);
    EXPECT_GT(c, b);
    exec("insert into mucl (头数) values (1)");
    const int sale = count("select max(id) from mucl");
    exec("delete from mucl");
    exec("insert into mucl (头数) values (2)");
    EXPECT_GT(count("select max(id) from mucl"), sale);
}

TEST_F(StoreTest, SheetSavesAreWholeOrNothing)
{
    const QVector<QStringList> first(12, QStringList{"1", "a", "a", "a"});
    ASSERT_TRUE(healthCare().writeBlocks(first));

    const QVector<QStringList> second(12, QStringList{"2", "b", "b", "b"});
    // Block 7 refused, on a change or on an added row: none of the twelve is stored.
    for (const char* fault :
         {"create trigger fault before update on mubj when new.位置=7 begin select raise(abort, 'disk full'); end",
          "create trigger fault before insert on mubj begin select raise(abort, 'disk full'); end"}) {
        SCOPED_TRACE(fault);
        if (QString::fromUtf8(fault).contains("insert"))
            exec("delete from mubj where 位置=7");
        exec(QString::fromUtf8(fault));
        const QString before = snapshot();
        expectNotStored(healthCare().writeBlocks(second));
        EXPECT_EQ(snapshot(), before);
        exec("drop trigger fault");
    }
    {
        OtherProcessLock other;
        ASSERT_TRUE(other.locked());
        const QString before = snapshot();
        expectNotStored(healthCare().writeBlocks(second));
        EXPECT_TRUE(db().lastError().contains(u"locked")) << db().lastError().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    ASSERT_TRUE(healthCare().writeBlocks(second));
    EXPECT_EQ(queryValue("select group_concat(distinct 保健意见) from mubj"), "b");

    // An unreadable sheet reads as nothing, not as empty blocks.
    ASSERT_TRUE(SheetStore(db(), productionSheetTable()).readBlocks(10, "A").has_value());
    exec("drop table dolmarvent_sc");
    EXPECT_FALSE(SheetStore(db(), productionSheetTable()).readBlocks(10, "A").has_value());
}

// A sow's sheet is filed only under a number a card has at the moment of the save: another copy of
// the program may have renumbered or deleted the card since the sheet opened.
TEST_F(StoreTest, ProductionSheetIsStoredOnlyUnderANumberACardHas)
{
    ASSERT_TRUE(cards().saveCard(0, numbered("C-1"), dated(1)));
    const QVector<QStringList> blocks(10, QStringList{"1", "", "", "", "", "typed", ""});
    for (const char* change : {"update dolmarvent_kp set 母猪卡号='C-2'", "delete from dolmarvent_kp"}) {
        SCOPED_TRACE(change);
        exec(QString::fromUtf8(change));
        SheetStore store(db(), productionSheetTable());
        expectNotStored(store.writeBlocks(blocks, "C-1"));
        EXPECT_TRUE(store.ownerGone());
        EXPECT_EQ(count("select count(*) from dolmarvent_sc"), 0);
    }
    ASSERT_TRUE(cards().saveCard(0, numbered("C-1"), dated(1)));
    SheetStore store(db(), productionSheetTable());
    EXPECT_TRUE(store.writeBlocks(blocks, "C-1"));
    EXPECT_FALSE(store.ownerGone());
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='C-1' and 备注='typed'"), 10);
}
