/*
 * Tests of openKeyedFile and Transaction on a small engine file with one table t. A file opens
 * only with the key it was made with, or with none when it was made unkeyed, and a missing file is
 * created only with MissingFile::Create. A Transaction stores its writes at commit and rolls them
 * back when it ends without one; one that cannot begin, nested or blocked by another handle's
 * lock, leaves the other standing. Each open gives an EngineHandle owned by a unique_ptr, whose
 * db() is the raw handle Statement and Transaction take.
 */
#include "DbTestSupport.h"

#include "db/EngineHandle.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Rows of table t, or -1 when the count query gives no row.
int countRows(sqlite3* db)
{
    Statement count(db, QStringLiteral("SELECT count(*) FROM t"));
    return count.step() ? count.value(0).toInt() : -1;
}

// A small file with one table, keyed when a password is given.
QString makeFile(const QTemporaryDir& dir, const QString& name, const QString& password)
{
    const QString path = dir.filePath(name);
    QString error;
    // An empty password leaves the new file unkeyed; either way it gets table t, so later opens
    // have a table to count.
    const auto engine = openKeyedFile(path, password, MissingFile::Create, &error);
    EXPECT_NE(engine, nullptr) << qPrintable(error);
    if (engine) {
        EXPECT_TRUE(Statement(engine->db(), QStringLiteral("CREATE TABLE t (x)")).run());
    }
    return path;
}

TEST(KeyedFileTest, OpensOnlyWithItsOwnKeyAndCreatesOnlyWhenAsked)
{
    QTemporaryDir dir;
    WarningCollector warnings;
    const QString plain = makeFile(dir, QStringLiteral("plain.dat"), QString());
    const QString keyed = makeFile(dir, QStringLiteral("keyed.dat"), QStringLiteral("secret"));
    const QString text = dir.filePath(QStringLiteral("text.dat"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));

    const struct
    {
        QString path;
        QString password;
        bool opens;
    } cases[] = {
        {plain, QString(), true},    {plain, QStringLiteral("secret"), false}, {keyed, QStringLiteral("secret"), true},
        {keyed, QString(), false},   {keyed, QStringLiteral("wrong"), false},  {text, QString(), false},
        {missing, QString(), false},
    };
    // Each case opens with Refuse, so no file is made; an open must come with an empty error text
    // and a failure with a non-empty one.
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(QFileInfo(c.path).fileName() + QLatin1Char('/') + c.password));
        QString error;
        const auto engine = openKeyedFile(c.path, c.password, MissingFile::Refuse, &error);
        EXPECT_EQ(engine != nullptr, c.opens);
        EXPECT_EQ(error.isEmpty(), c.opens);
        if (engine) {
            // A file that opens is readable: table t is there and empty.
            EXPECT_EQ(countRows(engine->db()), 0);
        }
    }
    // Refused, the missing file is not created; with Create it is.
    EXPECT_FALSE(QFileInfo::exists(missing));
    QString error;
    // With Create the missing file opens and is now on disk.
    EXPECT_NE(openKeyedFile(missing, QString(), MissingFile::Create, &error), nullptr);
    EXPECT_TRUE(QFileInfo::exists(missing));
}

class HandleTransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // A fresh unkeyed file with table t for each test.
        m_engine = openKeyedFile(m_dir.filePath(QStringLiteral("t.dat")), QString(), MissingFile::Create, &error);
        ASSERT_NE(m_engine, nullptr);
        ASSERT_TRUE(Statement(db(), QStringLiteral("CREATE TABLE t (x)")).run());
    }
    sqlite3* db() const { return m_engine->db(); }
    bool insert(int x)
    {
        Statement statement(db(), QStringLiteral("INSERT INTO t VALUES (?)"));
        // False when binding or running fails; used under ASSERT_TRUE so a failed insert stops the
        // test.
        return statement.bind({x}) && statement.run();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<EngineHandle> m_engine;
};

TEST_F(HandleTransactionTest, StoresEverythingAtTheCommitAndNothingWithout)
{
    {
        // The transaction begins when save is constructed.
        Transaction save(db());
        ASSERT_TRUE(save.isActive());
        ASSERT_TRUE(insert(1));
        ASSERT_TRUE(insert(2));
        // Left without a commit: rolled back.
    }
    // Both inserts were rolled back when save went out of scope without a commit.
    EXPECT_EQ(countRows(db()), 0);
    {
        Transaction save(db());
        ASSERT_TRUE(insert(1));
        ASSERT_TRUE(insert(2));
        EXPECT_TRUE(save.commit());
        EXPECT_FALSE(save.isActive());
        EXPECT_FALSE(save.commit()); // once only
    }
    EXPECT_EQ(countRows(db()), 2);
}

TEST_F(HandleTransactionTest, OneThatCannotBeginLeavesTheOtherStanding)
{
    WarningCollector warnings;
    // A Transaction on a null handle does not begin.
    EXPECT_FALSE(Transaction(nullptr).isActive());
    Transaction outer(db());
    ASSERT_TRUE(outer.isActive());
    ASSERT_TRUE(insert(1));
    {
        // The engine has no nested transactions: the inner one does not begin, and its end
        // rolls back nothing of the outer one.
        Transaction inner(db());
        EXPECT_FALSE(inner.isActive());
        EXPECT_FALSE(inner.commit());
    }
    // One warning in all across the null-handle and the nested transaction.
    EXPECT_EQ(warnings.lines().size(), 1);
    ASSERT_TRUE(insert(2));
    // Insert 1 is still inside the outer transaction, so its commit stores both rows.
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(countRows(db()), 2);
}

// Another handle holds the file's write lock: the save does not begin, so it cannot write half.
TEST_F(HandleTransactionTest, AFileLockedByAnotherHandleIsNotBegun)
{
    WarningCollector warnings;
    QString error;
    const auto other = openKeyedFile(m_dir.filePath(QStringLiteral("t.dat")), QString(), MissingFile::Refuse, &error);
    ASSERT_NE(other, nullptr);
    // holder takes the file's write lock through the second handle and keeps it until its commit.
    Transaction holder(other->db());
    ASSERT_TRUE(holder.isActive());
    Transaction save(db());
    // The lock keeps save from beginning, so nothing under it could be stored half.
    EXPECT_FALSE(save.isActive());
    EXPECT_FALSE(save.commit());
    // holder's commit still goes through after the refused begin beside it.
    EXPECT_TRUE(holder.commit());
}

} // namespace
