#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Syncs the file or folder at the path; false when it could not be opened or synced.
bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

} // namespace

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

namespace {

// The access a rewritten file gets: that of the file it replaces, or what the process's mask gives a
// new one.
mode_t modeFor(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A temporary of the program's own is named "." + the target's name + ".sowfarm-" + six letters or
// digits: hidden, and with a marker nobody puts in a name of their own copy. Nothing else beside a
// target is ever taken for a leftover.
const QString temporaryMarker = QStringLiteral(".sowfarm-");

QString temporaryPattern(const QString& target)
{
    return QStringLiteral("\\.") + QRegularExpression::escape(QFileInfo(target).fileName()) +
           QRegularExpression::escape(temporaryMarker) + QStringLiteral("[A-Za-z0-9]{6}");
}

// What the engine makes beside a database file it writes: the temporary's own journal, log and
// shared memory.
const QStringList companionSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// Removes the temporary and the engine's files beside it.
void removeTemporaryAndItsFiles(const QDir& folder, const QString& temporaryName)
{
    for (const QString& suffix : companionSuffixes)
        QFile::remove(folder.filePath(temporaryName + suffix));
    QFile::remove(folder.filePath(temporaryName));
}

// Renames the synced file over the target and syncs the folder.
bool renameInPlace(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    // The rename is on the disk once the folder is; a folder that cannot be synced (some network
    // file systems) still holds the new file.
    syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}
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

BoundedRead readBoundedFile(const QString& path, qint64 limit, QByteArray& bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BoundedRead::Unreadable;
    // One byte beyond the limit tells a file of the limit from a longer one.
    QByteArray read = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return BoundedRead::Unreadable;
    if (read.size() > limit)
        return BoundedRead::TooLarge;
    bytes = read;
    return BoundedRead::Whole;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access)
{
    removeLeftoverTemporaries(path);
    // Written beside and renamed over only when every byte is on the disk: a full disk, a failed
    // write or a kill leaves the old file as it was.
    const TemporaryFileClaim temporary(path);
    if (!temporary.isValid())
        return false;
    const int fd = temporary.handle();
    const mode_t mode = access == FileAccess::OwnerOnly ? mode_t(0600) : modeFor(path);
    // One sync of the temporary, on the descriptor the bytes were written through.
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        return false;
    return renameInPlace(temporary.path(), path);
}

bool replaceFileDurably(const QString& from, const QString& to)
{
    return syncPath(from, O_RDONLY) && renameInPlace(from, to);
}

TemporaryFileClaim::TemporaryFileClaim(const QString& target)
{
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(
        info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + temporaryMarker + QStringLiteral("XXXXXX")));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    m_path = QFile::decodeName(pattern);
    // Held for as long as this writer lives: the next writer leaves it alone, and a kill lets go of it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        QFile::remove(m_path);
        m_path.clear();
        return;
    }
    m_fd = fd;
}

TemporaryFileClaim::~TemporaryFileClaim()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no other writer takes them for leftovers meanwhile.
    const QFileInfo info(m_path);
    removeTemporaryAndItsFiles(info.absoluteDir(), info.fileName());
    ::close(m_fd);
}

void removeLeftoverTemporaries(const QString& target)
{
    const QDir folder = QFileInfo(target).absoluteDir();
    const QString pattern = temporaryPattern(target);
    QStringList suffixes;
    for (const QString& suffix : companionSuffixes)
        suffixes.append(QRegularExpression::escape(suffix));
    const QRegularExpression temporaryName(QStringLiteral("^") + pattern + QStringLiteral("$"));
    const QRegularExpression companionName(QStringLiteral("^(") + pattern + QStringLiteral(")(") +
                                           suffixes.join(QLatin1Char('|')) + QStringLiteral(")$"));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (temporaryName.match(name).hasMatch()) {
            const int fd = ::open(QFile::encodeName(folder.filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            // A temporary that a running writer holds is that writer's.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                removeTemporaryAndItsFiles(folder, name);
            ::close(fd);
        } else if (const QRegularExpressionMatch match = companionName.match(name);
                   match.hasMatch() && !names.contains(match.captured(1))) {
            // Its temporary is gone already.
            QFile::remove(folder.filePath(name));
        }
    }
}

bool restrictToOwner(const QString& path)
{
    return QFile::setPermissions(path, ownerOnly);
}

void setUpFileSafety()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
