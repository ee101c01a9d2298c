#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <csignal>
#include <sys/stat.h>

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

QString runDirectory()
{
    const QByteArray overridden = qgetenv("SOWFARM_RUN_DIR");
    QString dir = overridden.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(overridden);
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

QString databaseFilePath()
{
    return runDirectory() + QStringLiteral("/quoril/db.mdb");
}

QString rememberedPasswordFilePath()
{
    return runDirectory() + QStringLiteral("/quoril/db.dat");
}

QString companyNameFilePath()
{
    return runDirectory() + QStringLiteral("/set.ini");
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access)
{
    // Written beside and renamed over, so a failed write never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (access == FileAccess::OwnerOnly && !file.setPermissions(ownerOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

bool restrictToOwner(const QString& path)
{
    return QFile::setPermissions(path, ownerOnly);
}

void setUpFileSafety()
{
    umask(S_IRWXG | S_IRWXO);
    std::signal(SIGXFSZ, SIG_IGN);
}
