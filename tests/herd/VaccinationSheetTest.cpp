/*
 * Checks that a vaccination sheet loads from and saves to the slot rows of one card in mumy, using
 * the same recordset the tests read with. Each slot is found by card, type and stored position,
 * and its first row by rowid counts. lookUp reads that same first row, so the load test compares
 * every slot of the sheet with its own look-up. The save tests run queries on the table afterwards
 * to see which rows were added, rewritten or left alone. SetUp must run before any helper, because
 * every helper reads or writes through the opened connection.
 */
#include "herd/VaccinationSheet.h"
#include "SowfarmTest.h"
#include "db/Recordset.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "platform/Text.h"

#include <sqlcipher/sqlite3.h>

// The slot rows of the card table mumy, read and written without the window.
class VaccinationSheetTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        ASSERT_TRUE(connection.openConnection(databaseFilePath(), settings().databasePassword));
        // The recordset is attached only after the connection has opened, so the sheet and lookUp
        // both read through this open database.
        recordset.attachConnection(connection);
    }

    // An empty date stores no date.
    void addSlotRow(int cardId, const QString& type, int position, const QString& date, const QString& dose)
    {
        queryValue("insert into mumy (管理卡编号, 类型, 位置, 免疫时间, 免疫剂量) values (?, ?, ?, nullif(?, ''), ?)",
                   {cardId, type, position, date, dose});
    }
    int slotRowCount(int cardId)
    {
        // Counts every row of the card, whatever its type or position, so a save that adds a
        // duplicate row shows up here.
        return queryValue("select count(*) from mumy where 管理卡编号=?", {cardId}).toInt();
    }

    // What a single look-up of one slot shows: the cells of the first row that names it, the one a
    // save writes.
    SlotTexts lookUp(int cardId, int vaccine, int slotIndex)
    {
        // Ordering by rowid makes the earliest inserted row the first one. The third test shows
        // that this is the row a save overwrites.
        recordset.openRecordset(QStringLiteral("mumy where 管理卡编号=%1 and 位置=%2 and 类型=\"%3\" order by rowid")
                                    .arg(cardId)
                                    .arg(slotCells()[slotIndex].position)
                                    .arg(vaccines()[vaccine].name));
        // No matching row gives empty texts, the same as an unfilled slot of the sheet.
        if (recordset.recordCount() == 0)
            return {};
        return {toText(recordset.readDateTimeField("免疫时间")), recordset.readTextField("免疫剂量")};
    }

    Connection connection;
    Recordset recordset;
};

TEST_F(VaccinationSheetTest, LoadShowsWhatEachSlotsOwnLookUpShows)
{
    addSlotRow(5, "猪瘟", 10, "2026-03-05 00:00:00", "2ml"); // right half, row 1
    addSlotRow(5, "猪瘟", 1, "2026-01-02 00:00:00", "");     // empty dose
    addSlotRow(5, "伪狂犬", 8, "", "1头份");                 // emptied date
    addSlotRow(5, "蓝儿", 17, "2025-12-31 08:15:00", "3ml");
    addSlotRow(5, "乙脑", 3, "2026-02-01 00:00:00", "a"); // two rows for one slot
    addSlotRow(5, "乙脑", 3, "2026-02-02 00:00:00", "b");
    addSlotRow(5, "细小病毒", 9, "2026-02-03 00:00:00", "never"); // positions no cell has
    addSlotRow(5, "细小病毒", 18, "2026-02-03 00:00:00", "never");
    addSlotRow(5, "细小病毒", 0, "2026-02-03 00:00:00", "never");
    addSlotRow(5, "蓝耳", 2, "2026-02-04 00:00:00", "never"); // types match exactly as stored
    addSlotRow(5, "猪瘟 ", 2, "2026-02-04 00:00:00", "never");
    addSlotRow(6, "口蹄疫", 4, "2026-02-05 00:00:00", "other card");
    // The position is stored as the real 2.5, which equals no cell's position, so this row shows
    // nowhere.
    queryValue("insert into mumy (管理卡编号, 类型, 位置, 免疫时间, 免疫剂量) values (5, '口蹄疫', 2.5, "
               "'2026-02-06 00:00:00', 'never')");

    const VaccinationSheet sheet = VaccinationSheet::load(recordset, 5).value();
    // A load leaves the recordset closed.
    EXPECT_FALSE(recordset.isOpen());
    for (int v = 0; v < vaccineCount; ++v) {
        for (int s = 0; s < slotsPerVaccine; ++s)
            EXPECT_EQ(sheet.slot(v, s), lookUp(5, v, s)) << vaccines()[v].name.toStdString() << " slot " << s;
    }
    // A date at midnight shows only the date. The 08:15:00 row below shows as 8时15分0秒.
    EXPECT_EQ(sheet.slot(0, 8), (SlotTexts{"2026年3月5日", "2ml"}));
    EXPECT_EQ(sheet.slot(0, 0), (SlotTexts{"2026年1月2日", ""}));
    EXPECT_EQ(sheet.slot(1, 7), (SlotTexts{"", "1头份"}));
    // Position 17 is slot 15 and position 10 is slot 8, so the cells skip position 9.
    EXPECT_EQ(sheet.slot(2, 15), (SlotTexts{"2025年12月31日8时15分0秒", "3ml"}));
    EXPECT_EQ(sheet.slot(3, 2), (SlotTexts{"2026年2月1日", "a"}));
    int shown = 0;
    for (int v = 0; v < vaccineCount; ++v) {
        for (int s = 0; s < slotsPerVaccine; ++s)
            shown += sheet.slot(v, s) == SlotTexts{} ? 0 : 1;
    }
    EXPECT_EQ(shown, 5);
    // A card with no rows loads as a default sheet.
    EXPECT_EQ(VaccinationSheet::load(recordset, 7), VaccinationSheet{});
}

TEST_F(VaccinationSheetTest, SaveAddsDatedSlotsOnceAndWritesExistingRowsAgain)
{
    VaccinationSheet sheet;
    sheet.setSlot(0, 0, {"2026年3月5日", "2ml"});
    sheet.setSlot(0, 8, {"2026年3月6日", ""}); // date without dose: a row with an empty dose
    sheet.setSlot(5, 15, {"2026年4月1日", "5ml"});
    sheet.setSlot(2, 3, {"", "dose without date"}); // a row with no date: what the slot shows is kept
    sheet.setSlot(2, 4, {"", ""});                  // an empty slot gets no row
    ASSERT_TRUE(sheet.save(recordset, 3, VaccinationSheet()));
    // There are four rows because the empty slot at (2, 4) gets none.
    EXPECT_EQ(slotRowCount(3), 4);
    // The empty dose is stored as empty text. A null dose would make the whole concatenation null.
    EXPECT_EQ(queryValue("select 免疫时间 || '|' || 免疫剂量 from mumy where 管理卡编号=3 and 类型='猪瘟' and 位置=10"),
              "2026-03-06 00:00:00|");
    EXPECT_EQ(queryValue("select 免疫剂量 from mumy where 管理卡编号=3 and 类型='口蹄疫' and 位置=17"), "5ml");
    EXPECT_EQ(queryValue("select ifnull(免疫时间, 'null') || '|' || 免疫剂量 from mumy where 类型='蓝儿' and 位置=4"),
              "null|dose without date");
    EXPECT_EQ(VaccinationSheet::load(recordset, 3)->slot(2, 3), (SlotTexts{"", "dose without date"}));

    // Saving again adds nothing; a changed cell rewrites its row, an emptied date keeps the row
    // with no date and its dose.
    ASSERT_TRUE(sheet.save(recordset, 3, VaccinationSheet()));
    // Even with an empty previous sheet, the second save finds each slot's existing row and adds
    // none.
    EXPECT_EQ(slotRowCount(3), 4);
    sheet.setSlot(0, 0, {"", "2ml"});
    sheet.setSlot(5, 15, {"2026年4月2日", "6ml"});
    ASSERT_TRUE(sheet.save(recordset, 3, VaccinationSheet()));
    EXPECT_EQ(slotRowCount(3), 4);
    // Position 1 is slot 0. Its emptied date is stored as null, and its dose stays.
    EXPECT_EQ(queryValue("select ifnull(免疫时间, 'null') || '|' || 免疫剂量 from mumy where 类型='猪瘟' and 位置=1"),
              "null|2ml");
    const VaccinationSheet loaded = VaccinationSheet::load(recordset, 3).value();
    EXPECT_EQ(loaded.slot(0, 0), (SlotTexts{"", "2ml"}));
    EXPECT_EQ(loaded.slot(5, 15), (SlotTexts{"2026年4月2日", "6ml"}));
}

TEST_F(VaccinationSheetTest, SlotWithTwoRowsGetsNoThirdAndItsFirstRowIsWritten)
{
    addSlotRow(4, "乙脑", 3, "2026-02-01 00:00:00", "first");
    addSlotRow(4, "乙脑", 3, "2026-02-02 00:00:00", "second");
    addSlotRow(4, "乙脑", 9, "2026-02-03 00:00:00", "outside");
    VaccinationSheet sheet;
    sheet.setSlot(3, 2, {"2026年2月9日", "new"});
    ASSERT_TRUE(sheet.save(recordset, 4, VaccinationSheet()));
    EXPECT_EQ(slotRowCount(4), 3);
    // Rowid order shows that the first row of the slot was overwritten, while its second row and
    // the position 9 row are unchanged.
    EXPECT_EQ(queryValue("select group_concat(免疫剂量, ',') from (select 免疫剂量 from mumy where 管理卡编号=4 "
                         "order by rowid)"),
              "new,second,outside");
    // Still two rows: the load shows the one written, as typed.
    EXPECT_EQ(VaccinationSheet::load(recordset, 4)->slot(3, 2), (SlotTexts{"2026年2月9日", "new"}));
}

TEST_F(VaccinationSheetTest, SaveReportsARowNotStored)
{
    // The trigger aborts only inserts at position 12, so just one row of the save fails.
    ASSERT_EQ(sqlite3_exec(connection.handle(),
                           "create trigger refuse before insert on mumy when new.位置=12 "
                           "begin select raise(abort, 'disk full'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    VaccinationSheet sheet;
    sheet.setSlot(0, 0, {"2026年3月5日", "stored"});
    sheet.setSlot(0, 10, {"2026年3月5日", "refused"}); // position 12
    sheet.setSlot(1, 0, {"2026年3月5日", "after"});
    EXPECT_FALSE(sheet.save(recordset, 8, VaccinationSheet()));
    // The row saved before the refused one stays. The row after it, "after", is never stored.
    EXPECT_EQ(queryValue("select group_concat(免疫剂量, ',') from mumy where 管理卡编号=8"), "stored");
}
