/*
 * Tests of createDatabase: the database it makes has exactly the expected tables, with their
 * columns and declared types in order, and one sign-in row. It refuses any file that already
 * exists, database or not, and leaves it as it was. The file it writes is encrypted, opens only
 * with its own password, and is not made at all without a sign-in hash. The schema is read back
 * through Statement on the fixture's open handle.
 */
#include "DbTestSupport.h"

#include "db/Recordset.h"
#include "db/Statement.h"

#include <QFile>
#include <QFileInfo>

namespace {

TEST_F(DatabaseTest, TheNewDatabaseHasEveryTableAndTheSignInRow)
{
    // Every column with its declared type, in the table's order.
    const struct
    {
        const char* table;
        const char* columns;
    } tables[] = {
        {"dolmarvent_kp",
         "id INTEGER,品种 TEXT,母猪卡号 TEXT,胎次 INTEGER,配种公猪1 TEXT,配种公猪2 TEXT,配种公猪3 TEXT,"
         "配种日期1 DATETIME,配种日期2 DATETIME,配种日期3 DATETIME,分娩日期 DATETIME,是否分娩 TEXT,"
         "断奶日期 DATETIME,是否断奶 TEXT,添加时间 DATETIME"},
        {"mumy", "管理卡编号 INTEGER,类型 TEXT,位置 INTEGER,免疫时间 DATETIME,免疫剂量 TEXT"},
        {"dolmarvent_sc",
         "母猪卡号 TEXT,位置 INTEGER,胎次 TEXT,分娩日期 TEXT,分娩头数 TEXT,断奶日期 TEXT,断奶头数 TEXT,"
         "备注 TEXT,评估 TEXT"},
        {"mubj", "位置 INTEGER,日期 TEXT,保健意见 TEXT,保健药品 TEXT,保健评估 TEXT"},
        {"mucc", "位置 INTEGER,日期 TEXT,驱虫意见 TEXT,驱虫药品 TEXT,驱虫评估 TEXT"},
        {"mucl",
         "id INTEGER,日期 DATETIME,介绍人 TEXT,头数 INTEGER,重量 REAL,单价 REAL,金额 REAL,介绍费 REAL,余额 REAL,"
         "备注 TEXT,重量单位 TEXT"},
        {"admin", "id INTEGER,adminpass TEXT"},
    };
    for (const auto& table : tables) {
        Statement info(m_connection.handle(),
                       QStringLiteral("pragma table_info(%1)").arg(QString::fromLatin1(table.table)));
        QStringList columns;
        while (info.step())
            columns.append(info.value(1).toString() + QLatin1Char(' ') + info.value(2).toString());
        EXPECT_EQ(columns.join(QLatin1Char(',')), QString::fromUtf8(table.columns)) << table.table;
    }
    Recordset admin;
    admin.attachConnection(m_connection);
    ASSERT_TRUE(admin.openRecordset(QStringLiteral("admin")));
    // createDatabase writes exactly one admin row, id 1, holding the sign-in value given to it.
    ASSERT_EQ(admin.recordCount(), 1);
    EXPECT_EQ(admin.readIntegerField(QStringLiteral("id")), 1);
    EXPECT_EQ(admin.readTextField(QStringLiteral("adminpass")), QStringLiteral("$argon2id$x"));
}

TEST_F(DatabaseTest, CreatingRefusesAnExistingFileAndLeavesItAsItIs)
{
    // The file's bytes before the refused create, or empty when the file cannot be read.
    const QByteArray before = [&] {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    WarningCollector warnings;
    // Another password and hash: the file exists, so the create is refused with one warning, and
    // the file is neither rekeyed nor rewritten.
    EXPECT_FALSE(createDatabase(m_path, QStringLiteral("other"), QStringLiteral("h")));
    EXPECT_EQ(warnings.lines().size(), 1);
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    Connection again;
    // The original password still opens the file.
    EXPECT_TRUE(again.openConnection(m_path, QString::fromLatin1(testDatabasePassword)));

    // A file that is not a database is refused as well, and stays.
    const QString other = m_dir.filePath(QStringLiteral("notes.txt"));
    // An empty file, which is no database.
    ASSERT_TRUE(QFile(other).open(QIODevice::WriteOnly));
    EXPECT_FALSE(createDatabase(other, QStringLiteral("p"), QStringLiteral("h")));
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST(DatabaseCreatorTest, TheFileIsEncryptedAndOpensOnlyWithItsPassword)
{
    QTemporaryDir dir;
    // Two folders that do not exist yet: createDatabase makes the whole path.
    const QString path = dir.filePath(QStringLiteral("a/b/db.mdb"));
    ASSERT_TRUE(createDatabase(path, QStringLiteral("p1"), QStringLiteral("h")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A plain engine file begins with its format header in its first 16 bytes; an encrypted one
    // does not.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    WarningCollector warnings;
    Connection wrong;
    EXPECT_FALSE(wrong.openConnection(path, QStringLiteral("p2")));
    Connection right;
    EXPECT_TRUE(right.openConnection(path, QStringLiteral("p1")));
    // Without a sign-in hash nothing is created.
    EXPECT_FALSE(createDatabase(dir.filePath(QStringLiteral("c/db.mdb")), QStringLiteral("p"), QString()));
    // Nothing is left at the path either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("c/db.mdb"))));
}

} // namespace
