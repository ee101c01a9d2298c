/*
 * Tests of Recordset, which opens a source clause on a Connection, holds its rows and a current
 * position, reads and writes fields by name or position, and stores the current or a new row with
 * updateRecord. Its rows come as a shared RecordRows a caller may keep: a store gives the
 * recordset a new copy, so a kept list stays as it was read. The clauses use the windows' forms,
 * such as #…# date literals, `delete *` and year(), month(), day() and now(), which translateSql
 * turns into the engine's SQL. RecordsetTest adds a recordset on the fixture's connection and
 * helpers that add cards and count or list rows.
 */
#include "DbTestSupport.h"

#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "db/Statement.h"
#include "platform/Text.h"

#include <QDate>

namespace {

class RecordsetTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // resetRecordset first, so the member starts from nothing before it is attached.
        m_recordset.resetRecordset();
        m_recordset.attachConnection(m_connection);
    }
    // Sets the program clock back to an invalid time after every test, so a clock fixed by one
    // test is not kept for the next.
    void TearDown() override { setNowForTesting(QDateTime()); }

    // Adds a card and gives its id.
    int addCard(const QString& number, const QString& farrowed = QString(), const QDateTime& farrowing = QDateTime())
    {
        Recordset card;
        card.attachConnection(m_connection);
        // Ids here are above 0, so id=0 gives an empty recordset for addNewRecord to fill.
        EXPECT_TRUE(card.openRecordset(QStringLiteral("dolmarvent_kp where id=0")));
        card.addNewRecord();
        card.writeTextField(QStringLiteral("母猪卡号"), number);
        card.writeTextField(QStringLiteral("是否分娩"), farrowed);
        // Without a farrowing time 分娩日期 is not written and stays NULL.
        if (farrowing.isValid())
            card.writeDateTimeField(QStringLiteral("分娩日期"), farrowing);
        EXPECT_TRUE(card.updateRecord());
        // After updateRecord the new row is current, so its id is readable here.
        return card.readIntegerField(QStringLiteral("id"));
    }

    int count(const QString& source, const QVariantList& params = {})
    {
        Recordset recordset;
        recordset.attachConnection(m_connection);
        // A failed open is reported but still gives the count of the closed recordset, 0.
        EXPECT_TRUE(recordset.openRecordset(source, params)) << source.toStdString();
        return recordset.recordCount();
    }

    QStringList cardNumbers(const QString& source)
    {
        Recordset recordset;
        recordset.attachConnection(m_connection);
        EXPECT_TRUE(recordset.openRecordset(source)) << source.toStdString();
        QStringList numbers;
        // Walks as many rows as recordCount gives rather than testing atEnd, so the list has
        // exactly that many entries.
        for (int i = recordset.recordCount(); i > 0; --i) {
            numbers.append(recordset.readTextField(QStringLiteral("母猪卡号")));
            recordset.moveNext();
        }
        return numbers;
    }

    Recordset m_recordset;
};

// A Recordset with no connection and one attached to a closed Connection behave alike: each call
// gives its empty value and no warning is written.
TEST(RecordsetClosedTest, ARecordsetNotOpenOrNotAttachedDoesNothing)
{
    WarningCollector warnings;
    Connection closed;
    Recordset unattached;
    Recordset attachedToClosed;
    attachedToClosed.attachConnection(closed);
    for (Recordset* recordset : {&unattached, &attachedToClosed}) {
        EXPECT_FALSE(recordset->openRecordset(QStringLiteral("mucl")));
        EXPECT_FALSE(recordset->isOpen());
        EXPECT_EQ(recordset->recordCount(), 0);
        EXPECT_TRUE(recordset->atEnd());
        recordset->moveNext();
        recordset->addNewRecord();
        recordset->writeTextField(QStringLiteral("备注"), QStringLiteral("x"));
        EXPECT_FALSE(recordset->updateRecord());
        EXPECT_EQ(recordset->readTextField(QStringLiteral("备注")), QString());
        EXPECT_EQ(recordset->readIntegerField(QStringLiteral("id")), 0);
        EXPECT_EQ(recordset->readRealField(QStringLiteral("重量")), 0.0);
        EXPECT_FALSE(recordset->readDateTimeField(QStringLiteral("日期")).isValid());
    }
    EXPECT_TRUE(warnings.lines().isEmpty());
}

TEST_F(RecordsetTest, CountIsExactAndRowsComeInTheClauseOrder)
{
    for (const char* number : {"A1", "A2", "A3", "A4", "A5"})
        addCard(QString::fromLatin1(number));
    // Rows must come in the clause's own order, by id descending.
    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp order by id desc")));
    EXPECT_EQ(m_recordset.recordCount(), 5);
    QStringList numbers;
    // A start above any id here, so the first id always passes EXPECT_LT.
    int previousId = 1 << 30;
    while (!m_recordset.atEnd()) {
        const int id = m_recordset.readIntegerField(QStringLiteral("id"));
        EXPECT_LT(id, previousId);
        previousId = id;
        numbers.append(m_recordset.readTextField(QStringLiteral("母猪卡号")));
        m_recordset.moveNext();
    }
    EXPECT_EQ(numbers, (QStringList{"A5", "A4", "A3", "A2", "A1"}));
    // Past the last row: reads give nothing, writes and updates do nothing.
    m_recordset.moveNext();
    EXPECT_EQ(m_recordset.readTextField(QStringLiteral("母猪卡号")), QString());
    EXPECT_EQ(m_recordset.readIntegerField(QStringLiteral("id")), 0);
    m_recordset.writeTextField(QStringLiteral("母猪卡号"), QStringLiteral("Z"));
    EXPECT_FALSE(m_recordset.updateRecord());
    EXPECT_EQ(count(QStringLiteral("dolmarvent_kp where 母猪卡号='Z'")), 0);

    // Opening again drops what the recordset held; closing gives a count of 0.
    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp where 母猪卡号=?"), {QStringLiteral("A2")}));
    EXPECT_EQ(m_recordset.recordCount(), 1);
    EXPECT_EQ(m_recordset.readTextField(QStringLiteral("母猪卡号")), QStringLiteral("A2"));
    m_recordset.closeRecordset();
    EXPECT_EQ(m_recordset.recordCount(), 0);
    // A reset also lets go of the connection.
    m_recordset.resetRecordset(QString());
    // With no connection the open fails.
    EXPECT_FALSE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp")));
}

TEST_F(RecordsetTest, TypedFieldsRoundTripAndReadAcrossTypes)
{
    // Every column type of mucl is written through the typed writers, then read back both as
    // written and as other types.
    const QDateTime saleDay(QDate(2026, 3, 5), QTime(0, 0));
    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("mucl where id=0")));
    // An empty recordset for addNewRecord.
    EXPECT_EQ(m_recordset.recordCount(), 0);
    m_recordset.addNewRecord();
    m_recordset.writeDateTimeField(QStringLiteral("日期"), saleDay);
    m_recordset.writeTextField(QStringLiteral("介绍人"), QStringLiteral("老王"));
    m_recordset.writeIntegerField(QStringLiteral("头数"), 12);
    // A real 2 reads back as the text "2", without a decimal part.
    m_recordset.writeRealField(QStringLiteral("重量"), 2);
    m_recordset.writeRealField(QStringLiteral("单价"), 3.5);
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet its text read below gives "0.3".
    m_recordset.writeRealField(QStringLiteral("金额"), 0.1 + 0.2);
    m_recordset.writeRealField(QStringLiteral("余额"), -2.5);
    m_recordset.writeTextField(QStringLiteral("备注"), QStringLiteral("12.9头"));
    m_recordset.writeTextField(QStringLiteral("重量单位"), QStringLiteral("公斤"));
    ASSERT_TRUE(m_recordset.updateRecord());
    // updateRecord gives the new row its id and makes it current.
    const int id = m_recordset.readIntegerField(QStringLiteral("id"));
    EXPECT_GT(id, 0);

    Recordset sale;
    sale.attachConnection(m_connection);
    ASSERT_TRUE(sale.openRecordset(QStringLiteral("mucl where id=") + QString::number(id)));
    ASSERT_EQ(sale.recordCount(), 1);
    EXPECT_EQ(sale.readDateTimeField(QStringLiteral("日期")), saleDay);
    // A time at midnight reads as text with year, month and day only; with a time of day, hours,
    // minutes and seconds follow.
    EXPECT_EQ(sale.readTextField(QStringLiteral("日期")), QStringLiteral("2026年3月5日"));
    EXPECT_EQ(sale.readTextField(QStringLiteral("介绍人")), QStringLiteral("老王"));
    EXPECT_EQ(sale.readIntegerField(QStringLiteral("头数")), 12);
    EXPECT_EQ(sale.readTextField(QStringLiteral("头数")), QStringLiteral("12"));
    EXPECT_EQ(sale.readRealField(QStringLiteral("单价")), 3.5);
    EXPECT_EQ(sale.readTextField(QStringLiteral("重量")), QStringLiteral("2"));
    EXPECT_EQ(sale.readTextField(QStringLiteral("金额")), QStringLiteral("0.3"));
    // -2.5 read as an integer gives -2, toward zero.
    EXPECT_EQ(sale.readIntegerField(QStringLiteral("余额")), -2);
    // The text "12.9头" reads as integer 12 and real 12.9: its leading number is taken and the rest
    // dropped.
    EXPECT_EQ(sale.readIntegerField(QStringLiteral("备注")), 12);
    EXPECT_EQ(sale.readRealField(QStringLiteral("备注")), 12.9);
    EXPECT_EQ(sale.readTextField(QStringLiteral("重量单位")), QStringLiteral("公斤"));
    // Field names match in any case.
    EXPECT_EQ(sale.readIntegerField(QStringLiteral("ID")), id);
    // Never written: NULL reads as nothing.
    EXPECT_EQ(sale.readTextField(QStringLiteral("介绍费")), QString());
    EXPECT_EQ(sale.readRealField(QStringLiteral("介绍费")), 0.0);

    // A date with a time of day, then no date at all.
    const QDateTime withTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    // sale is still on the row it read, so the write goes to that row.
    sale.writeDateTimeField(QStringLiteral("日期"), withTime);
    ASSERT_TRUE(sale.updateRecord());
    // Reopened so the value comes back from the database and not from the recordset's own copy.
    ASSERT_TRUE(sale.openRecordset(QStringLiteral("mucl where id=?"), {id}));
    EXPECT_EQ(sale.readDateTimeField(QStringLiteral("日期")), withTime);
    EXPECT_EQ(sale.readTextField(QStringLiteral("日期")), QStringLiteral("2026年3月5日14时7分9秒"));
    // An invalid QDateTime stores NULL, as the count below shows.
    sale.writeDateTimeField(QStringLiteral("日期"), QDateTime());
    ASSERT_TRUE(sale.updateRecord());
    ASSERT_TRUE(sale.openRecordset(QStringLiteral("mucl where id=?"), {id}));
    EXPECT_FALSE(sale.readDateTimeField(QStringLiteral("日期")).isValid());
    EXPECT_EQ(sale.readTextField(QStringLiteral("日期")), QString());
    EXPECT_EQ(count(QStringLiteral("mucl where 日期 is null")), 1);
    // Nothing changed: nothing to store.
    EXPECT_FALSE(sale.updateRecord());
}

TEST_F(RecordsetTest, ANewRowGetsItsIdAndTodaysStampAndBecomesCurrent)
{
    // No card S-1 yet, so the recordset is empty.
    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp where 母猪卡号=?"), {QStringLiteral("S-1")}));
    ASSERT_EQ(m_recordset.recordCount(), 0);
    m_recordset.addNewRecord();
    m_recordset.writeTextField(QStringLiteral("母猪卡号"), QStringLiteral("S-1"));
    m_recordset.writeIntegerField(QStringLiteral("胎次"), 3);
    // A written field reads back before it is stored.
    EXPECT_EQ(m_recordset.readTextField(QStringLiteral("母猪卡号")), QStringLiteral("S-1"));
    ASSERT_TRUE(m_recordset.updateRecord());
    const int first = m_recordset.readIntegerField(QStringLiteral("id"));
    EXPECT_GT(first, 0);
    // updateRecord stamps a new row's 添加时间 with the current time, and the added row becomes the
    // recordset's one row.
    EXPECT_EQ(m_recordset.readDateTimeField(QStringLiteral("添加时间")).date(), QDate::currentDate());
    EXPECT_EQ(m_recordset.readIntegerField(QStringLiteral("胎次")), 3);
    EXPECT_EQ(m_recordset.recordCount(), 1);

    // A second new row numbers on; a modified row keeps its stamp.
    const QDateTime stamp = m_recordset.readDateTimeField(QStringLiteral("添加时间"));
    // Ids number on: the next card gets first + 1.
    EXPECT_EQ(addCard(QStringLiteral("S-2")), first + 1);
    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + QString::number(first)));
    // Changing an existing row leaves its 添加时间 as it was.
    m_recordset.writeIntegerField(QStringLiteral("胎次"), 4);
    ASSERT_TRUE(m_recordset.updateRecord());
    EXPECT_EQ(m_recordset.readDateTimeField(QStringLiteral("添加时间")), stamp);
    EXPECT_EQ(count(QStringLiteral("dolmarvent_kp where 胎次=4")), 1);
}

// mumy has no id column, and the two rows below are equal in every column, so the store must reach
// the second row alone.
TEST_F(RecordsetTest, UpdateReachesExactlyTheCurrentRowOfATableWithoutId)
{
    // Two rows for one slot, alike in every column.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("mumy where 管理卡编号=0")));
        m_recordset.addNewRecord();
        m_recordset.writeIntegerField(QStringLiteral("管理卡编号"), 4);
        m_recordset.writeTextField(QStringLiteral("类型"), QStringLiteral("猪瘟"));
        m_recordset.writeIntegerField(QStringLiteral("位置"), 2);
        m_recordset.writeTextField(QStringLiteral("免疫剂量"), QStringLiteral("1ml"));
        ASSERT_TRUE(m_recordset.updateRecord());
    }
    const QString slot = QStringLiteral("mumy where 管理卡编号=4 and 位置=2 and 类型=\"猪瘟\"");
    ASSERT_TRUE(m_recordset.openRecordset(slot));
    ASSERT_EQ(m_recordset.recordCount(), 2);
    // Moves to the second of the two equal rows.
    m_recordset.moveNext();
    m_recordset.writeTextField(QStringLiteral("免疫剂量"), QStringLiteral("2ml"));
    m_recordset.writeDateTimeField(QStringLiteral("免疫时间"), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    ASSERT_TRUE(m_recordset.updateRecord());
    // The new time is midnight, so it reads as a date-only text.
    EXPECT_EQ(m_recordset.readTextField(QStringLiteral("免疫时间")), QStringLiteral("2026年1月2日"));
    EXPECT_EQ(count(slot + QStringLiteral(" and 免疫剂量='1ml'")), 1);
    // The #…# literal matches the stored time at midnight of that day.
    EXPECT_EQ(count(slot + QStringLiteral(" and 免疫剂量='2ml' and 免疫时间=#2026-01-02#")), 1);

    // Writes that were not stored are dropped when the recordset moves on.
    ASSERT_TRUE(m_recordset.openRecordset(slot));
    // Written but not stored before moveNext, so the write is dropped.
    m_recordset.writeTextField(QStringLiteral("免疫剂量"), QStringLiteral("3ml"));
    m_recordset.moveNext();
    // The second row still shows 2ml from the earlier store.
    EXPECT_EQ(m_recordset.readTextField(QStringLiteral("免疫剂量")), QStringLiteral("2ml"));
    EXPECT_EQ(count(QStringLiteral("mumy where 免疫剂量='3ml'")), 0);
}

TEST_F(RecordsetTest, AHostileValueIsStoredAndMatchedExactly)
{
    // Quotes, a semicolon, a comment marker, a #…# literal and a ? in one value: bound as a
    // parameter it is stored and matched as plain text.
    const QString hostile = QStringLiteral("a'b\"c; drop table x -- #2026-01-01# ?");
    addCard(hostile);
    // A card equal to the value's opening part, which must be neither matched nor deleted with it.
    addCard(QStringLiteral("a'b\"c"));
    EXPECT_EQ(count(QStringLiteral("dolmarvent_kp where 母猪卡号=?"), {hostile}), 1);
    EXPECT_EQ(cardNumbers(QStringLiteral("dolmarvent_kp order by id")),
              (QStringList{hostile, QStringLiteral("a'b\"c")}));
    // The delete binds the value too and removes only the exact match.
    ASSERT_TRUE(m_connection.executeSql(QStringLiteral("delete * from dolmarvent_kp where 母猪卡号=?"), {hostile}));
    EXPECT_EQ(cardNumbers(QStringLiteral("dolmarvent_kp")), QStringList{QStringLiteral("a'b\"c")});
}

// A leading byte-order mark is a character like any other: two card numbers that differ by it alone
// read back different, each as stored, in a field read and in the rows a list keeps.
TEST_F(RecordsetTest, ATextBeginningWithAByteOrderMarkKeepsIt)
{
    const QString marked = QChar(0xFEFF) + QStringLiteral("A1");
    // Two marks in front, so the three card numbers all differ.
    const QString twice = QString(2, QChar(0xFEFF)) + QStringLiteral("A1");
    addCard(marked);
    addCard(QStringLiteral("A1"));
    addCard(twice);
    EXPECT_EQ(cardNumbers(QStringLiteral("dolmarvent_kp order by id")), (QStringList{marked, "A1", twice}));
    Recordset recordset;
    recordset.attachConnection(m_connection);
    ASSERT_TRUE(recordset.openRecordset(QStringLiteral("dolmarvent_kp order by id")));
    const std::shared_ptr<const RecordRows> rows = recordset.rows();
    // The kept rows give the same text the field read does, mark included.
    EXPECT_EQ(rows->text(0, rows->position(QStringLiteral("母猪卡号"))), marked);
    // A bound match on the marked number finds only that card, not plain A1.
    EXPECT_EQ(count(QStringLiteral("dolmarvent_kp where 母猪卡号=?"), {marked}), 1);
}

TEST_F(RecordsetTest, AFailingOpenOrUpdateReportsOneLineAndLeavesNothingOpen)
{
    WarningCollector warnings;
    // An unknown column: the open fails, the recordset stays closed with a count of 0, and the
    // message goes both into one warning and into the connection's engineError.
    EXPECT_FALSE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp where no_such_column=1")));
    EXPECT_FALSE(m_recordset.isOpen());
    EXPECT_EQ(m_recordset.recordCount(), 0);
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().contains(QStringLiteral("no such column")));
    EXPECT_TRUE(m_connection.engineError().contains(QStringLiteral("no such column")));
    // A second statement after the clause is refused as well.
    EXPECT_FALSE(m_recordset.openRecordset(QStringLiteral("mucl where id=0; delete from mucl")));

    warnings.clear();
    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("mucl where id=0")));
    m_recordset.addNewRecord();
    // One unknown column among the writes makes the whole store fail, so the valid 备注 write is not
    // stored either.
    m_recordset.writeTextField(QStringLiteral("no_such_column"), QStringLiteral("x"));
    m_recordset.writeTextField(QStringLiteral("备注"), QStringLiteral("x"));
    EXPECT_FALSE(m_recordset.updateRecord());
    EXPECT_EQ(warnings.lines().size(), 1);
    EXPECT_EQ(count(QStringLiteral("mucl")), 0);
}

TEST_F(RecordsetTest, FieldsByPositionAndRowsThatStayAsRead)
{
    addCard(QStringLiteral("A1"), QStringLiteral("yes"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    addCard(QStringLiteral("A2"));
    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp order by id")));
    // fieldPosition gives the index the positional reads take, or -1 for an unknown name.
    const int number = m_recordset.fieldPosition(QStringLiteral("母猪卡号"));
    const int farrowing = m_recordset.fieldPosition(QStringLiteral("分娩日期"));
    const int id = m_recordset.fieldPosition(QStringLiteral("ID")); // names match in any case
    ASSERT_GE(number, 0);
    EXPECT_EQ(m_recordset.fieldPosition(QStringLiteral("no such column")), -1);
    EXPECT_EQ(m_recordset.readTextField(number), "A1");
    EXPECT_EQ(m_recordset.readTextField(farrowing), m_recordset.readTextField(QStringLiteral("分娩日期")));
    EXPECT_EQ(m_recordset.readTextField(farrowing), "2026年3月5日");
    EXPECT_EQ(m_recordset.readDateTimeField(farrowing), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(m_recordset.readIntegerField(id), m_recordset.readIntegerField(QStringLiteral("id")));
    // Position -1 reads as empty text and 0.0.
    EXPECT_EQ(m_recordset.readTextField(-1), "");
    EXPECT_EQ(m_recordset.readRealField(-1), 0.0);

    // A list keeps the rows as they were read, whatever the recordset stores afterwards.
    const std::shared_ptr<const RecordRows> kept = m_recordset.rows();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->rowCount(), 2);
    EXPECT_EQ(kept->text(1, number), "A2");
    EXPECT_EQ(kept->text(2, number), ""); // past the last row
    m_recordset.writeTextField(QStringLiteral("母猪卡号"), QStringLiteral("B1"));
    EXPECT_EQ(m_recordset.readTextField(number), "B1"); // the write not yet stored
    ASSERT_TRUE(m_recordset.updateRecord());
    EXPECT_EQ(m_recordset.readTextField(number), "B1");
    // kept still shows A1: the store gave the recordset new rows and left kept as it was.
    EXPECT_EQ(kept->text(0, number), "A1");
    m_recordset.closeRecordset();
    // After closing, rows() is null and no name has a position, while kept lives on with its own
    // rows.
    EXPECT_FALSE(m_recordset.rows());
    EXPECT_EQ(m_recordset.fieldPosition(QStringLiteral("母猪卡号")), -1);
    EXPECT_EQ(kept->text(1, number), "A2");
    EXPECT_EQ(count(QStringLiteral("dolmarvent_kp where 母猪卡号='B1'")), 1);
}

TEST_F(RecordsetTest, ManyRowsAndLongTextsReadBackExactlyAlsoAfterAStoreBesideAKeptList)
{
    // Enough rows and text to fill many blocks of the row store, texts from empty to megabytes long
    // (kept in the cell, in the pool, in a block of their own) and NULLs among them; then a store while a list keeps
    // the rows (the recordset copies).
    const int cards = 6000;
    // A breed text for each card: about one and a half million characters for one card, about a
    // hundred thousand for the next, a null string for every seventh card (0, 7, 14, ...), and
    // otherwise the prefix followed by 0 to 49 x's.
    const auto breed = [](int i) {
        if (i == 4321)
            return QString(1500 * 1024, QChar(u'猪'));
        if (i == 4322)
            return QString(100 * 1024, QChar(u'猪'));
        return i % 7 == 0 ? QString() : QStringLiteral("品种") + QString(i % 50, QLatin1Char('x'));
    };
    // All 6000 inserts in one transaction, begun and committed through executeSql.
    ASSERT_TRUE(m_connection.executeSql(QStringLiteral("begin")));
    for (int i = 0; i < cards; ++i) {
        // Every eleventh card gets a literal null 胎次; the others get i.
        ASSERT_TRUE(m_connection.executeSql(
            i % 11 == 0 ? QStringLiteral("insert into dolmarvent_kp (品种, 母猪卡号, 胎次) values (?, ?, null)")
                        : QStringLiteral("insert into dolmarvent_kp (品种, 母猪卡号, 胎次) values (?, ?, ?)"),
            i % 11 == 0 ? QVariantList{breed(i), QStringLiteral("C%1").arg(i)}
                        : QVariantList{breed(i), QStringLiteral("C%1").arg(i), i}));
    }
    ASSERT_TRUE(m_connection.executeSql(QStringLiteral("commit")));

    ASSERT_TRUE(m_recordset.openRecordset(QStringLiteral("dolmarvent_kp order by id")));
    ASSERT_EQ(m_recordset.recordCount(), cards);
    const std::shared_ptr<const RecordRows> kept = m_recordset.rows();
    const int breedAt = kept->position(QStringLiteral("品种"));
    const int numberAt = kept->position(QStringLiteral("母猪卡号"));
    const int parityAt = kept->position(QStringLiteral("胎次"));
    const int idAt = kept->position(QStringLiteral("id"));
    for (int i = 0; i < cards; ++i) {
        ASSERT_EQ(kept->text(i, breedAt), breed(i)) << i;
        ASSERT_EQ(kept->text(i, numberAt), QStringLiteral("C%1").arg(i)) << i;
        // 胎次 reads as empty text on the null rows, and as toText(i) on the others.
        ASSERT_EQ(kept->text(i, parityAt), i % 11 == 0 ? QString() : toText(i)) << i;
        // In dolmarvent_kp the engine's row id and the id column agree on every row.
        ASSERT_EQ(kept->rowid(i), kept->integer(i, idAt)) << i;
    }

    // Moves to the row at index 5000, card C5000.
    for (int i = 0; i < 5000; ++i)
        m_recordset.moveNext();
    m_recordset.writeTextField(QStringLiteral("品种"), QStringLiteral("改过"));
    ASSERT_TRUE(m_recordset.updateRecord());
    const std::shared_ptr<const RecordRows> stored = m_recordset.rows();
    // After the store the recordset holds a new RecordRows, not the kept one.
    ASSERT_NE(stored, kept);
    EXPECT_EQ(stored->text(5000, breedAt), "改过");
    EXPECT_EQ(kept->text(5000, breedAt), breed(5000));
    // Sample rows, the two long texts and the changed row's neighbours among them, read alike in
    // the new copy.
    for (int i : {0, 1, 4321, 4322, 4999, 5001, cards - 1}) {
        EXPECT_EQ(stored->text(i, breedAt), breed(i)) << i;
        EXPECT_EQ(stored->text(i, numberAt), QStringLiteral("C%1").arg(i)) << i;
    }
}

TEST_F(RecordsetTest, DateFunctionsFollowTheProgramClock)
{
    // Fixes the program clock, which now() in the clauses follows, at ten in the morning; the
    // stamps below lie just inside and outside its day, month and year.
    setNowForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
    const struct
    {
        const char* number;
        const char* added;
    } cards[] = {{"today", "2026-03-05 08:30:00"},      {"yesterday", "2026-03-04 23:59:59"},
                 {"this-month", "2026-03-01 00:00:00"}, {"this-year", "2026-01-31 12:00:00"},
                 {"last-year", "2025-03-05 10:00:00"},  {"last-year-end", "2025-12-31 23:59:59"},
                 {"tomorrow", "2026-03-06 00:00:00"},   {"next-month", "2026-04-01 00:00:00"},
                 {"next-year", "2027-01-01 00:00:00"}};
    for (const auto& card : cards) {
        const int id = addCard(QString::fromLatin1(card.number));
        // The stamps are written as text over the ones updateRecord gave.
        ASSERT_TRUE(m_connection.executeSql(QStringLiteral("update dolmarvent_kp set 添加时间=? where id=?"),
                                            {QString::fromLatin1(card.added), id}));
    }
    const QString today = QStringLiteral(
        "dolmarvent_kp where year(添加时间)=year(now()) and month(添加时间)=month(now()) and day(添加时间)=day(now()) "
        "order by id desc");
    const QString yesterday = QStringLiteral("dolmarvent_kp where year(添加时间)=year(now()) and "
                                             "month(添加时间)=month(now()) and day(添加时间)=day(now())-1 "
                                             "order by id desc");
    const QString thisMonth = QStringLiteral(
        "dolmarvent_kp where year(添加时间)=year(now()) and month(添加时间)=month(now()) order by id desc");
    const QString thisYear = QStringLiteral("dolmarvent_kp where year(添加时间)=year(now()) order by id desc");
    EXPECT_EQ(cardNumbers(today), QStringList{"today"});
    EXPECT_EQ(cardNumbers(yesterday), QStringList{"yesterday"});
    // The month filter ignores the day, so tomorrow's stamp counts; the year filter also takes
    // next month's.
    EXPECT_EQ(cardNumbers(thisMonth), (QStringList{"tomorrow", "this-month", "yesterday", "today"}));
    EXPECT_EQ(cardNumbers(thisYear),
              (QStringList{"next-month", "tomorrow", "this-year", "this-month", "yesterday", "today"}));
    // The engine reads these filters from the index on 添加时间, not row by row.
    for (const QString& source : {today, thisMonth, thisYear}) {
        Statement plan(m_connection.handle(),
                       QStringLiteral("explain query plan select * from ") + translateSql(source));
        QString steps;
        while (plan.step())
            steps += plan.value(3).toString() + QLatin1Char('\n');
        EXPECT_TRUE(steps.contains(QStringLiteral("INDEX dolmarvent_kp_添加时间"))) << steps.toStdString();
    }

    // On the first day of a month "yesterday" compares with day 0 and lists nothing.
    setNowForTesting(QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0)));
    EXPECT_EQ(cardNumbers(yesterday), QStringList{});
    // With the clock on the month's first day, only this-month, stamped at that midnight, is
    // today.
    EXPECT_EQ(cardNumbers(today), QStringList{"this-month"});
    // A value that is not a date has no year.
    EXPECT_EQ(
        count(QStringLiteral("mubj where year('x') is null and year(null) is null and month('2026-13-01') is null")),
        0);
    // Slash-separated dates with one-digit month and day parse too; admin has one row, so a count
    // of 1 means all three parts matched.
    EXPECT_EQ(count(QStringLiteral("admin where year('2026/3/5')=2026 and month('2026/3/5')=3 and day('2026/3/5')=5")),
              1);
}

TEST_F(RecordsetTest, DateLiteralsSelectHalfOpenDays)
{
    // Cards at the edges of one day: the last second before it, its midnight, its last second, a
    // not-farrowed card inside it, the next midnight, and a card with no date.
    const QDate day(2026, 3, 5);
    addCard(QStringLiteral("before"), QStringLiteral("yes"), QDateTime(day.addDays(-1), QTime(23, 59, 59)));
    addCard(QStringLiteral("midnight"), QStringLiteral("yes"), QDateTime(day, QTime(0, 0)));
    addCard(QStringLiteral("late"), QStringLiteral("yes"), QDateTime(day, QTime(23, 59, 59)));
    addCard(QStringLiteral("not-farrowed"), QString(), QDateTime(day, QTime(12, 0)));
    addCard(QStringLiteral("next-day"), QStringLiteral("yes"), QDateTime(day.addDays(1), QTime(0, 0)));
    addCard(QStringLiteral("no-date"), QStringLiteral("yes"));

    // The farrowing query exactly as the directory writes it.
    const QString farrowing = QStringLiteral("dolmarvent_kp where 分娩日期>=#") +
                              formatDate(QDateTime(day, QTime()), "%y-%m-%d") + QStringLiteral("# and 分娩日期<#") +
                              formatDate(QDateTime(day.addDays(1), QTime()), "%y-%m-%d") +
                              QStringLiteral("#and 是否分娩='yes'  order by id desc");
    // Half-open: from midnight included to the next midnight excluded, so before, next-day,
    // not-farrowed and no-date are left out.
    EXPECT_EQ(cardNumbers(farrowing), (QStringList{"late", "midnight"}));
    // Seven days up to the day, the form the weaning query uses.
    EXPECT_EQ(cardNumbers(QStringLiteral("dolmarvent_kp where 分娩日期>=#2026-02-27# and 分娩日期<#2026-03-06# and "
                                         "是否分娩='yes' order by id desc")),
              (QStringList{"late", "midnight", "before"}));
}

} // namespace
