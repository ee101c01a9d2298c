/*
 * Works out the sale entry's amount and balance from box texts, checks a balance or a typed number
 * before it is stored, and widens a set of changed fields by the fields derived from them; the
 * functions keep no state.
 */
#include "sales/SaleArithmetic.h"

#include "platform/Text.h"

#include <cmath>

QString saleAmountText(const QString& weightText, const QString& unitPriceText)
{
    return toText(textToNumber(weightText) * textToNumber(unitPriceText));
}

QString saleBalanceText(const QString& amountText, const QString& feeText)
{
    return toText(textToNumber(amountText) - textToNumber(feeText));
}

bool saleBalanceAccepted(const QString& balanceText)
{
    return realGreater(textToNumber(balanceText), 0.0);
}

QString priceUnitText(const QString& weightUnit)
{
    return QStringLiteral("元/") + weightUnit;
}

SaleFields withRecomputedSaleFields(SaleFields changed)
{
    // This test must come first: a lone Weight change gains Amount here, and that Amount then
    // brings Balance below, giving {Weight, Amount, Balance}.
    if (changed & (SaleField::Weight | SaleField::UnitPrice))
        changed |= SaleField::Amount;
    if (changed & (SaleField::Amount | SaleField::Fee))
        changed |= SaleField::Balance;
    return changed;
}

bool saleNumberStorable(const QString& text, double limit)
{
    if (!text.trimmed().isEmpty() && !isPlainDecimal(text))
        return false;
    const double value = textToNumber(text);
    return std::fabs(value) < limit; // false for an infinite value
}
