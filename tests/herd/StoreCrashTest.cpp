// Saves killed half way, and two copies of the program saving at once, in child processes.
#include "KillTest.h"
#include "SowfarmTest.h"
#include "herd/CardStore.h"

#include <QFile>

class StoreCrashTest : public SowfarmTest
{
protected:
    int count(const QString& sql) { return queryValue(sql).toInt(); }
};

// Card K-0 is added through the store first, so the child loop works on a card with a known id,
// passed to it as its second argument.
TEST_F(StoreCrashTest, KilledCardSaveLeavesTheOldCardOrTheNewOne)
{
    CardStore cards(db());
    SowCard card;
    card.cardNumber = "K-0";
    const int id = int(cards.addCard(CardEntry{card, VaccinationSheet{}}).id());
    ASSERT_GT(id, 0);
    // Four production rows under K-0. Each check expects all four under whatever number the card
    // has at that moment, so a renumbering must carry them whole.
    for (int b = 1; b <= 4; ++b)
        exec("insert into dolmarvent_sc (母猪卡号, 位置) values ('K-0', ?)", {b});

    // The last lambda reports whether any save got through. If none did, the check after the loop
    // fails with "the kills came before any save".
    killRepeatedly(
        {"card-loop", QString::number(id)}, 30,
        [&] {
            const QString number = queryValue("select 母猪卡号 from dolmarvent_kp where id=?", {id});
            ASSERT_TRUE(number == "K-0" || number == "K-1") << number.toStdString();
            // The parity must match the number's last digit, e.g. number K-1 gives k = "1", so the
            // stored parity must be "1": number and parity are saved together.
            const QString k = number.right(1);
            EXPECT_EQ(queryValue("select 胎次 from dolmarvent_kp where id=?", {id}), k);
            // Either no save of the loop came through (no slots yet) or all 32 slots of one state.
            const int slotCount = count("select count(*) from mumy where 管理卡编号=" + QString::number(id));
            // Zero slots means no save of the loop reached them. Otherwise all 32 slots carry the
            // one dose, "d0" or "d1", that matches the number.
            if (slotCount != 0) {
                EXPECT_EQ(slotCount, 32);
                EXPECT_EQ(queryValue("select group_concat(distinct 免疫剂量) from mumy where 管理卡编号=?", {id}),
                          "d" + k);
            }
            // The number can go into the SQL text directly, since it was just asserted to be K-0
            // or K-1.
            EXPECT_EQ(count("select count(*) from dolmarvent_sc where 母猪卡号='" + number + "'"), 4);
            // Every card added by the loop has all its eight slots.
            EXPECT_EQ(
                count("select count(*) from dolmarvent_kp where 母猪卡号 like 'N-%' and (select count(*) from mumy "
                      "where 管理卡编号=dolmarvent_kp.id) <> 8"),
                0);
        },
        [&] { return count("select count(*) from dolmarvent_kp") > 1; });
    EXPECT_GT(count("select count(*) from dolmarvent_kp"), 1) << "the kills came before any save";
}

TEST_F(StoreCrashTest, KilledSheetSaveLeavesOneSaveNotAMix)
{
    killRepeatedly(
        {"sheet-loop"}, 30,
        [&] {
            // Twelve rows or none; the distinct count of the joined columns being at most 1 means
            // no two saves are mixed.
            const int rows = count("select count(*) from mubj");
            ASSERT_TRUE(rows == 0 || rows == 12) << rows;
            EXPECT_LE(count("select count(distinct 保健意见 || 保健药品 || 保健评估 || 日期) from mubj"), 1);
        },
        [&] { return count("select count(*) from mubj") == 12; });
    EXPECT_EQ(count("select count(*) from mubj"), 12) << "the kills came before any save";
}

TEST_F(StoreCrashTest, KilledCardDeleteLeavesTheCardWholeOrGone)
{
    killRepeatedly(
        {"delete-loop"}, 30,
        [&] {
            // No slot outlives its card, and every card has its eight slots. The production rows stay
            // under the number of a deleted card, whole: three blocks or none.
            EXPECT_EQ(count("select count(*) from mumy where 管理卡编号 not in (select id from dolmarvent_kp)"), 0);
            // Every number's production rows must come in exactly three, so a delete never removes
            // only some of them.
            EXPECT_EQ(count("select count(*) from (select 母猪卡号 from dolmarvent_sc group by 母猪卡号 having "
                            "count(*) <> 3)"),
                      0);
            EXPECT_EQ(count("select count(*) from dolmarvent_kp where (select count(*) from mumy where "
                            "管理卡编号=dolmarvent_kp.id) <> 8"),
                      0);
        },
        [&] { return count("select seq from sqlite_sequence where name='dolmarvent_kp'") > 0; });
    // The sequence keeps the highest id ever given even after deletes empty the table, so it shows
    // a card was added where a row count would not.
    EXPECT_GT(count("select seq from sqlite_sequence where name='dolmarvent_kp'"), 0)
        << "the kills came before any save";
}

TEST_F(StoreCrashTest, TwoCopiesAddingOneNumberStoreOneCard)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const QString number = "F-" + QString::number(round);
        const QString go = runDir() + "/go-" + QString::number(round);
        QProcess first;
        QProcess second;
        ASSERT_TRUE(startHelper(first, {"add", number, go}));
        ASSERT_TRUE(startHelper(second, {"add", number, go}));
        // The go file is created only after both helpers are started; its path is passed to each.
        QFile(go).open(QIODevice::WriteOnly);
        ASSERT_TRUE(first.waitForFinished(20000));
        ASSERT_TRUE(second.waitForFinished(20000));
        QStringList outcomes{QString::fromUtf8(first.readAllStandardOutput()).trimmed(),
                             QString::fromUtf8(second.readAllStandardOutput()).trimmed()};
        // Sorting drops the order the helpers finished in. Exactly one must report "stored" and
        // the other "taken".
        outcomes.sort();
        EXPECT_EQ(outcomes, (QStringList{"stored", "taken"}));
        EXPECT_EQ(count("select count(*) from dolmarvent_kp where 母猪卡号='" + number + "'"), 1);
        // The single stored card has all eight slots.
        EXPECT_EQ(count("select count(*) from mumy where 管理卡编号=(select id from dolmarvent_kp where 母猪卡号='" +
                        number + "')"),
                  8);
    }
}
