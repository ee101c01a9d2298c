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
    // A card added; its id.
    int add(const SowCard& card, const VaccinationSheet& sheet = VaccinationSheet())
    {
        return int(cards().addCard(CardEntry{card, sheet}).id());
    }
    // Card `id` read, then saved with everything that differs from what was read.
    SaveResult change(int id, const SowCard& card, const VaccinationSheet& sheet)
    {
        const std::optional<LoadedCard> read = cards().loadCard(id);
        EXPECT_TRUE(read && read->found()) << id;
        return cards().saveCard(read.value_or(LoadedCard()), read.value_or(LoadedCard()).entry(),
                                CardEntry{card, sheet});
    }
    SheetStore healthCare() { return SheetStore(db(), healthCareSheetTable()); }
    // A save that stored nothing says why.
    void expectNotStored(bool stored)
    {
        EXPECT_FALSE(stored);
        EXPECT_NE(db().engineError(), "");
    }
    // A save refused for the reason, with nothing stored.
    static void expectRefused(const SaveResult& result, SaveRefusal reason)
    {
        EXPECT_FALSE(result.isStored());
        EXPECT_EQ(result.reason(), reason);
        EXPECT_EQ(result.engineMessage().isEmpty(), reason != SaveRefusal::EngineFailed)
            << result.engineMessage().toStdString();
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
    const int a = add(numbered("A", 1), dated(3));
    const int b = add(numbered("B", 1), dated(2));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    addProductionRows("A", 2);

    struct Case
    {
        const char* name;
        const char* fault; // a trigger that makes one statement of the save fail, or none
        int cardId;        // 0: the card is added
        SowCard card;
        VaccinationSheet sheet;
        SaveRefusal reason;
    };
    const Case cases[] = {
        {"number taken on add", nullptr, 0, numbered("B"), dated(8), SaveRefusal::NumberTaken},
        {"number taken on modify", nullptr, a, numbered("B"), dated(8), SaveRefusal::NumberTaken},
        {"card row refused on add",
         "create trigger fault before insert on dolmarvent_kp begin select raise(abort, 'disk full'); end", 0,
         numbered("C"), dated(8), SaveRefusal::EngineFailed},
        {"slot refused after the card row was added",
         "create trigger fault before insert on mumy begin select raise(abort, 'disk full'); end", 0, numbered("C"),
         dated(8), SaveRefusal::EngineFailed},
        {"slot refused after the card row was renumbered",
         "create trigger fault before insert on mumy begin select raise(abort, 'disk full'); end", a, numbered("A2", 7),
         dated(8), SaveRefusal::EngineFailed},
        {"production rows refused on renumbering",
         "create trigger fault before update on dolmarvent_sc begin select raise(abort, 'disk full'); end", a,
         numbered("A2", 7), dated(3), SaveRefusal::EngineFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault)
            exec(QString::fromUtf8(c.fault));
        const QString before = snapshot();
        const SaveResult result =
            c.cardId == 0 ? cards().addCard(CardEntry{c.card, c.sheet}) : change(c.cardId, c.card, c.sheet);
        expectRefused(result, c.reason);
        if (c.fault) {
            EXPECT_TRUE(result.engineMessage().contains(u"disk full")) << result.engineMessage().toStdString();
        }
        EXPECT_EQ(snapshot(), before);
        if (c.fault)
            exec("drop trigger fault");
    }

    // Deleted by another copy of the program after the card was read; and a card no load read.
    const int z = add(numbered("Z"));
    const std::optional<LoadedCard> readZ = cards().loadCard(z);
    ASSERT_TRUE(readZ && readZ->found());
    exec("delete from dolmarvent_kp where id=?", {z});
    const QString before = snapshot();
    expectRefused(cards().saveCard(*readZ, readZ->entry(), CardEntry{numbered("Z2"), dated(8)}),
                  SaveRefusal::RecordGone);
    expectRefused(cards().saveCard(LoadedCard(), CardEntry(), CardEntry{numbered("A"), dated(8)}),
                  SaveRefusal::NotRead);
    EXPECT_EQ(snapshot(), before);

    // Another copy of the program holding the database: one bounded wait, then nothing stored.
    {
        OtherProcessLock other;
        ASSERT_TRUE(other.locked());
        const SaveResult result = cards().addCard(CardEntry{numbered("L"), dated(8)});
        expectRefused(result, SaveRefusal::EngineFailed);
        EXPECT_TRUE(result.engineMessage().contains(u"locked")) << result.engineMessage().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // The store is usable again afterwards.
    const SaveResult result = cards().addCard(CardEntry{numbered("L"), dated(8)});
    EXPECT_TRUE(result.isStored());
    EXPECT_EQ(result.id(), count("select id from dolmarvent_kp where 母猪卡号='L'"));
}

TEST_F(StoreTest, ProductionRowsFollowTheCardAndAreNeverDeletedByASave)
{
    const int a = add(numbered("A"), dated(1));
    addProductionRows("A", 3);

    // Renumbered to a number without rows: the sheet goes along, in the same save.
    ASSERT_TRUE(change(a, numbered("A2"), dated(1)));
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='A2'"), 3);
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='A'"), 0);

    // Rows stored under a number before any card had it (a file from before) are kept by adding a
    // card with that number, which then shows them.
    exec("insert into dolmarvent_sc (母猪卡号, 位置, 胎次, 备注) values ('A888', 1, '1', 'old')");
    const int old = add(numbered("A888"), dated(1));
    ASSERT_GT(old, 0);
    EXPECT_EQ(queryValue("select 备注 from dolmarvent_sc where 母猪卡号='A888' and 位置=1"), "old");

    // Renumbered onto a number that holds rows: nothing deleted, nothing written twice; the card's
    // own rows stay under its old number.
    exec("insert into dolmarvent_sc (母猪卡号, 位置, 胎次, 备注) values ('B', 1, '1', 'left by B')");
    ASSERT_TRUE(change(a, numbered("B"), dated(1)));
    EXPECT_EQ(queryValue("select group_concat(位置 || 备注) from dolmarvent_sc where 母猪卡号='B'"), "1left by B");
    EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='A2'"), 3);

    // Deleted: the slots go with the card; the production rows under its number stay, and so do
    // the other cards with theirs.
    const QString productionRows = queryValue("select group_concat(母猪卡号 || 位置 || 备注, ';') from dolmarvent_sc");
    ASSERT_TRUE(cards().deleteCards({a}));
    EXPECT_EQ(count("select count(*) from dolmarvent_kp"), 1);
    EXPECT_EQ(count("select count(*) from mumy where 管理卡编号=" + QString::number(a)), 0);
    EXPECT_EQ(count("select count(*) from mumy where 管理卡编号=" + QString::number(old)), 1);
    EXPECT_EQ(queryValue("select group_concat(母猪卡号 || 位置 || 备注, ';') from dolmarvent_sc"), productionRows);

    // A card entered again with the number has its history back; an add deletes nothing.
    ASSERT_GT(add(numbered("B"), dated(1)), 0);
    EXPECT_EQ(queryValue("select group_concat(位置 || 备注) from dolmarvent_sc where 母猪卡号='B'"), "1left by B");
    EXPECT_EQ(queryValue("select group_concat(母猪卡号 || 位置 || 备注, ';') from dolmarvent_sc"), productionRows);
}

// A save writes only what the user changed: a slot left as shown keeps its rows as stored, and of
// a slot with two rows (a file of before) the card shows and writes the first.
TEST_F(StoreTest, CardSaveWritesOnlyTheSlotsTheUserChanged)
{
    const int id = add(numbered("V"), dated(2));
    ASSERT_GT(id, 0);
    // A second row for slot 1 of the first vaccine.
    exec("insert into mumy (管理卡编号, 类型, 位置, 免疫时间, 免疫剂量) values (?, '猪瘟', 1, '2025-01-01 00:00:00', "
         "'2ml')",
         {id});
    const QString rowsBefore =
        queryValue("select group_concat(rowid || 位置 || ifnull(免疫时间, '-') || 免疫剂量, ';') from mumy");
    const std::optional<LoadedCard> loaded = cards().loadCard(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->vaccinations().slot(0, 0), (SlotTexts{"2026年2月1日", "1ml"}));

    // Saved without an edit: every row as it was.
    ASSERT_TRUE(cards().saveCard(*loaded, loaded->entry(), loaded->entry()));
    EXPECT_EQ(queryValue("select group_concat(rowid || 位置 || ifnull(免疫时间, '-') || 免疫剂量, ';') from mumy"),
              rowsBefore);

    // One slot changed: that slot alone is written.
    CardEntry edited = loaded->entry();
    edited.vaccinations.setSlot(0, 1, SlotTexts{QStringLiteral("2026年3月1日"), QStringLiteral("5ml")});
    ASSERT_TRUE(cards().saveCard(*loaded, loaded->entry(), edited));
    EXPECT_EQ(queryValue("select group_concat(免疫剂量, ';') from mumy where 位置=1 order by rowid"), "1ml;2ml");
    EXPECT_EQ(queryValue("select 免疫剂量 from mumy where 位置=2"), "5ml");
}

// Two copies of the program hold the same card open, each with its own connection. A field only one
// of them changed is stored as that one typed it; a field both changed keeps the first save's value
// and the second save is refused as a whole.
TEST_F(StoreTest, CardSaveWritesOnlyTheFieldsTheUserChangedAndNeverOverAnotherCopysChange)
{
    const auto yes = [](SowCard& c) { c.farrowed = true; };
    struct Case
    {
        const char* name;
        std::function<void(SowCard&)> first;  // the change the other copy saves first
        std::function<void(SowCard&)> second; // the change this copy saves afterwards
        SaveRefusal reason;                   // of the second save
        std::function<void(SowCard&)> stored; // the card stored at the end, from the card as added
    };
    const Case cases[] = {
        {"different fields", [](SowCard& c) { c.parity = 4; }, [](SowCard& c) { c.breed = "长白"; }, SaveRefusal::None,
         [](SowCard& c) {
             c.parity = 4;
             c.breed = "长白";
         }},
        {"renumbered there, breed here", [](SowCard& c) { c.cardNumber = "T-9"; },
         [](SowCard& c) { c.breed = "杜洛克"; }, SaveRefusal::None,
         [](SowCard& c) {
             c.cardNumber = "T-9";
             c.breed = "杜洛克";
         }},
        {"farrowing there, boar here", yes, [](SowCard& c) { c.boars[1] = "G2"; }, SaveRefusal::None,
         [&](SowCard& c) {
             yes(c);
             c.boars[1] = "G2";
         }},
        {"the same field", [](SowCard& c) { c.parity = 4; },
         [](SowCard& c) {
             c.parity = 5;
             c.breed = "长白";
         },
         SaveRefusal::ChangedElsewhere, [](SowCard& c) { c.parity = 4; }},
        {"the same number", [](SowCard& c) { c.cardNumber = "T-8"; }, [](SowCard& c) { c.cardNumber = "T-7"; },
         SaveRefusal::ChangedElsewhere, [](SowCard& c) { c.cardNumber = "T-8"; }},
        {"the same field to the same value", [](SowCard& c) { c.parity = 4; }, [](SowCard& c) { c.parity = 4; },
         SaveRefusal::None, [](SowCard& c) { c.parity = 4; }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SowCard card = numbered("T-" + QString::number(++round), 2);
        card.breed = "大白";
        card.boars[0] = "G1";
        card.matingDates[0] = QDateTime(QDate(2026, 1, 10), QTime(0, 0));
        const int id = add(card, dated(2));

        Connection here;
        Connection there;
        ASSERT_TRUE(here.openHerdDatabase());
        ASSERT_TRUE(there.openHerdDatabase());
        const LoadedCard readHere = CardStore(here).loadCard(id).value();
        const LoadedCard readThere = CardStore(there).loadCard(id).value();

        CardEntry changedThere = readThere.entry();
        c.first(changedThere.card);
        ASSERT_TRUE(CardStore(there).saveCard(readThere, readThere.entry(), changedThere));
        CardEntry changedHere = readHere.entry();
        c.second(changedHere.card);
        changedHere.vaccinations.setSlot(1, 0, SlotTexts{"2026年3月1日", "typed here"});
        const SaveResult result = CardStore(here).saveCard(readHere, readHere.entry(), changedHere);
        EXPECT_EQ(result.reason(), c.reason);

        SowCard expected = card;
        c.stored(expected);
        const LoadedCard stored = cards().loadCard(id).value();
        for (int f = 0; f < cardFieldCount; ++f)
            EXPECT_TRUE(sameCardField(stored.card(), expected, static_cast<CardField>(f)))
                << cardFieldColumn(static_cast<CardField>(f)).toStdString();
        EXPECT_EQ(stored.vaccinations().slot(1, 0).dose, result.isStored() ? "typed here" : "");
        EXPECT_EQ(stored.vaccinations().slot(0, 1).dose, "1ml");
    }
}

TEST_F(StoreTest, DeletesAreWholeAndIdsAreNeverGivenTwice)
{
    const int a = add(numbered("A"), dated(4));
    const int b = add(numbered("B"), dated(4));
    addProductionRows("A", 2);
    addProductionRows("B", 2);

    for (const char* fault :
         {"create trigger fault before delete on dolmarvent_kp begin select raise(abort, 'disk full'); end",
          "create trigger fault before delete on mumy begin select raise(abort, 'disk full'); end"}) {
        exec(QString::fromUtf8(fault));
        const QString before = snapshot();
        const SaveResult result = cards().deleteCards({a, b});
        expectRefused(result, SaveRefusal::EngineFailed);
        EXPECT_TRUE(result.engineMessage().contains(u"disk full")) << result.engineMessage().toStdString();
        EXPECT_EQ(snapshot(), before);
        exec("drop trigger fault");
    }
    ASSERT_TRUE(cards().deleteCards({a, b}));
    EXPECT_EQ(count("select count(*) from dolmarvent_kp") + count("select count(*) from mumy"), 0);
    EXPECT_EQ(count("select count(*) from dolmarvent_sc"), 4);

    // The newest card deleted, the next one still gets a new id.
    const int c = add(numbered("C"), dated(1));
    EXPECT_GT(c, b);
    exec("insert into mucl (头数) values (1)");
    const int sale = count("select max(id) from mucl");
    exec("delete from mucl");
    exec("insert into mucl (头数) values (2)");
    EXPECT_GT(count("select max(id) from mucl"), sale);
}

TEST_F(StoreTest, SheetSavesAreWholeOrNothing)
{
    const std::optional<SheetRead> read = healthCare().readSheet(12);
    ASSERT_TRUE(read);
    const QVector<QStringList> first(12, QStringList{"1", "a", "a", "a"});
    ASSERT_TRUE(healthCare().writeBlocks(read, first));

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
        const SaveResult result = healthCare().writeBlocks(read, second);
        expectRefused(result, SaveRefusal::EngineFailed);
        EXPECT_TRUE(result.engineMessage().contains(u"disk full")) << result.engineMessage().toStdString();
        EXPECT_EQ(snapshot(), before);
        exec("drop trigger fault");
    }
    {
        OtherProcessLock other;
        ASSERT_TRUE(other.locked());
        const QString before = snapshot();
        const SaveResult result = healthCare().writeBlocks(read, second);
        expectRefused(result, SaveRefusal::EngineFailed);
        EXPECT_TRUE(result.engineMessage().contains(u"locked")) << result.engineMessage().toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // A sheet whose load did not succeed never stores its blocks.
    {
        const QString before = snapshot();
        expectRefused(healthCare().writeBlocks(std::nullopt, second), SaveRefusal::NotRead);
        EXPECT_EQ(snapshot(), before);
    }
    ASSERT_TRUE(healthCare().writeBlocks(read, second));
    EXPECT_EQ(queryValue("select group_concat(distinct 保健意见) from mubj"), "b");

    // An unreadable sheet reads as nothing, not as empty blocks.
    ASSERT_TRUE(SheetStore(db(), productionSheetTable()).readSheet(10, "A").has_value());
    exec("drop table dolmarvent_sc");
    EXPECT_FALSE(SheetStore(db(), productionSheetTable()).readSheet(10, "A").has_value());
}

// A sow's sheet is filed only under the card it was read for, and only while that card still has
// the number: another copy of the program may have renumbered or deleted the card since, and given
// the number to a new card, which is another sow.
TEST_F(StoreTest, ProductionSheetIsStoredOnlyForTheCardItWasReadFor)
{
    const QVector<QStringList> blocks(10, QStringList{"1", "", "", "", "", "typed", ""});
    const QString newCard = "insert into dolmarvent_kp (母猪卡号) values ('C-1')";
    struct Case
    {
        const char* name;
        QStringList changes; // made by another copy between the read and the save
        bool stored;
    };
    const Case cases[] = {
        {"unchanged", {}, true},
        {"renumbered", {"update dolmarvent_kp set 母猪卡号='C-2'"}, false},
        {"deleted", {"delete from dolmarvent_kp"}, false},
        {"deleted, and a new card took the number", {"delete from dolmarvent_kp", newCard}, false},
        {"renumbered, and a new card took the old number", {"update dolmarvent_kp set 母猪卡号='C-2'", newCard}, false},
        {"renumbered and given its number back",
         {"update dolmarvent_kp set 母猪卡号='C-2'", "update dolmarvent_kp set 母猪卡号='C-1'"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from dolmarvent_kp");
        exec("delete from dolmarvent_sc");
        exec(newCard);
        SheetStore store(db(), productionSheetTable());
        const std::optional<SheetRead> read = store.readSheet(10, "C-1");
        ASSERT_TRUE(read);
        for (const QString& change : c.changes)
            exec(change);
        const SaveResult result = store.writeBlocks(read, blocks);
        EXPECT_EQ(result.isStored(), c.stored);
        EXPECT_EQ(result.reason(), c.stored ? SaveRefusal::None : SaveRefusal::OwnerChanged);
        EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='C-1' and 备注='typed'"), c.stored ? 10 : 0);
        EXPECT_EQ(count("select count(*) from dolmarvent_sc"), c.stored ? 10 : 0);
    }

    // A number no card had when the sheet was read is no sow's: its sheet is not stored either.
    exec("delete from dolmarvent_kp");
    exec("delete from dolmarvent_sc");
    SheetStore store(db(), productionSheetTable());
    const std::optional<SheetRead> read = store.readSheet(10, "C-1");
    ASSERT_TRUE(read);
    exec(newCard);
    expectRefused(store.writeBlocks(read, blocks), SaveRefusal::OwnerChanged);
    EXPECT_EQ(count("select count(*) from dolmarvent_sc"), 0);
}
