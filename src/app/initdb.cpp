// sowfarm-initdb [run-directory]: creates the empty herd database <run>/quoril/db.mdb, keyed with
// the database password setting, with the first sign-in password. It never touches an existing file.

#include "db/DatabaseCreator.h"
#include "platform/Files.h"
#include "platform/PasswordHash.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

namespace {

// The sign-in password of a new database; the user changes it after the first sign-in.
const QString initialPassword = QStringLiteral("admin");

void printLine(FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char* argv[])
{
    setUpFileSafety();
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments.first().startsWith(QLatin1Char('-')))) {
        printLine(stderr, QStringLiteral("usage: sowfarm-initdb [run-directory]"));
        return 2;
    }
    if (arguments.size() == 1) {
        // The settings file and the data folder are those of that run directory.
        qputenv("SOWFARM_RUN_DIR", QDir(arguments.first()).absolutePath().toLocal8Bit());
        reloadSettings();
    }
    const QString path = databaseFilePath();
    if (fileExists(path)) {
        printLine(stderr, QStringLiteral("sowfarm-initdb: %1 exists already; it was left as it is.").arg(path));
        return 1;
    }
    const std::optional<QString> hash = hashPassword(initialPassword);
    if (!hash) {
        printLine(stderr, QStringLiteral("sowfarm-initdb: the sign-in password could not be hashed."));
        return 1;
    }
    if (!createDatabase(path, settings().databasePassword, *hash)) {
        printLine(stderr, QStringLiteral("sowfarm-initdb: %1 could not be created.").arg(path));
        return 1;
    }
    printLine(
        stdout,
        QStringLiteral("Created the empty herd database %1 (sign-in password \"%2\").").arg(path, initialPassword));
    return 0;
}
