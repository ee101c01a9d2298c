#include "db/EngineHandle.h"

#include "db/Statement.h"
#include "platform/Text.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <map>
#include <set>
#include <sqlcipher/sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The engine's page cache, in KiB: a whole herd of a hundred thousand cards, or the recent years of
// a large ledger, stays decrypted between two reads instead of the 2,000-page default.
constexpr int pageCacheKib = 32 * 1024;

// The tables of the herd database: a file without them is not this program's database.
constexpr const char* herdTablesQuery = "select count(*) from sqlite_master where type='table' and name in "
                                        "('dolmarvent_kp','mumy','dolmarvent_sc','mubj','mucc','mucl','admin')";
constexpr int herdTableCount = 7;

// Every handle alive in the process, so that the program's end can close them all.
std::set<EngineHandle*>& liveHandles()
{
    // Never destroyed: kept handles are closed while static objects are torn down.
    static auto* handles = new std::set<EngineHandle*>;
    return *handles;
}

// year(), month(), day() of a stored date-time text "YYYY-MM-DD HH:MM:SS" (also "YYYY/M/D");
// NULL for anything else. Parsed by hand: a directory filter calls these for every card row.
void datePartFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const int part = *static_cast<int*>(sqlite3_user_data(context));
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int fields[3] = {0, 0, 0};
    int index = 0;
    int digits = 0;
    for (const char* p = text; p && *p && index < 3; ++p) {
        if (*p >= '0' && *p <= '9') {
            fields[index] = fields[index] * 10 + (*p - '0');
            if (++digits > 4)
                break;
        } else if ((*p == '-' || *p == '/') && digits > 0 && index < 2) {
            ++index;
            digits = 0;
        } else {
            break;
        }
    }
    if (index != 2 || digits == 0 || digits > 2 || fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, fields[part]);
}

// now(): the current local date and time in storage form, from the program's one clock. It is
// registered as deterministic, so a statement reads the clock once and not once per row, and a
// comparison with it can use an index.
void nowFunction(sqlite3_context* context, int, sqlite3_value**)
{
    const QByteArray text = toStorageText(now()).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

int yearPart = 0;
int monthPart = 1;
int dayPart = 2;

bool registerFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(db, "year", 1, flags, &yearPart, datePartFunction, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(db, "month", 1, flags, &monthPart, datePartFunction, nullptr, nullptr) ==
               SQLITE_OK &&
           sqlite3_create_function(db, "day", 1, flags, &dayPart, datePartFunction, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(db, "now", 0, flags, nullptr, nowFunction, nullptr, nullptr) == SQLITE_OK;
}

// What tells the file at a path from another file later put at the same path.
QString fileIdentity(const QString& canonicalPath)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(canonicalPath).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(qulonglong(info.st_dev)).arg(qulonglong(info.st_ino));
#else
    const QFileInfo info(canonicalPath);
    if (!info.exists())
        return QString();
    return QString::number(info.birthTime().toMSecsSinceEpoch());
#endif
}

struct CachedEngine
{
    std::shared_ptr<EngineHandle> handle;
    QString canonicalPath;
    QString identity;
};

std::map<QByteArray, CachedEngine>& cache()
{
    static std::map<QByteArray, CachedEngine> engines;
    return engines;
}

QByteArray cacheKey(const QString& canonicalPath, const QString& password)
{
    // The password only as a digest, so the cache keeps no copy of it.
    return canonicalPath.toUtf8() + '\0' + QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

// Forgets handles whose file is gone or was replaced.
void evictStaleEngines()
{
    auto& engines = cache();
    for (auto it = engines.begin(); it != engines.end();) {
        if (fileIdentity(it->second.canonicalPath) != it->second.identity)
            it = engines.erase(it);
        else
            ++it;
    }
}

bool execute(sqlite3* db, const char* sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return false;
}

// The count the first statement of a query gives; -1 when it fails.
int queryCount(sqlite3* db, const char* sql, QString* error)
{
    sqlite3_stmt* stmt = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    else
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return count;
}

// A database file of the engine is a whole number of pages of at least 512 bytes. Anything else
// (an empty file, a text) is refused before the engine sees it, so that nothing is written into it.
bool looksLikeDatabaseFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true; // the engine refuses a missing file itself, creating nothing
    if (!info.isFile() || info.size() < 512 || info.size() % 512 != 0) {
        *error = QStringLiteral("file is not a database");
        return false;
    }
    return true;
}

std::shared_ptr<EngineHandle> openEngine(const QString& path, const QString& password, QString* error)
{
    if (!looksLikeDatabaseFile(path, error))
        return nullptr;
    std::shared_ptr<EngineHandle> handle = openKeyedFile(path, password, MissingFile::Refuse, error);
    if (!handle)
        return nullptr;
    sqlite3* db = handle->db();
    // Nothing is written before the file has shown that it is the herd database.
    const int tables = queryCount(db, herdTablesQuery, error);
    if (tables < 0)
        return nullptr;
    if (tables != herdTableCount) {
        *error = QStringLiteral("file is not the herd database");
        return nullptr;
    }
    sqlite3_busy_timeout(db, engineBusyTimeoutMs);
    QString pragmaError;
    // WAL with FULL: every commit is synced to the log before the save is answered, so a power cut
    // keeps every save the user was told about; one sync per save, not per row.
    const QByteArray cacheSize = "pragma cache_size=-" + QByteArray::number(pageCacheKib);
    if (!execute(db, "pragma journal_mode=wal", &pragmaError) ||
        !execute(db, "pragma synchronous=full", &pragmaError) || !execute(db, cacheSize.constData(), &pragmaError))
        reportEngineFailure(pragmaError + QStringLiteral(" [") + path + QLatin1Char(']'));
    if (!registerFunctions(db)) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return nullptr;
    }
    handle->markVerified();
    return handle;
}

} // namespace

EngineHandle::EngineHandle(sqlite3* db) : m_db(db)
{
    liveHandles().insert(this);
}

EngineHandle::~EngineHandle()
{
    liveHandles().erase(this);
    close();
}

void EngineHandle::close()
{
    if (!m_db)
        return;
    // A file that never opened as the herd database gets nothing written. An unfinished save is
    // rolled back by the close itself.
    if (m_verified && sqlite3_get_autocommit(m_db)) {
        QString error;
        if (!execute(m_db, "pragma wal_checkpoint(TRUNCATE)", &error))
            reportEngineFailure(error);
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

std::unique_ptr<EngineHandle> openKeyedFile(const QString& path, const QString& password, MissingFile missing,
                                            QString* error)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (missing == MissingFile::Create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    // The handle owns db from here on, also when the open failed.
    auto handle = std::make_unique<EngineHandle>(db);
    if (rc != SQLITE_OK) {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return nullptr;
    }
    if (!password.isNull()) {
        const QByteArray key = password.toUtf8();
        if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return nullptr;
        }
    }
    // A wrong password shows only here, at the first read.
    if (!execute(db, "select count(*) from sqlite_master", error))
        return nullptr;
    return handle;
}

std::shared_ptr<EngineHandle> acquireEngineHandle(const QString& path, const QString& password, QString* error)
{
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const QString identity = canonicalPath.isEmpty() ? QString() : fileIdentity(canonicalPath);
    const QByteArray key = cacheKey(canonicalPath, password);
    evictStaleEngines();
    if (!identity.isEmpty()) {
        if (auto found = cache().find(key); found != cache().end()) {
            QString readError;
            if (found->second.handle->db() &&
                execute(found->second.handle->db(), "select count(*) from sqlite_master", &readError))
                return found->second.handle;
            cache().erase(found);
        }
    }
    // A missing file still goes to the engine, which refuses it without creating anything.
    auto handle = openEngine(path, password, error);
    if (handle && !identity.isEmpty())
        cache()[key] = CachedEngine{handle, canonicalPath, identity};
    return handle;
}

void closeAllEngineHandles()
{
    cache().clear();
    for (EngineHandle* handle : liveHandles())
        handle->close();
}

void releaseIdleEngineHandles()
{
    auto& engines = cache();
    for (auto it = engines.begin(); it != engines.end();) {
        if (it->second.handle.use_count() == 1)
            it = engines.erase(it);
        else
            ++it;
    }
}
