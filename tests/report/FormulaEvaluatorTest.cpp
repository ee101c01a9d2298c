#include "report/FormulaEvaluator.h"
#include "report/CustomColumns.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
struct Case
{
    const char* formula;
    double value;
};

TEST(FormulaEvaluatorTest, EvaluatesTextByText)
{
    const Case cases[] = {
        {"2-3*4", -10},
        {"-5+1", -4},
        {"2*-3", -3},        // "2*" is 2 × 0, then − 3
        {"2*(1-3)", -2},     // the inner −2 pasted back gives "2*-2"
        {"12(52+13)", 1265}, // the inner 65 joins the 12 before it
        {"(1/0)+5", 5},      // the failed inner part becomes 0
        {"1/0+5", 0},        // a failure at the outer level fails all
        {"2^3^2", 0},        // two "^" in one item
        {"2^3", 8},
        {"4^-1", 0}, // 1 − 1: the minus is a subtraction
        {"5+", 5},
        {"5-", 5},
        {"()", 0},
        {"", 0},
        {"1/0.0000001", 0}, // a divisor of 1e-7 fails
        {"1/0.0000002", 5000000},
        {"10/4/5", 0.5}, // 10 × ((1 ÷ 4) ÷ 5)
        {"1/3*3", 1},    // 1 ÷ 3 through text: 0.333333333333333
        {"((2+3)*(4-1))", 15},
        {"(2+3)*(4-1)", 15},
        {"2*(3", 0}, // with no ")" at all the "(" stays in its piece "(3", read as 0
        {"(2)+3)", 5},
        {"8)(", 0}, // no ")" after the last "(": the evaluation fails
        {"pi", 3.1415926535},
        {"PI*2", 6.283185307},
        {"pI", 3.1415926535},
        {"e", 2.718282},
        {"E*2", 5.436564},
        {"3.5.1+1", 4.5}, // a piece is read as far as it is a number
        {"abc+2", 2},
        {" 7 * 2 ", 14},
        {"1+2*3-4/2^2", 6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluateFormula(QString::fromUtf8(c.formula)), c.value, 1e-9) << c.formula;
}

TEST(FormulaEvaluatorTest, MalformedParenthesesFailOnlyWhereTheyMust)
{
    // "(" with no ")" after the last "(" while both characters exist: the whole formula is 0.
    EXPECT_EQ(evaluateFormula("(1+2)*(3"), 0);
    // A lone ")" ends the parenthesis step; its piece reads as a number where it can.
    EXPECT_EQ(evaluateFormula("3)+1"), 4);
}

TEST(FormulaEvaluatorTest, ReplacesWordsInAnyCaseInsideLongerWords)
{
    EXPECT_EQ(countOccurrences("aAaa", "aa"), 2);
    EXPECT_EQ(countOccurrences("Pipe pI", "pi"), 2);
    EXPECT_EQ(countOccurrences("", "e"), 0);
    EXPECT_EQ(replaceAllWords("Pipe", "pi", "X"), "Xpe");
    EXPECT_EQ(replaceAllWords("sEe", "e", "1"), "s11");
}

TEST(FormulaEvaluatorTest, SubstitutesColumnsOfTheDataRow)
{
    // Headers in row 4, data rows below: (row, column) → text.
    QMap<QPair<int, int>, QString> cells{
        {{4, 1}, "头数"}, {{4, 2}, "Price"}, {{4, 3}, "金额"}, {{4, 4}, "备注"}, {{5, 1}, "3"}, {{5, 2}, "2.5"},
        {{5, 3}, "100"},  {{5, 4}, "1e2"},   {{6, 1}, "4"},    {{6, 2}, "x"},    {{6, 3}, "7"}, {{6, 4}, ""},
    };
    const ReportCellText cellText = [&](int row, int column) { return cells.value({row, column}); };

    EXPECT_EQ(substituteColumnRefs("[头数]*[price]", 3, 1, cellText), "3*2.5");
    EXPECT_EQ(substituteColumnRefs("[头数]*[PRICE]+[金额]", 3, 2, cellText), "4*x+7");
    // Column 4 lies beyond the last column: its reference stays, and so does a misspelt one.
    EXPECT_EQ(substituteColumnRefs("[备注]+[金 额]", 3, 1, cellText), "[备注]+[金 额]");
    EXPECT_EQ(evaluateFormula(substituteColumnRefs("[金额]*2+[头数]", 3, 1, cellText)), 203);
    // A cell text holding the letter e gets it replaced by the constant before evaluation:
    // "1e2" becomes "12.7182822".
    EXPECT_NEAR(evaluateFormula(substituteColumnRefs("[备注]", 4, 1, cellText)), 12.7182822, 1e-9);
    // The pattern the formula window shows.
    cells[{4, 1}] = "第一列";
    cells[{4, 3}] = "第三列";
    EXPECT_EQ(evaluateFormula(substituteColumnRefs("[第一列]*12(52+13)/(14-3)-[第三列]", 3, 1, cellText)),
              evaluateFormula("3*1265/11-100"));
}

TEST(CustomColumnsTest, PairsStayInStep)
{
    QStringList columns;
    EXPECT_FALSE(isValidCustomColumn("", "1"));
    EXPECT_FALSE(isValidCustomColumn("a", ""));
    EXPECT_TRUE(isValidCustomColumn(" ", " "));
    appendCustomColumn(columns, "金额", "[单价]*[重量]");
    appendCustomColumn(columns, "金额", "1");
    appendCustomColumn(columns, "c", "2");
    EXPECT_EQ(customColumnCount(columns), 3);
    removeCustomColumn(columns, 1);
    EXPECT_EQ(columns, QStringList({"金额", "[单价]*[重量]", "c", "2"}));
    removeCustomColumn(columns, 5);
    EXPECT_EQ(columns.size(), 4);
    columns.removeLast(); // an odd list: only what stands there goes
    removeCustomColumn(columns, 1);
    EXPECT_EQ(columns, QStringList({"金额", "[单价]*[重量]"}));
    EXPECT_EQ(customColumnFormula(columns, 0), "[单价]*[重量]");
}
} // namespace
