/*
 * Tests of Connection, the handle on the encrypted herd database: opening it with a password,
 * running one statement at a time through executeSql with bound values, reporting engine errors as
 * one warning line, and closing every connection at once. Most tests use DatabaseTest, which
 * creates a fresh database and leaves m_connection open on it. A WarningCollector counts the
 * warnings the engine layer writes during each check. Recordset is used only to read back what a
 * statement stored, so every check also passes through the path the windows read by.
 */
#include "DbTestSupport.h"

#include "db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace {

// The fixture's database password as a QString, so each open below uses the key the database was
// created with.
const QString password = QString::fromLatin1(testDatabasePassword);

// Counts the rows a Recordset finds for a source clause (a table name with an optional where or
// order part), or -1 when the open fails, so a failed query cannot pass as an empty result.
int countRows(Connection& connection, const QString& source, const QVariantList& params = {})
{
    Recordset recordset;
    recordset.attachConnection(connection);
    if (!recordset.openRecordset(source, params))
        return -1;
    return recordset.recordCount();
}

TEST(ConnectionOpenTest, MissingFileFailsWithTheEngineMessageAndCreatesNothing)
{
    QTemporaryDir dir;
    // The quoril folder does not exist either; the last two checks show that a failed open creates
    // neither the file nor its folder.
    const QString path = dir.filePath(QStringLiteral("quoril/db.mdb"));
    WarningCollector warnings;
    Connection connection;
    EXPECT_FALSE(connection.openConnection(path, password));
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(connection.handle(), nullptr);
    EXPECT_FALSE(connection.engineError().isEmpty());
    // Exactly one warning for the failed open, and it carries the same message engineError gives.
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().contains(connection.engineError()));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("quoril"))));
}

TEST_F(DatabaseTest, WrongPasswordFailsEvenWhileTheRightOneIsOpen)
{
    WarningCollector warnings;
    Connection other;
    // m_connection holds the file open with the right key all along; a second Connection with a
    // wrong key must still fail rather than reach the open database.
    EXPECT_FALSE(other.openConnection(m_path, QStringLiteral("not-the-password")));
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(warnings.lines().size(), 1);
    EXPECT_FALSE(other.engineError().isEmpty());
    // An empty password opens nothing either.
    EXPECT_FALSE(other.openConnection(m_path, QString()));
}

TEST_F(DatabaseTest, ReopeningGivesOneAndEveryConnectionStandsOnItsOwn)
{
    // Opening an already open connection on the same path again returns true.
    EXPECT_TRUE(m_connection.openConnection(m_path, password));
    EXPECT_TRUE(m_connection.openConnection(m_path, password));
    Connection second;
    // second has its own engine handle, so the update below goes through a different handle than
    // the read that follows.
    EXPECT_TRUE(second.openConnection(m_path, password));
    // A change through one connection is seen through the other at once.
    ASSERT_TRUE(second.executeSql(QStringLiteral("update admin set adminpass=? where id=1"), {QStringLiteral("p")}));
    Recordset recordset;
    recordset.attachConnection(m_connection);
    ASSERT_TRUE(recordset.openRecordset(QStringLiteral("admin where id=1")));
    EXPECT_EQ(recordset.readTextField(QStringLiteral("adminpass")), QStringLiteral("p"));
}

TEST_F(DatabaseTest, AMissingFileFailsAlthoughItsHandleWasKept)
{
    // m_connection keeps the engine handle alive while the file goes away.
    ASSERT_TRUE(QFile::remove(m_path));
    // The log and shared-memory files may not exist, so their removal is not asserted.
    QFile::remove(m_path + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    WarningCollector warnings;
    Connection later;
    // A new Connection must neither reach the database through the handle m_connection still keeps
    // nor create a new empty file at the path, as the next check shows.
    EXPECT_FALSE(later.openConnection(m_path, password));
    EXPECT_FALSE(QFileInfo::exists(m_path));
}

TEST_F(DatabaseTest, AFileReplacedAtTheSamePathOpensWithItsOwnPassword)
{
    ASSERT_TRUE(QFile::remove(m_path));
    QFile::remove(m_path + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    // A new database at the same path with another password and sign-in value, while m_connection
    // still holds the old file's handle.
    ASSERT_TRUE(createDatabase(m_path, QStringLiteral("another"), QStringLiteral("h")));
    WarningCollector warnings;
    Connection withOld;
    // The old password does not fit the new file's key, so no connection is served from the
    // earlier file.
    EXPECT_FALSE(withOld.openConnection(m_path, password));
    Connection withNew;
    EXPECT_TRUE(withNew.openConnection(m_path, QStringLiteral("another")));
    // One admin row: createDatabase writes the single sign-in row.
    EXPECT_EQ(countRows(withNew, QStringLiteral("admin")), 1);
}

TEST(ConnectionClosedTest, AConnectionThatIsNotOpenDoesNothing)
{
    WarningCollector warnings;
    Connection connection;
    EXPECT_FALSE(connection.isOpen());
    // A default Connection is closed: executeSql returns false without touching any database, sets
    // no engine error and writes no warning.
    EXPECT_FALSE(connection.executeSql(QStringLiteral("delete from mucl")));
    EXPECT_EQ(connection.handle(), nullptr);
    EXPECT_EQ(connection.engineError(), QString());
    EXPECT_TRUE(warnings.lines().isEmpty());
}

TEST_F(DatabaseTest, ExecuteSqlDeletesWithTheWindowsFormAndAParameter)
{
    // Three rows in mumy, two of them with card 7, so the delete below must remove every matching
    // row and not just one.
    for (int card : {7, 7, 8}) {
        Recordset slot;
        slot.attachConnection(m_connection);
        // mumy is empty here, so this clause gives an empty recordset for addNewRecord to add to.
        ASSERT_TRUE(slot.openRecordset(QStringLiteral("mumy where 管理卡编号=0")));
        slot.addNewRecord();
        slot.writeIntegerField(QStringLiteral("管理卡编号"), card);
        slot.writeTextField(QStringLiteral("类型"), QStringLiteral("猪瘟"));
        ASSERT_TRUE(slot.updateRecord());
    }
    // The `delete * from` form with its asterisk is accepted, and the single ? is bound to 7.
    EXPECT_TRUE(m_connection.executeSql(QStringLiteral("delete * from mumy where 管理卡编号=?"), {7}));
    EXPECT_EQ(m_connection.engineError(), QString());
    EXPECT_EQ(countRows(m_connection, QStringLiteral("mumy")), 1);
    // The double-quoted text in the clause matches the stored text value of the one row left.
    EXPECT_EQ(countRows(m_connection, QStringLiteral("mumy where 管理卡编号=8 and 类型=\"猪瘟\"")), 1);
}

TEST_F(DatabaseTest, AFailingStatementReturnsFalseWithOneLineOfTheEngineMessage)
{
    WarningCollector warnings;
    // An unknown table: false, and the engine's message lands both in engineError and in a single
    // warning.
    EXPECT_FALSE(m_connection.executeSql(QStringLiteral("delete * from no_such_table where id=1")));
    EXPECT_TRUE(m_connection.engineError().contains(QStringLiteral("no such table")));
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().contains(QStringLiteral("no such table")));

    // Wrong number of values, a second statement: refused, nothing run.
    warnings.clear();
    // The statement has one ? but no value is given for it.
    EXPECT_FALSE(m_connection.executeSql(QStringLiteral("update admin set adminpass=? where id=1")));
    // Two statements in one call are refused.
    EXPECT_FALSE(
        m_connection.executeSql(QStringLiteral("update admin set adminpass='x' where id=1; delete from admin")));
    EXPECT_EQ(warnings.lines().size(), 2);
    // The admin row still holds the value SetUp stored, so neither the update of the first call
    // nor either part of the second ran.
    EXPECT_EQ(countRows(m_connection, QStringLiteral("admin where adminpass=?"), {QStringLiteral("$argon2id$x")}), 1);

    // The next success clears the error.
    EXPECT_TRUE(m_connection.executeSql(QStringLiteral("delete from mucl where id=?"), {5}));
    // The delete matches no row, since mucl is empty, and still counts as a success.
    EXPECT_EQ(m_connection.engineError(), QString());
}

} // namespace

// A file that is not the herd database is refused and left exactly as it was: nothing is written
// into it before it has shown what it is.
TEST(ConnectionOpenTest, FileThatIsNotTheHerdDatabaseIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db.mdb"));
    const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
    // A database of the engine with the password, but without the program's tables.
    {
        // A real database with the right password, from which the mucl table is then dropped, so
        // it differs from the herd database only in its tables.
        ASSERT_TRUE(createDatabase(plain, password, QStringLiteral("$argon2id$x")));
        Connection connection;
        ASSERT_TRUE(connection.openConnection(plain, password));
        ASSERT_TRUE(connection.executeSql(QStringLiteral("drop table mucl")));
        // Closes every connection before the file's bytes are read, so the copy holds the dropped
        // table's change.
        Connection::closeAllConnections();
    }
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    const QByteArray otherDatabase = plainFile.readAll();
    plainFile.close();

    // Each case is written over db.mdb and must fail to open, then read back byte for byte
    // unchanged, with no -wal or -shm file left beside it.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("farm notes\n")},
        {"whole pages of zeros", QByteArray(4096, '\0')},
        {"pages of something else", QByteArray(2048, 'x')},
        {"another database", otherDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        WarningCollector warnings;
        Connection connection;
        EXPECT_FALSE(connection.openConnection(path, password));
        EXPECT_FALSE(connection.isOpen());
        // Closes any handle the failed open left before the file is compared.
        Connection::closeAllConnections();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        file.close();
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    }
}

// At the program's end every connection closes and the log goes into the file: a copy of db.mdb
// alone then holds every change.
TEST_F(DatabaseTest, ClosingAllConnectionsLeavesEverythingInTheFileAlone)
{
    Connection second;
    ASSERT_TRUE(second.openConnection(m_path, password));
    // Each connection inserts one row, so the copy below must hold writes from both handles.
    ASSERT_TRUE(m_connection.executeSql(QStringLiteral("insert into mucl (介绍人) values ('王')")));
    ASSERT_TRUE(second.executeSql(QStringLiteral("insert into mucl (介绍人) values ('李')")));

    // After this no connection is open, including the fixture's own, so executeSql on it fails.
    Connection::closeAllConnections();
    EXPECT_FALSE(m_connection.isOpen());
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(m_connection.executeSql(QStringLiteral("delete from mucl")));
    // Either no log file remains or it is empty: every change has reached db.mdb.
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-wal")) &&
                 QFileInfo(m_path + QStringLiteral("-wal")).size() > 0);

    // The copy lies in a new folder with no -wal or -shm file beside it, so what it holds came
    // from db.mdb alone.
    const QString copy = m_dir.filePath(QStringLiteral("copy/db.mdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
    ASSERT_TRUE(QFile::copy(m_path, copy));
    Connection reader;
    ASSERT_TRUE(reader.openConnection(copy, password));
    EXPECT_EQ(countRows(reader, QStringLiteral("mucl")), 2);

    // The windows open their connections again as before.
    EXPECT_TRUE(m_connection.openConnection(m_path, password));
    // m_connection opens again after closeAllConnections and sees both rows.
    EXPECT_EQ(countRows(m_connection, QStringLiteral("mucl")), 2);
}

// A save the user was told about is on the disk: every commit syncs the log, so a power cut after
// "添加成功！" cannot take it back.
TEST_F(DatabaseTest, EveryCommitIsSyncedToTheLog)
{
    sqlite3_stmt* stmt = nullptr;
    // The setting is read straight through the raw sqlite3 handle with the engine's own API.
    ASSERT_EQ(sqlite3_prepare_v2(m_connection.handle(), "pragma synchronous", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2); // FULL
    sqlite3_finalize(stmt);
}
