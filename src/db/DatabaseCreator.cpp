#include "db/DatabaseCreator.h"

#include "db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

// Outside any namespace, as the resource macro requires. The resource lives in a static library:
// without this call the linker may leave it out.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(db);
}

namespace {

bool execute(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    reportEngineFailure(QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
    sqlite3_free(message);
    return false;
}

bool fillNewDatabase(sqlite3* db, const QString& databasePassword, const QString& adminPasswordHash)
{
    const QByteArray key = databasePassword.toUtf8();
    if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK) {
        reportEngineFailure(QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    const QString schema = herdSchemaSql();
    if (schema.isEmpty()) {
        reportEngineFailure(QStringLiteral("the schema resource is missing"));
        return false;
    }
    if (!execute(db, "pragma journal_mode=wal") || !execute(db, "begin") || !execute(db, schema.toUtf8()))
        return false;
    Statement insert(db, QStringLiteral("INSERT INTO admin (id, adminpass) VALUES (1, ?)"));
    if (!insert.bind({adminPasswordHash}) || !insert.run())
        return false;
    return execute(db, "commit");
}

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

} // namespace

QString herdSchemaSql()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool createDatabase(const QString& path, const QString& databasePassword, const QString& adminPasswordHash)
{
    if (adminPasswordHash.isEmpty()) {
        reportEngineFailure(QStringLiteral("no sign-in password hash for the new database"));
        return false;
    }
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        reportEngineFailure(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
        return false;
    }
    // Claim the name first: this fails when the file exists, also when it appeared a moment ago.
    // The herd is the farm's own: its file, and the log and shared-memory files the engine makes
    // with the file's access rights, are readable by the owner only, from the moment it exists.
    QFile claim(path);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        reportEngineFailure(QStringLiteral("%1: %2").arg(path, info.exists() ? QStringLiteral("the file exists already")
                                                                             : claim.errorString()));
        return false;
    }
    claim.close();

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    bool created = rc == SQLITE_OK;
    if (!created)
        reportEngineFailure(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    else
        created = fillNewDatabase(db, databasePassword, adminPasswordHash);
    sqlite3_close_v2(db);
    if (!created)
        removeDatabaseFiles(path);
    return created;
}
