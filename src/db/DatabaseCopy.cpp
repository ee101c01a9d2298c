#include "db/DatabaseCopy.h"

#include "db/Connection.h"
#include "db/Statement.h"
#include "platform/Files.h"

#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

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

    // What a backup to this place that was cut short left beside it goes first.
    removeLeftoverTemporaries(targetPath);
    const TemporaryFileClaim temporary(targetPath);
    if (!temporary.isValid()) {
        reportEngineFailure(QStringLiteral("cannot write beside %1").arg(targetPath));
        return false;
    }
    const QString copyPath = temporary.path();

    bool copied = writeKeyedCopy(from, copyPath, password);
    if (copied) {
        // A backup is as private as the database: readable by its owner only. Renamed over the target
        // in one step once it is on the disk: the target is either the old file or the whole copy.
        copied = QFile::setPermissions(copyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                 replaceFileDurably(copyPath, targetPath);
        if (!copied)
            reportEngineFailure(QStringLiteral("cannot put the copy in place [%1]").arg(targetPath));
    }
    return copied;
}
