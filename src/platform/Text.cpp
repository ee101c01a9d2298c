#include "platform/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimeZone>
#include <charconv>
#include <cmath>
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
    // past them is written as zeros, so no binary noise of a large or small value shows. A report
    // writes this for every number of every row: it works in a buffer and makes one string.
    char scientific[40];
    const char* const end =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific, 14).ptr;
    const char* p = scientific;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int count = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    // The exponent: 'e', its sign and at least two digits.
    const bool negativeExponent = p + 1 < end && p[1] == '-';
    int exponent = 0;
    std::from_chars(p + 2, end, exponent);
    if (negativeExponent)
        exponent = -exponent;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (count == 1 && digits[0] == '0')
        return QStringLiteral("0");
    // The first digit stands for 10^exponent.
    std::string text;
    text.reserve(std::size_t(std::abs(exponent)) + 20);
    if (negative)
        text += '-';
    if (exponent < 0) {
        text += "0.";
        text.append(std::size_t(-exponent - 1), '0');
        text.append(digits, std::size_t(count));
    } else if (exponent + 1 >= count) {
        text.append(digits, std::size_t(count));
        text.append(std::size_t(exponent + 1 - count), '0');
    } else {
        text.append(digits, std::size_t(exponent + 1));
        text += '.';
        text.append(digits + exponent + 1, std::size_t(count - exponent - 1));
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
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

namespace {
// The number at the start of a text: leading blanks, an optional sign, digits with at most one
// point; the rest is ignored. The digits and the point are kept as they stand.
struct NumberText
{
    bool negative = false;
    bool digits = false;
    std::string number; // digits with at most one point
};

NumberText readNumberText(const QString& text)
{
    NumberText read;
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        read.negative = text[i++] == QLatin1Char('-');
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            read.number += char(c.unicode());
            read.digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            read.number += '.';
            point = true;
        } else {
            break;
        }
    }
    return read;
}

// The largest whole number of units an exact decimal holds: 18 digits.
constexpr qint64 exactLimit = 1'000'000'000'000'000'000;
} // namespace

bool isPlainDecimal(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    return decimal.match(text).hasMatch();
}

double textToNumber(const QString& text)
{
    // Read into a small buffer: this runs for every cell a report sums or a formula reads.
    const NumberText read = readNumberText(text);
    if (!read.digits)
        return 0.0;
    double value = 0.0;
    const char* first = read.number.data();
    if (std::from_chars(first, first + read.number.size(), value).ec != std::errc())
        value = std::strtod(read.number.c_str(), nullptr); // beyond the range: infinity, or 0 when tiny
    return read.negative ? -value : value;
}

std::optional<ExactDecimal> textToExactDecimal(const QString& text)
{
    const NumberText read = readNumberText(text);
    ExactDecimal exact;
    bool point = false;
    int zeros = 0; // zeros after the point not taken yet: trailing ones never are
    for (const char c : read.number) {
        if (c == '.') {
            point = true;
        } else if (point && c == '0') {
            ++zeros;
        } else {
            for (; zeros >= 0; --zeros) {
                if (exact.units >= exactLimit / 10)
                    return std::nullopt;
                exact.units *= 10;
                exact.decimals += point ? 1 : 0;
            }
            zeros = 0;
            exact.units += c - '0';
        }
    }
    if (read.negative)
        exact.units = -exact.units;
    return exact;
}

bool addExactly(ExactDecimal& sum, ExactDecimal term)
{
    ExactDecimal result = sum;
    // Both to the finer of the two scales, then added.
    for (; result.decimals < term.decimals; ++result.decimals) {
        if (result.units >= exactLimit / 10 || result.units <= -exactLimit / 10)
            return false;
        result.units *= 10;
    }
    for (; term.decimals < result.decimals; ++term.decimals) {
        if (term.units >= exactLimit / 10 || term.units <= -exactLimit / 10)
            return false;
        term.units *= 10;
    }
    result.units += term.units;
    if (result.units >= exactLimit || result.units <= -exactLimit)
        return false;
    sum = result;
    return true;
}

double exactDecimalValue(const ExactDecimal& value)
{
    // Both numbers of the quotient are exact doubles here, and a quotient is rounded once, to the
    // nearest double.
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr qint64 exactInDouble = qint64(1) << 53;
    if (value.units < exactInDouble && value.units > -exactInDouble && value.decimals >= 0 && value.decimals <= 22)
        return double(value.units) / powersOfTen[value.decimals];
    // Otherwise read back from its decimal digits, so that the double is the one nearest the exact value.
    QString digits = QString::number(value.units < 0 ? -value.units : value.units);
    if (digits.size() <= value.decimals)
        digits.prepend(QString(value.decimals - digits.size() + 1, QLatin1Char('0')));
    if (value.decimals > 0)
        digits.insert(digits.size() - value.decimals, QLatin1Char('.'));
    return (value.units < 0 ? -1.0 : 1.0) * digits.toDouble();
}

double carriedSum(double a, double b)
{
    const double sum = a + b;
    const double larger = std::max(std::fabs(a), std::fabs(b));
    if (larger == 0 || !std::isfinite(sum))
        return sum;
    const int decimals = 14 - int(std::floor(std::log10(larger)));
    if (decimals < 0 || decimals > 300)
        return sum; // no fraction left to round, or too small to scale
    // |sum| * scale stays below 2^53: the rounding works on whole numbers.
    const double scale = std::pow(10.0, decimals);
    return std::round(sum * scale) / scale;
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
            // Written digit by digit: a report formats a date on every row.
            if (code == QLatin1Char('y')) {
                const int year = d.year();
                if (year >= 0 && year <= 9999) {
                    for (int unit = 1000; unit >= 1; unit /= 10)
                        out += QChar(u'0' + char16_t(year / unit % 10));
                } else {
                    out += QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
                }
                ++i;
                continue;
            }
            if (code == QLatin1Char('m') || code == QLatin1Char('d')) {
                const int number = code == QLatin1Char('m') ? d.month() : d.day();
                out += QChar(u'0' + char16_t(number / 10));
                out += QChar(u'0' + char16_t(number % 10));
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
