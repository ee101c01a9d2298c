#include "BenchSupport.h"

#include "db/DatabaseCreator.h"
#include "platform/Files.h"
#include "platform/PasswordHash.h"
#include "platform/Settings.h"
#include "ui/AppSetup.h"

#include <QApplication>
#include <cstdlib>

BenchRunDirectory::BenchRunDirectory()
{
    qputenv("SOWFARM_RUN_DIR", m_dir.path().toLocal8Bit());
    reloadSettings();
    if (!createDatabase(databaseFilePath(), settings().databasePassword, hashPassword(QStringLiteral("admin"))))
        std::abort();
}

void startBenchApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    setUpApplicationLook();
}
