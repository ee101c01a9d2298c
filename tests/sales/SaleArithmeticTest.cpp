#include "sales/SaleArithmetic.h"
#include "sales/PigSale.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(pigSaleRowTexts(7, sale), (QStringList{"7", "2026年03月05日", "王五", "12", "120斤", "6.85 元/斤", "822",
                                                     "22.5", "799.5", "现金"}));
    sale.weightUnit = QStringLiteral("公斤");
    sale.weight = 0.1 + 0.2;
    const QStringList kilo = pigSaleRowTexts(8, sale);
    EXPECT_EQ(kilo[4], "0.3公斤");
    EXPECT_EQ(kilo[5], "6.85 元/公斤");
}
