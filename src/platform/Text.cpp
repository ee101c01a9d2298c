#include "platform/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

QString toText(int value)
{
    return QString::number(value);
}

QString toText(qint64 value)
{
    return QString::number(value);
}

QString toText(double value)
{
    if (!std::isfinite(value))
        return notANumberText();
    // The 15 significant digits of the value, rounded once, and its decimal exponent; everything
    // past them is written as zeros, so no binary noise of a large or small value shows.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const QString scientific = QString::fromLatin1(buffer);
    const int ePos = int(scientific.indexOf(QLatin1Char('e')));
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    QString digits = scientific.left(ePos);
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits == QLatin1String("0"))
        return QStringLiteral("0");
    // The first digit stands for 10^exponent.
    QString text;
    if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (exponent + 1 >= digits.size()) {
        text = digits + QString(exponent + 1 - int(digits.size()), QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return negative ? QLatin1Char('-') + text : text;
}

const QString& notANumberText()
{
    static const QString mark = QStringLiteral("错误");
    return mark;
}

QString toText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    QString text = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
    const QTime t = value.time();
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
    return text;
}

QString decodeGbk(const QByteArray& gbkBytes)
{
    // GB18030 decodes every GBK byte sequence the same way and also reads what textToBytes writes.
    QStringDecoder decoder("GB18030");
    return decoder.decode(gbkBytes);
}

QByteArray textToBytes(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

double textToNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // Read into a small buffer: this runs for every cell a report sums or a formula reads.
    std::string number;
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    double value = 0.0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc())
        value = std::strtod(number.c_str(), nullptr); // beyond the range: infinity, or 0 when tiny
    return negative ? -value : value;
}

namespace {
// A local date-time in the system's time zone, which is looked up once. Qt's own reading of the zone
// converts without asking the C library, which looks at the zone file again (a file-system call) on
// every conversion: a card load converts a hundred dates.
QDateTime localDateTime(const QDate& date, const QTime& time)
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

QDateTime makeDateTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return localDateTime(date, time);
}
} // namespace

QDateTime textToDateTime(const QString& text)
{
    static const QRegularExpression chinese(
        QStringLiteral("^(\\d{1,4})年(\\d{1,2})月(\\d{1,2})日(?:(\\d{1,2})时(\\d{1,2})分(\\d{1,2})秒)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString trimmed = text.trimmed();
    for (const QRegularExpression* form : {&chinese, &iso}) {
        const QRegularExpressionMatch m = form->match(trimmed);
        if (m.hasMatch())
            return makeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    return QDateTime();
}

QString formatDate(const QDateTime& value, const QString& pattern)
{
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    QString out;
    out.reserve(pattern.size() + 8);
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar code = pattern[i + 1];
            if (code == QLatin1Char('y')) {
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
                ++i;
                continue;
            }
            if (code == QLatin1Char('m') || code == QLatin1Char('d')) {
                out +=
                    QStringLiteral("%1").arg(code == QLatin1Char('m') ? d.month() : d.day(), 2, 10, QLatin1Char('0'));
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

QDateTime addToDateTime(const QDateTime& value, int days)
{
    if (!value.isValid())
        return value;
    // Whole calendar days: the time of day stays, whatever daylight saving does.
    return localDateTime(value.date().addDays(days), value.time());
}

namespace {
QDateTime& fixedNow()
{
    static QDateTime fixed;
    return fixed;
}
} // namespace

QDateTime now()
{
    if (fixedNow().isValid())
        return fixedNow();
    const QDateTime current = QDateTime::currentDateTime();
    // Whole seconds, as the database stores them.
    return localDateTime(current.date(),
                         QTime(current.time().hour(), current.time().minute(), current.time().second()));
}

void setNowForTesting(const QDateTime& fixed)
{
    fixedNow() = fixed;
}

QString toStorageText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime fromStorageText(const QString& text)
{
    // The stored form "YYYY-MM-DD HH:MM:SS" is read field by field, without a pattern match: loads
    // read many of them. Any other text goes the general way.
    static constexpr int starts[6] = {0, 5, 8, 11, 14, 17};
    static constexpr int lengths[6] = {4, 2, 2, 2, 2, 2};
    if (text.size() == 19 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-') &&
        text[10] == QLatin1Char(' ') && text[13] == QLatin1Char(':') && text[16] == QLatin1Char(':')) {
        int fields[6] = {};
        bool digits = true;
        for (int f = 0; f < 6 && digits; ++f) {
            for (int i = starts[f]; i < starts[f] + lengths[f] && digits; ++i) {
                const char16_t c = text[i].unicode();
                digits = c >= u'0' && c <= u'9';
                fields[f] = fields[f] * 10 + (c - u'0');
            }
        }
        if (digits)
            return makeDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    }
    return textToDateTime(text);
}

bool realGreater(double a, double b)
{
    return a - b > realTolerance;
}

bool realEqual(double a, double b)
{
    return std::fabs(a - b) <= realTolerance;
}

int truncateToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(t);
}

double floorNumber(double value)
{
    return std::floor(value);
}

int textLength(const QString& text)
{
    return static_cast<int>(textToBytes(text).size());
}

QString leftText(const QString& text, int bytes)
{
    if (bytes <= 0)
        return QString();
    // Whole characters only: a character whose bytes do not all fit is left out.
    QString out;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, width);
        const int size = static_cast<int>(textToBytes(ch).size());
        if (used + size > bytes)
            break;
        out += ch;
        used += size;
        i += width - 1;
    }
    return out;
}

QString blankText(int count)
{
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

QStringList splitText(const QString& text, const QString& separator)
{
    return text.split(separator, Qt::KeepEmptyParts);
}
