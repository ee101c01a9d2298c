#include "shell/DatabaseBackup.h"
#include "SowfarmTest.h"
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
        {"the database itself", databaseFilePath()},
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
