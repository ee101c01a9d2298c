#pragma once
// Saves killed at random moments in a child process (sowfarm-store-helper beside the test programs).
// The moments come from a seeded generator: a failing run prints its seed, and SOWFARM_KILL_SEED set
// to it replays the same moments.
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

inline QString storeHelperPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sowfarm-store-helper");
}

// Starts the helper and waits until it says it is about to save.
inline bool startHelper(QProcess& process, const QStringList& arguments)
{
    process.start(storeHelperPath(), arguments);
    if (!process.waitForStarted(10000))
        return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return false;
    }
    return process.readLine().trimmed() == "ready";
}

// The generator of the kill moments, seeded from SOWFARM_KILL_SEED or at random.
class KillMoments
{
public:
    KillMoments()
    {
        bool given = false;
        const quint32 seed = qEnvironmentVariable("SOWFARM_KILL_SEED").toUInt(&given);
        m_seed = given ? seed : QRandomGenerator::system()->generate();
        m_generator.seed(m_seed);
    }
    quint32 seed() const { return m_seed; }
    // Microseconds in [low, high).
    quint32 next(quint32 low, quint32 high) { return m_generator.bounded(low, high); }
    std::string replayNote() const
    {
        return "kill moments from seed " + std::to_string(m_seed) + " (SOWFARM_KILL_SEED=" + std::to_string(m_seed) +
               " replays them)";
    }

private:
    quint32 m_seed = 0;
    QRandomGenerator m_generator;
};

// Kills a helper looping over `arguments` at many moments of its saves; after each kill the files are
// checked by `check`, as the next start of the program would find them. The last helper lives until
// `saved` shows that a save came through, so that a slow machine still kills some saves after the
// first. The helper runs in `workingDirectory` when one is given.
template <class Check, class Saved>
void killRepeatedly(const QStringList& arguments, int kills, Check&& check, Saved&& saved,
                    const QString& workingDirectory = QString())
{
    KillMoments moments;
    SCOPED_TRACE(moments.replayNote());
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE(i);
        QProcess helper;
        if (!workingDirectory.isEmpty())
            helper.setWorkingDirectory(workingDirectory);
        ASSERT_TRUE(startHelper(helper, arguments)) << helper.readAllStandardError().toStdString();
        // From the first save to well inside the later ones.
        QThread::usleep(moments.next(200u, 40000u));
        for (int wait = 0; i == kills - 1 && wait < 1000 && !saved(); ++wait)
            QThread::usleep(20000);
        helper.kill(); // SIGKILL
        helper.waitForFinished(10000);
        check();
        if (::testing::Test::HasFailure())
            return;
    }
}
