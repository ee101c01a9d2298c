#include "db/DatabaseCopy.h"

#include "db/Connection.h"
#include "db/Statement.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <sqlcipher/sqlite3.h>
#include <system_error>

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

// Writes the whole of `from` into the empty file at `path`, keyed with the password. Without the key
// the backup interface would write a plain copy.
bool writeKeyedCopy(sqlite3* from, const QString& path, const QString& password)
{
    sqlite3* to = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
    bool written = rc == SQLITE_OK;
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
            // One step copies every page under one read of the source: a consistent snapshot.
            const int stepped = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            written = stepped == SQLITE_DONE && finished == SQLITE_OK;
            if (!written)
                reportEngineFailure(QString::fromUtf8(sqlite3_errstr(stepped == SQLITE_DONE ? finished : stepped)));
        }
    }
    // The copy must read back with the password before it may replace anything.
    written = written && execute(to, "select count(*) from sqlite_master");
    sqlite3_close_v2(to);
    return written;
}

void removeCopyFiles(const QString& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

bool copyDatabase(const Connection& source, const QString& targetPath, const QString& password)
{
    sqlite3* from = source.handle();
    if (!from || targetPath.isEmpty())
        return false;
    const QString sourcePath = QFile::decodeName(sqlite3_db_filename(from, "main"));
    const QFileInfo target(targetPath);
    // Replacing the live file would cut it off from its own open connections and log.
    if (target.exists() && target.canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath()) {
        reportEngineFailure(QStringLiteral("a database cannot be copied onto itself [%1]").arg(targetPath));
        return false;
    }

    QTemporaryFile claim(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
    claim.setAutoRemove(false);
    if (!claim.open()) {
        reportEngineFailure(QStringLiteral("%1 [%2]").arg(claim.errorString(), targetPath));
        return false;
    }
    const QString copyPath = claim.fileName();
    claim.close();

    bool copied = writeKeyedCopy(from, copyPath, password);
    if (copied) {
        // A backup is as private as the database: readable by its owner only.
        QFile::setPermissions(copyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        std::error_code error;
        // Renamed over the target in one step: the target is either the old file or the whole copy.
        std::filesystem::rename(std::filesystem::path(copyPath.toStdU16String()),
                                std::filesystem::path(targetPath.toStdU16String()), error);
        copied = !error;
        if (!copied)
            reportEngineFailure(QStringLiteral("%1 [%2]").arg(QString::fromStdString(error.message()), targetPath));
    }
    if (!copied)
        removeCopyFiles(copyPath);
    return copied;
}
