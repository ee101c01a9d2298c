/*
 * Gives the benchmark programs their shared setup: a temporary run directory with a fresh
 * database, the offscreen Qt application around Google Benchmark, a reader of memory figures and a
 * parser of size lists. The run directory works only through the environment: SOWFARM_RUN_DIR is
 * set, the settings reloaded, and only then is the database created, so databaseFilePath() and the
 * password both come from the new directory.
 */
#include "BenchSupport.h"

#include "db/DatabaseCreator.h"
#include "platform/Files.h"
#include "platform/PasswordHash.h"
#include "platform/Settings.h"
#include "ui/AppSetup.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdlib>

BenchRunDirectory::BenchRunDirectory()
{
    // Must come before reloadSettings and createDatabaseHere, which read the run directory through
    // the settings.
    qputenv("SOWFARM_RUN_DIR", m_dir.path().toLocal8Bit());
    reloadSettings();
    createDatabaseHere();
}

void BenchRunDirectory::createDatabaseHere()
{
    // A database that cannot be created stops the whole program, since no benchmark can run
    // without one.
    if (!createDatabase(databaseFilePath(), settings().databasePassword, hashPassword(QStringLiteral("admin")).value()))
        std::abort();
}

int runBenchmarks(int argc, char** argv)
{
    // A platform the caller has set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplicationLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line "VmRSS:    123456 kB" gives "123456" after the field name is cut and trimmed,
        // divided by 1024: about 120.6 MB.
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

QList<int> sizesArgument(const QString& argument, const QList<int>& fallback)
{
    QList<int> sizes;
    for (const QString& piece : argument.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.append(piece.toInt());
    // "1000,,5" gives 1000 and 5; an empty argument gives the fallback.
    return sizes.isEmpty() ? fallback : sizes;
}
