#pragma once

#include "sales/PigSale.h"

#include <QString>

// The arithmetic of the sale entry, on the texts of its boxes: numbers read with textToNumber,
// worked out in double precision without rounding, and written back with toText.

// The amount box after the unit price changed: weight × unit price, whatever the weight unit.
QString saleAmountText(const QString& weightText, const QString& unitPriceText);
// The balance box after the fee changed: amount − fee.
QString saleBalanceText(const QString& amountText, const QString& feeText);
// A sale is stored only with a balance above zero (beyond the real tolerance).
bool saleBalanceAccepted(const QString& balanceText);
// The price unit label: "元/" and the weight unit.
QString priceUnitText(const QString& weightUnit);

// A change of the weight or the unit price brings a new amount, and a new amount or fee a new
// balance: a save counts those as changed by the user too.
SaleFields withRecomputedSaleFields(SaleFields changed);

// The bound on the magnitude of a real box of the sale: below 10^15 every digit the ledger shows
// (toText gives 15 significant ones) is a digit typed.
constexpr double saleRealLimit = 1e15;
// The bound on the magnitude of the head count: the stored 32-bit integer holds what is below 2^31.
constexpr double saleHeadCountLimit = 2147483648.0;
// Whether a number box's text is one a sale can store: empty (read as 0), or an optional sign and
// digits with at most one point, whose value is of magnitude below `limit`.
bool saleNumberStorable(const QString& text, double limit);
