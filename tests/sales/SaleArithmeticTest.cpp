/*
 * Tests the sale-entry arithmetic helpers with table-driven cases. Each test builds an array of
 * inputs and expected results, loops over it, and streams the inputs into the failure message so a
 * failing row can be found. The tests cover: amount as weight times unit price, balance as amount
 * less fee, acceptance of a positive balance, whether box text fits a column's limit, which fields
 * count as changed after a recomputation, and the texts of one ledger row built from a PigSale.
 */
#include "sales/SaleArithmetic.h"
#include "sales/PigSale.h"

#include <gtest/gtest.h>

// An empty or non-numeric box reads as 0, and the number at the front of mixed text is used, so
// "1.2.3" reads as 1.2 and "12abc" as 12. Results print without binary residue, so 0.1 times 3
// shows "0.3".
TEST(SaleArithmeticTest, AmountIsWeightTimesUnitPrice)
{
    const struct
    {
        const char* weight;
        const char* price;
        const char* amount;
    } cases[] = {
        {"2", "3.5", "7"},      {"0.1", "3", "0.3"}, // no binary residue in the box
        {"120", "6.85", "822"}, {"1234.5", "0.01", "12.345"},
        {"", "5", "0"},                               // no weight yet
        {"120", "", "0"},                             // price emptied
        {"-1.5", "2", "-3"},    {"12abc", "2", "24"}, // the number at the front of the text
        {"1.2.3", "10", "12"},  {"99999999", "99999999", "9999999800000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saleAmountText(QString::fromUtf8(c.weight), QString::fromUtf8(c.price)), QString::fromUtf8(c.amount))
            << c.weight << " x " << c.price;
}

// Reading follows the same rules as for the amount: an empty fee leaves the amount unchanged,
// "abc" counts as 0, and a fee above the amount gives a negative balance, as 1 minus 3 gives -2.
TEST(SaleArithmeticTest, BalanceIsAmountLessFee)
{
    const struct
    {
        const char* amount;
        const char* fee;
        const char* balance;
    } cases[] = {
        {"7", "1.5", "5.5"}, {"0.3", "0.1", "0.2"}, {"7", "", "7"},        {"", "", "0"},
        {"1", "3", "-2"},    {"822", "822", "0"},   {"100", "abc", "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saleBalanceText(QString::fromUtf8(c.amount), QString::fromUtf8(c.fee)), QString::fromUtf8(c.balance))
            << c.amount << " - " << c.fee;
}

// The tolerance sits between 0.0000001, which is refused, and 0.00000011, which is accepted. Text
// that reads as zero, negative or non-numeric is refused, while a leading space still parses.
TEST(SaleArithmeticTest, OnlyABalanceAboveZeroIsAccepted)
{
    const struct
    {
        const char* balance;
        bool accepted;
    } cases[] = {
        {"5.5", true},        {"0.00000011", true}, // just above the tolerance
        {"0.0000001", false}, {"0", false},         {"", false}, {"-2", false}, {"abc", false}, {" 3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saleBalanceAccepted(QString::fromUtf8(c.balance)), c.accepted) << '"' << c.balance << '"';
}

// A box's text is stored only as a finite number its column holds; the empty box reads as 0.
TEST(SaleArithmeticTest, OnlyNumbersWithinTheLimitAreStorable)
{
    const QString nines400(400, QLatin1Char('9'));
    const struct
    {
        QString text;
        bool real;  // storable in a real box
        bool whole; // storable as the head count
    } cases[] = {
        {"", true, true},
        {"0", true, true},
        {"-12.5", true, true},
        {".5", true, true},
        {"7.", true, true},
        {" 3", true, true},
        {"999999999999999.9", true, false}, // just below 10^15
        {"1000000000000000", false, false},
        {"-1000000000000000", false, false},
        {"2147483647", true, true},
        {"2147483648", true, false},
        {"-2147483648", true, false},
        {nines400, false, false}, // infinite once read
        {"0." + nines400, true, true},
        {"-", false, false},
        {".", false, false},
        {"1.2.3", false, false},
        {"12abc", false, false},
        {"错误", false, false}, // what a box shows for a value that is not finite
        {"1e5", false, false},
    };
    // Every text is checked against both limits. saleRealLimit refuses magnitudes from 10^15 up,
    // and saleHeadCountLimit also refuses any magnitude beyond 2147483647, yet it still takes
    // fractions such as -12.5. Exponent notation, trailing junk and a lone sign or point fail both
    // limits.
    for (const auto& c : cases) {
        EXPECT_EQ(saleNumberStorable(c.text, saleRealLimit), c.real) << '"' << c.text.left(20).toStdString() << '"';
        EXPECT_EQ(saleNumberStorable(c.text, saleHeadCountLimit), c.whole)
            << '"' << c.text.left(20).toStdString() << '"';
    }
}

// The boxes a recomputation rewrites count as changed with the box that set it off.
TEST(SaleArithmeticTest, RecomputedFieldsCountAsChanged)
{
    const struct
    {
        SaleFields typed;
        SaleFields counted;
    } cases[] = {
        {SaleField::Introducer, SaleField::Introducer},
        {SaleField::Weight, SaleField::Weight | SaleField::Amount | SaleField::Balance},
        {SaleField::UnitPrice, SaleField::UnitPrice | SaleField::Amount | SaleField::Balance},
        {SaleField::Amount, SaleField::Amount | SaleField::Balance},
        {SaleField::Fee, SaleField::Fee | SaleField::Balance},
        {SaleField::Balance, SaleField::Balance},
        {SaleField::WeightUnit, SaleField::WeightUnit},
        {SaleFields(), SaleFields()},
    };
    // Weight and UnitPrice both feed Amount and then Balance, while Fee feeds only Balance. Fields
    // outside the arithmetic map to themselves, and an empty set stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(withRecomputedSaleFields(c.typed), c.counted) << c.typed.toInt();
}

TEST(SaleArithmeticTest, LedgerRowTexts)
{
    PigSale sale;
    sale.date = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    sale.introducer = QStringLiteral("王五");
    sale.headCount = 12;
    sale.weight = 120;
    sale.unitPrice = 6.85;
    sale.amount = 822;
    sale.fee = 22.5;
    sale.balance = 799.5;
    sale.remarks = QStringLiteral("现金");
    sale.weightUnit = QStringLiteral("斤");
    // The expected row begins with the given row number. It then shows the date zero-padded as
    // year, month and day, the weight with its unit appended, and the unit price followed by "元/"
    // and the unit.
    EXPECT_EQ(pigSaleRowTexts(7, sale), (QStringList{"7", "2026年03月05日", "王五", "12", "120斤", "6.85 元/斤", "822",
                                                     "22.5", "799.5", "现金"}));
    sale.weightUnit = QStringLiteral("公斤");
    // As a double, 0.1 plus 0.2 is not exactly 0.3, so this checks that the weight text rounds the
    // residue away.
    sale.weight = 0.1 + 0.2;
    const QStringList kilo = pigSaleRowTexts(8, sale);
    EXPECT_EQ(kilo[4], "0.3公斤");
    EXPECT_EQ(kilo[5], "6.85 元/公斤");
}
