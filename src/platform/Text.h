#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The conversions every window uses: one implementation each.

// Decimal text of an integer.
QString toText(int value);
QString toText(qint64 value);
// Fixed notation, at most 15 significant digits and zeros after them, no trailing zeros or point,
// never an exponent; a value that is not finite gives notANumberText().
QString toText(double value);
// The one short mark a printed figure shows where there is no number (a failed formula, an
// infinite value): it never reads as a number.
const QString& notANumberText();
// "2026年3月5日" at midnight, "2026年3月5日14时7分9秒" otherwise; "" for no date.
QString toText(const QDateTime& value);
// Bytes of a text file (GBK) as text.
QString decodeGbk(const QByteArray& gbkBytes);
// Text as bytes for a text file (GB18030, which is GBK wherever GBK has the character).
QByteArray textToBytes(const QString& text);

// Leading blanks, an optional sign, digits with at most one point; the rest is ignored. No digits gives 0.
double textToNumber(const QString& text);
// Whether the text, blanks around it aside, is one plain decimal ("12", "-3.5", ".5", "7."), so that
// textToNumber reads all of it; an empty text is none. A number box stores only such a text.
bool isPlainDecimal(const QString& text);

// A decimal number held exactly: units × 10^-decimals, at most 18 digits, no trailing zeros after the
// point.
struct ExactDecimal
{
    qint64 units = 0;
    int decimals = 0;
    bool operator==(const ExactDecimal&) const = default;
};
// The number textToNumber reads, exactly; nothing when it has more than 18 digits.
std::optional<ExactDecimal> textToExactDecimal(const QString& text);
// Adds the term to the sum; false, and the sum unchanged, when the result has more than 18 digits.
bool addExactly(ExactDecimal& sum, ExactDecimal term);
// The double nearest the exact value.
double exactDecimalValue(const ExactDecimal& value);
// a + b carrying no more digits than the larger term holds: binary reals hold about 15 significant
// decimals, and what lies below them is rounding. Without this, 400000.1 - 400000 - 0.1 would come to
// -0.0000000000232830… instead of 0.
double carriedSum(double a, double b);
// Reads the form toText gives and "2026-03-05", "2026-03-05 14:07:09", "2026/3/5"; anything else is no date.
QDateTime textToDateTime(const QString& text);
// "%y" four-digit year, "%m" and "%d" two digits; all else stays.
QString formatDate(const QDateTime& value, const QString& pattern);
// The date-time n days later (n may be negative).
QDateTime addToDateTime(const QDateTime& value, int days);
// The current local date and time; tests may fix it.
QDateTime now();
void setNowForTesting(const QDateTime& fixed); // an invalid value returns to the real clock

// Storage form of a date-time in the database: "YYYY-MM-DD HH:MM:SS", local time; "" for no date.
QString toStorageText(const QDateTime& value);
QDateTime fromStorageText(const QString& text);

// Real-number comparisons with the tolerance 1e-7.
constexpr double realTolerance = 1e-7;
bool realGreater(double a, double b); // a - b > 1e-7
bool realEqual(double a, double b);   // |a - b| <= 1e-7
// A real that becomes an integer is truncated toward zero.
int truncateToInt(double value);
double floorNumber(double value);

// Byte-based text helpers (byte counts in GBK).
int textLength(const QString& text);
QString leftText(const QString& text, int bytes);
QString blankText(int count);
QStringList splitText(const QString& text, const QString& separator); // empty pieces kept
