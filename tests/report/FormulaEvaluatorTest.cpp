#include "report/FormulaEvaluator.h"
#include "platform/Text.h"
#include "report/CustomColumns.h"

#include <QMap>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <optional>

namespace {
constexpr double none = std::numeric_limits<double>::quiet_NaN(); // the formula has no value

// Columns of one row, looked up as the report builder does: by title, letter case ignored.
std::optional<double> sampleColumn(const QString& title)
{
    static const QMap<QString, double> values{{"重量", 120}, {"单价", 6.85}, {"金额", 0.3}, {"介绍费", -3}, {"空", 0}};
    const auto found = values.find(title.toLower());
    if (found == values.end())
        return std::nullopt;
    return *found;
}

TEST(FormulaEvaluatorTest, ReadsOrdinaryArithmetic)
{
    const struct
    {
        const char* formula;
        double value;
    } cases[] = {
        // Worked examples that were ordinary arithmetic all along.
        {"2-3*4", -10},
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"0.1+0.2", 0.3},
        {"10/4/5", 0.5},
        {"2*pi", 2 * std::numbers::pi},
        {"-5+1", -4},
        // Signs, nesting and right-grouped powers.
        {"100-(1-3)", 102},
        {"2*(1-3)", -4},
        {"3--2", 5},
        {"2*-3", -6},
        {"4^-1", 0.25},
        {"2^3^2", 512},
        {"-2^2", -4},
        {"(-2)^2", 4},
        {"+-+3", -3},
        {"2^3*4", 32},
        {"((((1))))+((2)*(3))", 7},
        {"1/3*3", 1},
        {"1/0.0000002", 5000000},
        // An operand directly before "(" multiplies.
        {"12(52+13)", 780},
        {"(2)(3)", 6},
        {"2 (3+1)", 8},
        // Constants as whole words in any case; blanks ignored.
        {"PI", std::numbers::pi},
        {"pI*E", std::numbers::pi * std::numbers::e},
        {" 7 *\t2 ", 14},
        {".5+5.", 5.5},
        // Column references: the value of the cell, never its text.
        {"[重量]*[单价]", 822},
        {"[金额]-[介绍费]", 3.3},
        {"[金额]*[空]", 0},
        {"[第一列]*12(52+13)/(14-3)-[第三列]", none}, // the pattern's columns are not in this list
        // No value: malformed, unknown, division by (near) zero, not finite.
        {"", none},
        {"   ", none},
        {"5+", none},
        {"5-", none},
        {"()", none},
        {"(1+2", none},
        {"1+2)", none},
        {"3)+1", none},
        {"8)(", none},
        {"2**3", none},
        {"abc+2", none},
        {"pie", none},
        {"2e3", none},
        {"3.5.1+1", none},
        {"[重量", none},
        {"[无此列]+1", none},
        {"1/0+5", none},
        {"(1/0)+5", none},
        {"1/0.0000001", none},
        {"1/(1-1)", none},
        {"10^400", none},
        {"(-8)^0.5", none},
        {"１+1", none}, // a full-width digit is no digit
    };
    for (const auto& c : cases) {
        const std::optional<double> value = evaluateFormula(QString::fromUtf8(c.formula), sampleColumn);
        if (std::isnan(c.value)) {
            EXPECT_FALSE(value.has_value()) << c.formula << " = " << value.value_or(0);
        } else {
            ASSERT_TRUE(value.has_value()) << c.formula;
            EXPECT_NEAR(*value, c.value, 1e-9) << c.formula;
        }
    }
}

TEST(FormulaEvaluatorTest, ASumKeepsOnlyTheDigitsItsTermsCarry)
{
    const struct
    {
        const char* formula;
        const char* printed;
    } cases[] = {
        {"400000.1-400000-0.1", "0"}, // -0.0000000000232830… in plain binary reals
        {"1.1*3-3.3", "0"},
        {"0.1+0.2-0.3", "0"},
        {"[单价]*3-20.55", "0"},
        {"123456.78+0.01", "123456.79"},
        {"0.000000000001+0.000000000002", "0.000000000003"}, // small terms keep their own digits
        {"1/3", "0.333333333333333"},                        // no sum, nothing rounded
        {"100000000000000000000+1", "100000000000000000000"},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = evaluateFormula(QString::fromUtf8(c.formula), sampleColumn);
        ASSERT_TRUE(value.has_value()) << c.formula;
        EXPECT_EQ(toText(*value), c.printed) << c.formula;
    }
}

TEST(FormulaEvaluatorTest, NestsDeeplyAndStopsAtAHostileDepth)
{
    const QString deep = QString(200, '(') + "1+1" + QString(200, ')');
    EXPECT_EQ(evaluateFormula(deep, sampleColumn), 2);
    const QString signs = QString(200, '-') + "1";
    EXPECT_EQ(evaluateFormula(signs, sampleColumn), 1);
    const QString hostile = QString(200000, '(') + "1" + QString(200000, ')');
    EXPECT_FALSE(evaluateFormula(hostile, sampleColumn).has_value());
}

TEST(CustomColumnsTest, OnlyEmptyTextsAreRefused)
{
    EXPECT_FALSE(isValidCustomColumn("", "1"));
    EXPECT_FALSE(isValidCustomColumn("a", ""));
    EXPECT_TRUE(isValidCustomColumn(" ", " "));
}
} // namespace
