#pragma once

#include <QDateTime>
#include <QFlags> // IWYU pragma: keep
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/ReportListView.h"

class Recordset;
class RecordRows;

// One row of the sales ledger mucl, as the entry window shows it and the list writes it.
struct PigSale
{
    QDateTime date;       // 日期
    QString introducer;   // 介绍人
    int headCount = 0;    // 头数
    double weight = 0;    // 重量, in weightUnit
    double unitPrice = 0; // 单价, per weightUnit
    double amount = 0;    // 金额
    double fee = 0;       // 介绍费
    double balance = 0;   // 余额
    QString remarks;      // 备注
    QString weightUnit;   // 重量单位, "斤" or "公斤"
};

// The fields of a sale, one flag each, in PigSale's order.
enum class SaleField : unsigned {
    Date = 1u << 0,
    Introducer = 1u << 1,
    HeadCount = 1u << 2,
    Weight = 1u << 3,
    UnitPrice = 1u << 4,
    Amount = 1u << 5,
    Fee = 1u << 6,
    Balance = 1u << 7,
    Remarks = 1u << 8,
    WeightUnit = 1u << 9,
};
Q_DECLARE_FLAGS(SaleFields, SaleField)
Q_DECLARE_OPERATORS_FOR_FLAGS(SaleFields)
// Every field but id (the database's own).
constexpr SaleFields allSaleFields = SaleFields(0x3ff);

// Reads the sale on the recordset's current row; a recordset without a row gives empty values.
PigSale readPigSaleFields(const Recordset& recordset);
// Writes the given columns of the sale into the new or current row.
void writePigSaleFields(Recordset& recordset, const PigSale& sale, SaleFields fields = allSaleFields);
// The fields in which two sales differ, as read from the database (a value read twice compares equal).
SaleFields differingSaleFields(const PigSale& a, const PigSale& b);

// The texts of one ledger row: the id (hidden column "序号"), then 日期 .. 备注 as the list shows them.
QStringList pigSaleRowTexts(int id, const PigSale& sale);

// The ledger list's rows over the sales a recordset read, kept as the recordset read them: the
// texts of a row (those of pigSaleRowTexts) are made when the list paints the row or a report
// asks for them.
class PigSaleRows : public ListRows
{
public:
    explicit PigSaleRows(std::shared_ptr<const RecordRows> rows);
    int count() const override;
    QStringList rowTexts(int row) const override;

private:
    std::shared_ptr<const RecordRows> m_rows;
    // The positions of id and of the sale's columns in PigSale's order, resolved once.
    int m_id;
    int m_columns[10];
};
