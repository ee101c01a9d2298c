#include "db/DatabaseCopy.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

namespace {

bool execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    reportEngineFailure(QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    return false;
}

// Pages copied per step of the backup: small enough that the progress moves and 取消 is taken
// within a moment, large enough that the steps cost nothing beside the copying.
constexpr int pagesPerStep = 1024;

// Writes the whole of `from` into the empty file at `path`, keyed with the password. Without the key
// the backup interface would write a plain copy.
CopyResult writeKeyedCopy(sqlite3* from, const QString& path, const QString& password, const CopyProgress& progress)
{
    sqlite3* to = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
    bool written = rc == SQLITE_OK;
    bool stopped = false;
    if (!written)
        reportEngineFailure(QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc)));
    const QByteArray key = password.toUtf8();
    if (written && sqlite3_key(to, key.constData(), int(key.size())) != SQLITE_OK) {
        reportEngineFailure(QString::fromUtf8(sqlite3_errmsg(to)));
        written = false;
    }
    if (written) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            reportEngineFailure(QString::fromUtf8(sqlite3_errmsg(to)));
            written = false;
        } else {
            // A change the program makes between two steps goes into the copy as well; one made by
            // another copy of the program starts the copy again, so it is always one state of the
            // database.
            int stepped = SQLITE_OK;
            while (stepped == SQLITE_OK) {
                stepped = sqlite3_backup_step(backup, pagesPerStep);
                const int total = sqlite3_backup_pagecount(backup);
                if (stepped == SQLITE_OK && progress && !progress(total - sqlite3_backup_remaining(backup), total)) {
                    stopped = true;
                    break;
                }
            }
            const int finished = sqlite3_backup_finish(backup);
            written = !stopped && stepped == SQLITE_DONE && finished == SQLITE_OK;
            if (!written && !stopped)
                reportEngineFailure(QString::fromUtf8(sqlite3_errstr(stepped == SQLITE_DONE ? finished : stepped)));
        }
    }
    // The copy must read back with the password before it may replace anything.
    written = written && execute(to, "select count(*) from sqlite_master");
    sqlite3_close_v2(to);
    if (stopped)
        return CopyResult::Cancelled;
    return written ? CopyResult::Copied : CopyResult::Failed;
}

struct FileId
{
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileId(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// The folder (through every link) and the name a path stands for; for a link, what it points at,
// also when that does not exist yet.
QString canonicalPlace(const QString& path)
{
    QFileInfo info(path);
    for (int links = 0; info.isSymLink() && links < 40; ++links)
        info = QFileInfo(info.symLinkTarget());
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

bool isDatabaseOwnFile(const QString& databasePath, const QString& target)
{
    const std::optional<FileId> targetId = fileId(target);
    const QString targetPlace = canonicalPlace(target);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString own = databasePath + QLatin1String(suffix);
        // The same file by any name: compared by device and inode where both exist.
        if (const std::optional<FileId> ownId = fileId(own); ownId && targetId && *ownId == *targetId)
            return true;
        // A log or journal that the engine makes only while it writes may not exist yet.
        if (!targetPlace.isEmpty() && targetPlace == canonicalPlace(own))
            return true;
    }
    return false;
}

CopyResult copyDatabase(const Connection& source, const QString& targetPath, const QString& password,
                        const CopyProgress& progress)
{
    sqlite3* from = source.handle();
    if (!from || targetPath.isEmpty())
        return CopyResult::Failed;
    const QString sourcePath = QFile::decodeName(sqlite3_db_filename(from, "main"));
    // Replacing the live file would cut it off from its own open connections; a copy in the place of
    // its log, shared memory or journal would be taken for them, and the engine would play it back
    // into the database or remove it at the next open.
    if (isDatabaseOwnFile(sourcePath, targetPath)) {
        reportEngineFailure(QStringLiteral("a database cannot be copied onto its own files [%1]").arg(targetPath));
        return CopyResult::OwnFile;
    }

    // What a backup to this place that was cut short left beside it goes first.
    removeLeftoverTemporaries(targetPath);
    const TemporaryFileClaim temporary(targetPath);
    if (!temporary.isValid()) {
        reportEngineFailure(QStringLiteral("cannot write beside %1").arg(targetPath));
        return CopyResult::Failed;
    }
    const QString copyPath = temporary.path();

    // A backup is as private as the database: the temporary is made readable by its owner only,
    // and the engine gives its journal the same access. Renamed over the target in one step once
    // it is on the disk: the target is either the old file or the whole copy.
    const CopyResult copied = writeKeyedCopy(from, copyPath, password, progress);
    if (copied != CopyResult::Copied)
        return copied;
    if (!replaceFileDurably(copyPath, targetPath)) {
        reportEngineFailure(QStringLiteral("cannot put the copy in place [%1]").arg(targetPath));
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}
