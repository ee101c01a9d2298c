/*
 * Wraps one prepared engine statement and reports every failure to stderr. The constructor
 * prepares exactly one statement. Callers then bind the parameters and either step through the
 * rows, reading each with value(), or run it to the end. fail() records the first message in
 * m_error, and step() refuses to go on once failed() says so. runStatement does the prepare, bind
 * and run in one call for statements whose rows nobody reads.
 */
#include "db/Statement.h"

#include "platform/Text.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QtGlobal>
#include <sqlcipher/sqlite3.h>

QString engineText(const char* data, qsizetype size)
{
    // QString::fromUtf8 drops a leading byte-order mark; the decoder below keeps it. Texts seldom
    // begin with one, so the common case stays the fast one.
    if (size >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF') {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(data, size));
    }
    return QString::fromUtf8(data, size);
}

namespace {

// Checks what follows the first statement: "select 1; " passes and "select 1; select 2" does not.
// A null tail counts as blank.
bool onlyBlanksOrSemicolons(const char* text)
{
    for (; text && *text; ++text) {
        if (*text != ';' && *text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

} // namespace

void reportEngineFailure(const QString& message)
{
    QString line = message;
    // Newlines are flattened so that each failure, with its SQL, stays on one stderr line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qWarning("sowfarm database: %s", qUtf8Printable(line));
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    if (!db) {
        fail(QStringLiteral("no database"));
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // On failure the engine may still have set m_stmt, so it is finalized and nulled. Later calls
    // then see no prepared statement.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK) {
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // Text with no statement in it, such as "  ;", prepares with SQLITE_OK but gives a null
    // statement.
    if (!m_stmt) {
        fail(QStringLiteral("empty statement"));
        return;
    }
    // A second statement is refused rather than silently skipped, since the engine would run only
    // the first.
    if (!onlyBlanksOrSemicolons(tail)) {
        fail(QStringLiteral("more than one statement"));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::fail(const QString& message)
{
    // The SQL goes in brackets after the message, so the stderr line shows which statement failed.
    m_error = message.isEmpty() ? QStringLiteral("unknown engine failure") : message;
    reportEngineFailure(m_error + QStringLiteral(" [") + m_sql + QLatin1Char(']'));
}

bool Statement::bind(const QVariantList& params)
{
    if (!m_stmt)
        return false;
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    // The counts must match exactly: two values for one "?" fail before anything is bound.
    // Placeholder indexes start at 1.
    if (expected != params.size()) {
        fail(QStringLiteral("%1 parameters given for %2 placeholders").arg(params.size()).arg(expected));
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        const int index = i + 1;
        int rc = SQLITE_OK;
        // An invalid or null QVariant binds SQL NULL, whatever its type.
        if (!value.isValid() || value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                // Every integer-like type, bool included, is bound as a 64-bit integer, so true is
                // stored as 1.
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QDateTime: {
                // SQLITE_TRANSIENT makes the engine copy the bytes, because this local QByteArray
                // ends with the case.
                const QByteArray text = toStorageText(value.toDateTime()).toUtf8();
                rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Any other type is stored as its toString() text.
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
            return false;
        }
    }
    return true;
}

bool Statement::step()
{
    if (!m_stmt || failed())
        return false;
    const int rc = sqlite3_step(m_stmt);
    // true means one row is ready. SQLITE_DONE gives false without a failure, so callers tell the
    // end from an error by failed().
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
    return false;
}

bool Statement::run()
{
    while (step()) {
    }
    // Steps until the end or a failure. Success needs both a prepared statement and no recorded
    // failure.
    return isPrepared() && !failed();
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

QString Statement::columnDeclaredType(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_decltype(m_stmt, column)) : QString();
}

QVariant Statement::value(int column) const
{
    if (!m_stmt)
        return QVariant();
    // NULL and any unknown type read as an invalid QVariant. Text goes through engineText, so a
    // leading byte-order mark survives.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(engineText(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

bool runStatement(sqlite3* db, const QString& sql, const QVariantList& params)
{
    Statement statement(db, sql);
    // A failed bind skips run(). The statement is finalized when it goes out of scope.
    return statement.bind(params) && statement.run();
}
