#include "db/SqlDialect.h"

#include "platform/Text.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

QString singleQuoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The part equalities of a date column with the current date, as the directory's filters write them,
// become the range of that day, month or year: the engine then reads the rows from an index on the
// column instead of calling three functions for every row. Stored date-times are texts
// "YYYY-MM-DD HH:MM:SS", so the range holds exactly the rows whose parts are equal. Only whole terms
// of a condition are rewritten: after "where", "and", "or" or "(", and before "and", "or", "order",
// ")" or the end, so the range stands where the equalities stood.
QString rewriteDatePartEqualities(const QString& text)
{
    const QString column = QStringLiteral(R"(([^\s()=<>!'"]+))");
    const auto part = [&](const char* name, const QString& col) {
        return QStringLiteral(R"(%1\s*\(\s*%2\s*\)\s*=\s*%1\s*\(\s*now\s*\(\s*\)\s*\))").arg(QLatin1String(name), col);
    };
    const QString before = QStringLiteral(R"((^|\bwhere\s|\band\s|\bor\s|\()(\s*))");
    const QString after = QStringLiteral(R"((?=\s*$|\s*\)|\s+(?:and|or|order)\b))");
    const QString conj = QStringLiteral(R"(\s+and\s+)");
    struct Form
    {
        QRegularExpression pattern;
        const char* from;
        const char* to;
    };
    static const std::array<Form, 3> forms = [&] {
        const auto expression = [&](const QString& terms) {
            return QRegularExpression(before + terms + after, QRegularExpression::CaseInsensitiveOption);
        };
        return std::array<Form, 3>{
            Form{expression(part("year", column) + conj + part("month", QStringLiteral("\\3")) + conj +
                            part("day", QStringLiteral("\\3"))),
                 "date(now())", "date(now(),'+1 day')"},
            Form{expression(part("year", column) + conj + part("month", QStringLiteral("\\3"))),
                 "date(now(),'start of month')", "date(now(),'start of month','+1 month')"},
            Form{expression(part("year", column)), "date(now(),'start of year')",
                 "date(now(),'start of year','+1 year')"},
        };
    }();
    QString out = text;
    for (const Form& form : forms) {
        QString rewritten;
        qsizetype done = 0;
        auto matches = form.pattern.globalMatch(out);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QString col = match.captured(3);
            rewritten += QStringView(out).mid(done, match.capturedStart() - done);
            rewritten +=
                match.captured(1) + match.captured(2) +
                QStringLiteral("(%1>=%2 and %1<%3)").arg(col, QLatin1String(form.from), QLatin1String(form.to));
            done = match.capturedEnd();
        }
        rewritten += QStringView(out).mid(done);
        out = rewritten;
    }
    return out;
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
    // The text between literals, rewritten as a whole when a literal or the end follows.
    QString plain;
    const auto flushPlain = [&] {
        out += rewriteDatePartEqualities(plain);
        plain.clear();
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('#')) {
            plain += c;
            ++i;
            continue;
        }
        flushPlain();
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
        }
    }
    flushPlain();
    return out;
}

QString sqlIdList(const QVector<int>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (int id : ids)
        texts.append(QString::number(id));
    return QStringLiteral("(") + texts.join(QLatin1Char(',')) + QStringLiteral(")");
}
