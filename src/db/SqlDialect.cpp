#include "db/SqlDialect.h"

#include "platform/Text.h"

#include <QRegularExpression>

namespace {

QString singleQuoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

QString translateSql(const QString& sql)
{
    static const QRegularExpression deleteStar(QStringLiteral(R"(^(\s*delete)\s*\*\s*(from\b))"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString text = sql;
    text.replace(deleteStar, QStringLiteral("\\1 \\2"));

    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            // Copied as it stands; '' inside is the engine's own escape.
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = qMin(j + 1, n);
            out += text.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('"')) {
            QString literal;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('"')) {
                        literal += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                literal += text.at(j);
                ++j;
            }
            if (!closed) {
                // Unterminated: leave the rest for the engine to reject.
                out += text.mid(i);
                break;
            }
            out += singleQuoted(literal);
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype close = text.indexOf(QLatin1Char('#'), i + 1);
            const QString storage =
                close < 0 ? QString() : toStorageText(textToDateTime(text.mid(i + 1, close - i - 1)));
            if (storage.isEmpty()) {
                out += c;
                ++i;
                continue;
            }
            out += singleQuoted(storage);
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}
