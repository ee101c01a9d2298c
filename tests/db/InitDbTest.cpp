/*
 * Tests of the sowfarm-initdb command, run as a child process from the test binary's folder. Given
 * a run directory it creates quoril/db.mdb keyed with the settings' database password, with one
 * admin row whose stored value is a password hash. A second run must fail and leave the file
 * untouched; the database and its log and shared-memory files must be readable by their owner
 * only; and a sowfarm.ini in the run directory sets the password.
 */
#include "DbTestSupport.h"

#include "db/Recordset.h"
#include "platform/PasswordHash.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>

namespace {

class InitDbTest : public ::testing::Test
{
protected:
    // Starts the command with the arguments, waits up to 30 seconds and gives its exit code, or -1
    // when it did not exit normally; stdout and stderr are taken only when asked for.
    int runInitDb(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr)
    {
        QProcess process;
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sowfarm-initdb"), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        if (out)
            *out = QString::fromUtf8(process.readAllStandardOutput());
        if (err)
            *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_run;
};

TEST_F(InitDbTest, CreatesTheDatabaseWithTheSettingsPasswordAndTheFirstSignIn)
{
    QString out;
    ASSERT_EQ(runInitDb({m_run.path()}, &out), 0);
    const QString path = m_run.filePath(QStringLiteral("quoril/db.mdb"));
    // The command prints the path of the database it created.
    EXPECT_TRUE(out.contains(path));
    Connection connection;
    // The password Settings gives in this process must be the one the command keyed the file with.
    ASSERT_TRUE(connection.openConnection(path, Settings().databasePassword));
    Recordset admin;
    admin.attachConnection(connection);
    ASSERT_TRUE(admin.openRecordset(QStringLiteral("admin where id=1")));
    const QString stored = admin.readTextField(QStringLiteral("adminpass"));
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(passwordMatches(QStringLiteral("admin"), stored));
    // The match is case-sensitive: the password with a changed case does not match.
    EXPECT_FALSE(passwordMatches(QStringLiteral("Admin"), stored));

    // A second run refuses to touch the file.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QString err;
    // The second run exits non-zero and names the existing file on stderr.
    EXPECT_NE(runInitDb({m_run.path()}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// The herd file and the log and shared-memory files the engine makes beside it are readable by
// their owner only, whatever the umask the command was started with.
TEST_F(InitDbTest, FilesAreReadableByTheirOwnerOnly)
{
    // A umask of 022 leaves new files group- and world-readable, so an owner-only mode below
    // cannot come from the umask.
    const mode_t previousMask = umask(022);
    const int exitCode = runInitDb({m_run.path()});
    umask(previousMask);
    ASSERT_EQ(exitCode, 0);
    const QString path = m_run.filePath(QStringLiteral("quoril/db.mdb"));
    // The permission bits of a file, or -1 when stat fails.
    const auto mode = [](const QString& file) {
        struct stat info;
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(path), 0600);

    // The log and shared-memory files appear only once a connection writes, so an insert is made
    // under the same 022 umask.
    const mode_t openMask = umask(022);
    Connection connection;
    ASSERT_TRUE(connection.openConnection(path, Settings().databasePassword));
    ASSERT_TRUE(connection.executeSql(QStringLiteral("insert into dolmarvent_kp (母猪卡号) values ('M-1')")));
    umask(openMask);
    EXPECT_EQ(mode(path + QStringLiteral("-wal")), 0600);
    EXPECT_EQ(mode(path + QStringLiteral("-shm")), 0600);
}

TEST_F(InitDbTest, UsesTheDatabasePasswordOfTheRunDirectorysSettingsFile)
{
    QFile ini(m_run.filePath(QStringLiteral("sowfarm.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings file is written into the run directory before the command runs.
    ini.write("databasePassword=farm-2026\n");
    ini.close();
    ASSERT_EQ(runInitDb({m_run.path()}), 0);
    const QString path = m_run.filePath(QStringLiteral("quoril/db.mdb"));
    WarningCollector warnings;
    Connection withDefault;
    // The default password no longer opens the file: the setting took its place.
    EXPECT_FALSE(withDefault.openConnection(path, Settings().databasePassword));
    Connection withSetting;
    EXPECT_TRUE(withSetting.openConnection(path, QStringLiteral("farm-2026")));
}

} // namespace
