/*
 * Checks the platform text helpers against fixed tables of inputs and expected results. The
 * helpers covered are printing reals, reading numbers from the front of a text, exact decimals and
 * their sums, date and storage-time texts, real comparisons and GBK bytes. Each table row streams
 * its input into the failure message, so a failing row names itself. Two pairs of helpers are tied
 * together: exactDecimalValue must equal textToNumber, and fromStorageText must equal
 * textToDateTime, on the same text.
 */
#include "platform/Text.h"
#include "QtPrinters.h" // IWYU pragma: keep

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

TEST(Text, RealToText)
{
    // Printing keeps at most 15 significant digits with no exponent and no trailing zeros. So
    // 1.0/3 prints fifteen 3s, and 123456789012345678 prints as 123456789012346000. Negative zero
    // prints "0"; infinities and NaN print the error word.
    const struct
    {
        double value;
        std::string text;
    } cases[] = {
        {7, "7"},
        {3.5, "3.5"},
        {0.1 + 0.2, "0.3"},
        {1e20, "100000000000000000000"},
        {-0.0, "0"},
        {-2.25, "-2.25"},
        {1.0 / 3, "0.333333333333333"},
        {123456.789, "123456.789"},
        {0.000001, "0.000001"},
        {-1e-20, "-0.00000000000000000001"},
        {1e40, "1" + std::string(40, '0')},
        {123456789012345678.0, "123456789012346000"},
        {0.1 + 0.7, "0.8"},
        {-999999999999999.9, "-1000000000000000"},
        {9.5, "9.5"},
        {std::numeric_limits<double>::infinity(), "错误"},
        {-std::numeric_limits<double>::infinity(), "错误"},
        {std::nan(""), "错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toText(c.value), QString::fromStdString(c.text)) << c.value;
    // The integer overloads print every digit, including a qint64 beyond the 32-bit range.
    EXPECT_EQ(toText(42), "42");
    EXPECT_EQ(toText(qint64(-9000000000)), "-9000000000");
}

TEST(Text, TextToNumber)
{
    // Reading skips leading blanks and takes one sign, then stops at the first character that
    // cannot continue a decimal. "1.2.3" gives 1.2 and "1e5" gives 1. No leading digit, or a blank
    // after the sign, gives 0.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"12abc", 12}, {".5", 0.5}, {"1.2.3", 1.2}, {"abc", 0}, {"", 0},    {"  -3.5kg", -3.5},
        {"+4", 4},     {"1e5", 1},  {"0x1F", 0},    {"inf", 0}, {"- 3", 0}, {"\t7", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(textToNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// A number box stores a text only when textToNumber reads all of it.
TEST(Text, PlainDecimalIsATextReadWhole)
{
    for (const char* text : {"12", " -3.5 ", "+4", ".5", "7.", "0.000"})
        EXPECT_TRUE(isPlainDecimal(QString::fromUtf8(text))) << text;
    // Refused: empty or blank texts, a lone ".", exponents, hex, words, full-width digits and a
    // decimal comma.
    for (const char* text : {"", " ", "12abc", "1.2.3", "1e5", "0x1F", "inf", "nan", "- 3", ".", "１２", "3,5"})
        EXPECT_FALSE(isPlainDecimal(QString::fromUtf8(text))) << text;
}

TEST(Text, ExactDecimalsReadWhatTextToNumberReads)
{
    // The value is units scaled down by `decimals` powers of ten. Trailing zeros are dropped, so
    // "-3.50" is -35 with one decimal, and "0.000" is 0 with none.
    const struct
    {
        const char* text;
        qint64 units;
        int decimals;
    } cases[] = {
        {"12abc", 12, 0},
        {".5", 5, 1},
        {"1.2.3", 12, 1},
        {"abc", 0, 0},
        {"", 0, 0},
        {"  -3.50kg", -35, 1},
        {"+4", 4, 0},
        {"1e5", 1, 0},
        {"120斤", 120, 0},
        {"0.000", 0, 0},
        {"999999999999999999", 999999999999999999, 0},
        {"-0.000000000000000001", -1, 18},
        {"1.5000000000000000000000", 15, 1},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const std::optional<ExactDecimal> exact = textToExactDecimal(text);
        ASSERT_TRUE(exact.has_value()) << c.text;
        EXPECT_EQ(*exact, (ExactDecimal{c.units, c.decimals})) << c.text;
        EXPECT_EQ(exactDecimalValue(*exact), textToNumber(text)) << c.text;
    }
    // Beyond 18 digits there is no exact reading.
    EXPECT_FALSE(textToExactDecimal("1000000000000000000").has_value());
    EXPECT_FALSE(textToExactDecimal(QString(400, '9')).has_value());

    // Sums keep every decimal, and refuse what would not fit.
    ExactDecimal sum;
    // 0.1 + 0.2 - 0.35 + 100 = 99.95, kept exactly as 9995 with two decimals.
    for (const char* term : {"0.1", "0.2", "-0.35", "100"})
        ASSERT_TRUE(addExactly(sum, *textToExactDecimal(term))) << term;
    EXPECT_EQ(sum, (ExactDecimal{9995, 2}));
    EXPECT_EQ(exactDecimalValue(sum), 99.95);
    ExactDecimal large{999999999999999999, 0};
    // Both a whole-part overflow and a fraction needing a nineteenth digit fail, and the target
    // stays unchanged.
    EXPECT_FALSE(addExactly(large, ExactDecimal{1, 0}));
    EXPECT_FALSE(addExactly(large, ExactDecimal{1, 1}));
    EXPECT_EQ(large, (ExactDecimal{999999999999999999, 0}));
}

TEST(Text, CarriedSumsKeepTheDigitsOfTheLargerTerm)
{
    // The result is rounded to the digits its larger term carries. 400000.1 + -400000 comes back
    // as exactly 0.1, so subtracting 0.1 then gives 0.
    EXPECT_EQ(carriedSum(0.1, 0.2), 0.3);
    EXPECT_EQ(carriedSum(carriedSum(400000.1, -400000), -0.1), 0);
    EXPECT_EQ(carriedSum(1e20, 1), 1e20 + 1);
    EXPECT_EQ(carriedSum(0, 0), 0);
    // Too small to scale, so added as they are; an overflowing sum stays infinite.
    EXPECT_EQ(carriedSum(1e-320, 1e-320), 2e-320); // too small to scale: as added
    EXPECT_TRUE(std::isinf(carriedSum(1e308, 1e308)));
}

TEST(Text, DateTimeTextRoundTrip)
{
    const QDateTime midnight(QDate(2026, 3, 5), QTime(0, 0));
    const QDateTime afternoon(QDate(2026, 3, 5), QTime(14, 7, 9));
    // A midnight prints as a date only; other times add hour, minute and second without padding.
    // An invalid value prints empty.
    EXPECT_EQ(toText(midnight), "2026年3月5日");
    EXPECT_EQ(toText(afternoon), "2026年3月5日14时7分9秒");
    EXPECT_EQ(toText(QDateTime()), "");
    EXPECT_EQ(textToDateTime(toText(midnight)), midnight);
    EXPECT_EQ(textToDateTime(toText(afternoon)), afternoon);
    // Dashed and slashed year-month-day orders are also read. Impossible days or months, and other
    // orders, give an invalid value.
    EXPECT_EQ(textToDateTime("2026-03-05"), midnight);
    EXPECT_EQ(textToDateTime("2026-03-05 14:07:09"), afternoon);
    EXPECT_EQ(textToDateTime("2026/3/5"), midnight);
    for (const char* bad : {"", "tomorrow", "2026-02-30", "2026年13月1日", "5.3.2026"})
        EXPECT_FALSE(textToDateTime(QString::fromUtf8(bad)).isValid()) << bad;
}

TEST(Text, FormatDateAndDayArithmetic)
{
    const QDateTime d(QDate(2026, 3, 5), QTime(14, 7, 9));
    // %y, %m and %d become a four-digit year and a zero-padded month and day; any other % stays as
    // written.
    EXPECT_EQ(formatDate(d, "%y-%m-%d"), "2026-03-05");
    EXPECT_EQ(formatDate(d, "%y年%m月%d日"), "2026年03月05日");
    EXPECT_EQ(formatDate(d, "100%"), "100%");
    // The gestation of 114 days across month ends and a leap year.
    EXPECT_EQ(addToDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 114).date(), QDate(2026, 6, 23));
    EXPECT_EQ(addToDateTime(QDateTime(QDate(2028, 1, 1), QTime(0, 0)), 114).date(), QDate(2028, 4, 24));
    EXPECT_EQ(addToDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), -1).date(), QDate(2025, 12, 31));
    EXPECT_EQ(addToDateTime(d, 1).time(), d.time());
}

TEST(Text, StorageTextKeepsTimeOrder)
{
    const QDateTime a(QDate(2026, 1, 9), QTime(23, 0));
    const QDateTime b(QDate(2026, 1, 10), QTime(1, 0));
    // Fixed-width, zero-padded fields make text order equal time order.
    EXPECT_EQ(toStorageText(a), "2026-01-09 23:00:00");
    EXPECT_LT(toStorageText(a), toStorageText(b));
    EXPECT_EQ(fromStorageText(toStorageText(b)), b);
    EXPECT_EQ(toStorageText(QDateTime()), "");
    // The stored form and whatever else a column may hold read as textToDateTime reads them.
    for (const char* text : {"2026-03-05 14:07:09", "2026-03-05 00:00:00", "0099-12-31 23:59:59", "2026-02-30 00:00:00",
                             "2026-03-05 24:00:00", "2026-03-05 14:60:00", "2026-03-05 1:07:09", "2026-03-05",
                             "2026-3-5 14:07:09", "2026/03/05 14:07:09", "2026-03-05T14:07:09", "2O26-03-05 14:07:09",
                             "2026-03-05 14:07:0x", "-026-03-05 14:07:09", ""}) {
        // Malformed texts must read the same both ways too: hour 24, minute 60, missing padding,
        // letters among digits, a leading minus.
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(fromStorageText(t), textToDateTime(t)) << text;
    }
    EXPECT_EQ(fromStorageText("2026-03-05 14:07:09"), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    EXPECT_FALSE(fromStorageText("2026-02-30 00:00:00").isValid());
}

TEST(Text, RealComparisonsAndTruncation)
{
    EXPECT_TRUE(realEqual(0.1 + 0.2, 0.3));
    // A difference of 1e-8 counts as equal; 2e-7 counts as greater.
    EXPECT_FALSE(realGreater(1.00000001, 1.0));
    EXPECT_TRUE(realGreater(1.0000002, 1.0));
    EXPECT_EQ(truncateToInt(2.9), 2);
    EXPECT_EQ(truncateToInt(-2.9), -2);
    // Truncation goes toward zero, and values beyond int clamp to its largest value.
    EXPECT_EQ(truncateToInt(1e12), 2147483647);
}

TEST(Text, GbkBytes)
{
    const QString name = QStringLiteral("岑逸舟养猪场");
    const QByteArray bytes = textToBytes(name);
    // Six hanzi at two GBK bytes each make 12 bytes.
    EXPECT_EQ(bytes.size(), 12); // two bytes per hanzi in GBK
    EXPECT_EQ(decodeGbk(bytes), name);
    // A character outside GBK survives the round trip too.
    const QString rare = QStringLiteral("𠀀场");
    EXPECT_EQ(decodeGbk(textToBytes(rare)), rare);
    // Lengths and cuts count GBK bytes. "猪a" is three bytes, and a three-byte cut keeps one hanzi
    // rather than half of the second.
    EXPECT_EQ(textLength(QStringLiteral("猪a")), 3);
    EXPECT_EQ(leftText(QStringLiteral("猪猪"), 3), QStringLiteral("猪"));
    EXPECT_EQ(blankText(3), "   ");
    // Empty pieces between adjacent separators are kept.
    EXPECT_EQ(splitText("a,,b", ","), (QStringList{"a", "", "b"}));
}
