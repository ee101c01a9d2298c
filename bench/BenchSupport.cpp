#include "BenchSupport.h"

#include "db/DatabaseCreator.h"
#include "platform/Files.h"
#include "platform/PasswordHash.h"
#include "platform/Settings.h"
#include "ui/AppSetup.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

BenchRunDirectory::BenchRunDirectory()
{
    qputenv("SOWFARM_RUN_DIR", m_dir.path().toLocal8Bit());
    reloadSettings();
    createDatabaseHere();
}

void BenchRunDirectory::createDatabaseHere()
{
    if (!createDatabase(databaseFilePath(), settings().databasePassword, hashPassword(QStringLiteral("admin")).value()))
        std::abort();
}

int runBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplicationLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
