// The real program, ended by logout, shutdown or Ctrl+C, leaves the database file whole on its own.
#include "SowfarmTest.h"
#include "db/Connection.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>

namespace {
// Waits, within a bound, until the condition holds.
template <class Condition> bool waitUntil(Condition&& condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        QThread::msleep(10);
    }
    return condition();
}
} // namespace

class ProgramEndTest : public SowfarmTest
{
};

TEST_F(ProgramEndTest, ATerminationSignalClosesTheDatabaseAsTheExitDoes)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('S-1')");
    // The program is the only one with the file open.
    Connection::closeAllConnections();
    ASSERT_FALSE(QFile::exists(databaseFilePath() + "-wal"));

    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SOWFARM_RUN_DIR", runDir());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationDirPath() + "/sowfarm", {});
        ASSERT_TRUE(program.waitForStarted(10000));
        // The sign-in window opens the database once it is on screen, in the write-ahead log mode.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(databaseFilePath() + "-wal"); }))
            << program.readAllStandardError().toStdString();

        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(databaseFilePath() + "-wal"));
        EXPECT_FALSE(QFile::exists(databaseFilePath() + "-shm"));
    }
    EXPECT_EQ(queryValue("select 母猪卡号 from dolmarvent_kp"), "S-1");
}
