#include "shell/DatabaseBackup.h"
#include "FilesBeside.h"
#include "SowfarmTest.h"
#include "db/DatabaseCopy.h"
#include "db/Recordset.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

class DatabaseBackupTest : public SowfarmTest
{
protected:
    void TearDown() override
    {
        Connection::dropIdleEngineHandles();
        SowfarmTest::TearDown();
    }
    static QStringList filesIn(const QString& dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The card numbers a database file holds, read with a password; empty when it does not open.
    static QStringList cardNumbersIn(const QString& path, const QString& password)
    {
        Connection connection;
        QStringList numbers;
        if (!connection.openConnection(path, password))
            return numbers;
        Recordset cards;
        cards.attachConnection(connection);
        cards.openRecordset("dolmarvent_kp order by id");
        for (; !cards.atEnd(); cards.moveNext())
            numbers.append(cards.readTextField("母猪卡号"));
        return numbers;
    }
};

// The copy holds a card committed a moment before, while it is still only in the write-ahead log,
// opens with the database password and no other, and replaces whatever file was at the target.
// Nothing is left beside it.
TEST_F(DatabaseBackupTest, CopyHoldsEveryCommittedChangeAndOpensWithThePassword)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A-1')");
    exec("insert into dolmarvent_kp (母猪卡号) values ('备份前')");
    ASSERT_GT(QFileInfo(databaseFilePath() + "-wal").size(), 0) << "the rows should still be in the log";

    const QString folder = runDir() + "/备份";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/猪场.mdb";
    ASSERT_TRUE(writeWholeFile(target, "an older file"));
    // What a backup to this place that was killed half way left goes as well.
    ASSERT_TRUE(writeWholeFile(folder + "/.猪场.mdb.sowfarm-Ab12Cd", "half a copy"));
    ASSERT_TRUE(writeWholeFile(folder + "/.猪场.mdb.sowfarm-Ab12Cd-journal", "its journal"));
    saveFileAnswers = {target};
    onBackupSelected();

    ASSERT_EQ(saveFileRequests.size(), 1);
    EXPECT_EQ(saveFileRequests[0].proposedName, "db.mdb");
    EXPECT_EQ(saveFileRequests[0].pattern, "*.mdb");
    EXPECT_EQ(boxTexts(), QStringList{"数据库备份成功！"});
    EXPECT_EQ(boxes[0].title, "恭喜");
    EXPECT_EQ(filesIn(folder), QStringList{"猪场.mdb"});

    EXPECT_EQ(cardNumbersIn(target, settings().databasePassword), (QStringList{"A-1", "备份前"}));
    EXPECT_EQ(cardNumbersIn(target, "wrong password"), QStringList{});
    EXPECT_FALSE(readWholeFile(target).value_or(QByteArray()).startsWith("SQLite format 3"));
}

TEST_F(DatabaseBackupTest, CancelledDialogDoesNothing)
{
    const QStringList before = filesIn(runDir());
    onBackupSelected();
    EXPECT_EQ(saveFileRequests.size(), 1);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(filesIn(runDir()), before);
}

// A backup that cannot be written says so under "错误", leaves no partial file and leaves the
// database untouched.
TEST_F(DatabaseBackupTest, FailedCopySaysSoAndLeavesNothing)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A-1')");
    const QString folder = runDir() + "/out";
    ASSERT_TRUE(QDir().mkpath(folder + "/taken.mdb"));
    ASSERT_TRUE(QDir().mkpath(folder + "/locked"));
    ASSERT_TRUE(QFile::setPermissions(folder + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Case
    {
        const char* what;
        QString target;
    };
    QVector<Case> cases{
        {"a folder in the way", folder + "/taken.mdb"},
        {"a missing folder", folder + "/missing/db.mdb"},
    };
    if (geteuid() != 0) // the superuser writes into a read-only folder all the same
        cases.append({"a read-only folder", folder + "/locked/db.mdb"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = filesIn(folder);
        const QStringList dataBefore = filesIn(runDir() + "/quoril");
        boxes.clear();
        saveFileAnswers = {c.target};
        backupDatabase();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith("数据库备份失败！备份文件没有保存")) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].title, "错误");
        EXPECT_EQ(filesIn(folder), before);
        EXPECT_EQ(filesIn(folder + "/locked"), QStringList{});
        EXPECT_EQ(filesIn(runDir() + "/quoril"), dataBefore);
        EXPECT_EQ(cardNumbersIn(databaseFilePath(), settings().databasePassword), QStringList{"A-1"});
    }
    EXPECT_TRUE(QFileInfo(folder + "/taken.mdb").isDir());
}

// A database that cannot be read (missing, or not a database) gives no copy and says so.
TEST_F(DatabaseBackupTest, DatabaseThatDoesNotOpenIsNotCopiedAndSaysSo)
{
    const QString target = runDir() + "/copy.mdb";
    for (const char* content : {"", "not a database at all"}) {
        SCOPED_TRACE(content);
        removeDatabase();
        if (*content) {
            ASSERT_TRUE(writeWholeFile(databaseFilePath(), content));
        }
        boxes.clear();
        saveFileAnswers = {target};
        backupDatabase();
        EXPECT_EQ(boxTexts(), QStringList{"数据库备份失败！备份文件没有保存：" + target});
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "错误");
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// The backup of a herd is as private as the herd itself.
TEST_F(DatabaseBackupTest, CopyIsReadableByItsOwnerOnly)
{
    const mode_t previous = umask(022);
    const QString target = runDir() + "/copy.mdb";
    saveFileAnswers = {target};
    backupDatabase();
    umask(previous);
    EXPECT_EQ(boxTexts(), QStringList{"数据库备份成功！"});
    EXPECT_EQ(fileMode(target), 0600);
}

// The copies a farm keeps beside its backup under names of its own stay byte for byte through a
// backup to that place; what a killed backup of the program's own left there goes.
TEST_F(DatabaseBackupTest, BackupTouchesNoCopyOfTheUsersBesideIt)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A-1')");
    const QString target = runDir() + "/backups/db.mdb";
    const FilesBeside beside(target);
    const QStringList leftovers = beside.plantLeftovers();
    ASSERT_TRUE(writeWholeFile(target, "last week's backup"));
    saveFileAnswers = {target};
    backupDatabase();
    EXPECT_EQ(boxTexts(), QStringList{"数据库备份成功！"});
    EXPECT_EQ(beside.lostUserCopies(), QStringList());
    EXPECT_EQ(beside.present(leftovers), QStringList());
    QStringList expected = QStringList{"db.mdb"} + beside.userNames();
    expected.sort();
    EXPECT_EQ(filesIn(runDir() + "/backups"), expected);
    EXPECT_EQ(cardNumbersIn(target, settings().databasePassword), QStringList{"A-1"});
}

// A backup onto the database's own file, its log, shared memory or journal, by any path to them, is
// refused before anything is written: the database and its files stay as they were.
TEST_F(DatabaseBackupTest, BackupOntoTheDatabasesOwnFilesIsRefused)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A-1')");
    const QString data = runDir() + "/quoril";
    ASSERT_TRUE(QFileInfo::exists(databaseFilePath() + "-wal"));
    const QString elsewhere = runDir() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(databaseFilePath(), elsewhere + "/link.mdb"));
    ASSERT_TRUE(QFile::link(databaseFilePath() + "-journal", elsewhere + "/journal-link.mdb"));
    ASSERT_TRUE(QFile::link(data, elsewhere + "/data"));
    ASSERT_EQ(::link(QFile::encodeName(databaseFilePath()).constData(),
                     QFile::encodeName(elsewhere + "/hard.mdb").constData()),
              0);
    const QStringList targets{
        databaseFilePath(),
        databaseFilePath() + "-wal",
        databaseFilePath() + "-shm",
        databaseFilePath() + "-journal", // made only while the engine writes
        data + "/../quoril/./db.mdb-wal",
        elsewhere + "/link.mdb",
        elsewhere + "/journal-link.mdb",
        elsewhere + "/data/db.mdb-shm",
        elsewhere + "/data/db.mdb-journal",
        elsewhere + "/hard.mdb",
    };
    const QStringList dataBefore = filesIn(data);
    const QStringList elsewhereBefore = filesIn(elsewhere);
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_TRUE(isDatabaseOwnFile(databaseFilePath(), target));
        boxes.clear();
        saveFileAnswers = {target};
        backupDatabase();
        EXPECT_EQ(boxTexts(), QStringList{"不能备份到数据库自己的文件，请另选位置。"});
        EXPECT_EQ(boxes.value(0).title, "错误");
        EXPECT_EQ(filesIn(data), dataBefore);
        EXPECT_EQ(filesIn(elsewhere), elsewhereBefore);
    }
    EXPECT_TRUE(QFileInfo(elsewhere + "/link.mdb").isSymLink());
    EXPECT_TRUE(QFileInfo(elsewhere + "/journal-link.mdb").isSymLink());
    Connection::dropIdleEngineHandles();
    EXPECT_EQ(cardNumbersIn(databaseFilePath(), settings().databasePassword), QStringList{"A-1"});
    // Names beside the database that are not its own files are ordinary targets.
    for (const QString& other : {databaseFilePath() + ".bak", data + "/db.mdb-wal.mdb", elsewhere + "/db.mdb"})
        EXPECT_FALSE(isDatabaseOwnFile(databaseFilePath(), other)) << other.toStdString();
}

// A large herd goes over in steps, each reported with the pages done of the whole; a stop asked for
// by the progress (取消) leaves the old file at the target as it was and nothing beside it.
TEST_F(DatabaseBackupTest, CopyReportsItsStepsAndStopsWhenAsked)
{
    // About 3 MB: several steps of the copy.
    exec("insert into dolmarvent_kp (母猪卡号, 品种) values ('big', hex(randomblob(1500000)))");
    Connection source;
    ASSERT_TRUE(source.openHerdDatabase());
    const QString folder = runDir() + "/backups";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/db.mdb";

    QVector<std::pair<qint64, qint64>> steps;
    EXPECT_EQ(copyDatabase(source, target, settings().databasePassword,
                           [&steps](qint64 done, qint64 total) {
                               steps.append({done, total});
                               return true;
                           }),
              CopyResult::Copied);
    ASSERT_GE(steps.size(), 2);
    for (int i = 0; i < steps.size(); ++i) {
        EXPECT_GT(steps[i].second, 2048);
        EXPECT_LT(steps[i].first, steps[i].second);
        if (i > 0) {
            EXPECT_GT(steps[i].first, steps[i - 1].first);
        }
    }
    EXPECT_EQ(cardNumbersIn(target, settings().databasePassword), QStringList{"big"});
    Connection::dropIdleEngineHandles();

    ASSERT_TRUE(writeWholeFile(target, "the user's older file"));
    int calls = 0;
    EXPECT_EQ(
        copyDatabase(source, target, settings().databasePassword, [&calls](qint64, qint64) { return ++calls < 2; }),
        CopyResult::Cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(readWholeFile(target), QByteArray("the user's older file"));
    EXPECT_EQ(filesIn(folder), QStringList{"db.mdb"});
}
