/*
 * Maps one pig sale between the database and the ledger list. readPigSaleFields and
 * writePigSaleFields move a PigSale to and from a recordset's current row by column name, and the
 * write touches only the flagged fields. differingSaleFields produces those flags by comparing two
 * sales field by field. pigSaleRowTexts turns a sale into the list's cell texts, and PigSaleRows
 * builds those texts on demand from rows already read, finding column positions once so each row
 * is read by position instead of by name.
 */
#include "sales/PigSale.h"

#include "db/Recordset.h"
#include "platform/Text.h"

#include <cmath>

namespace {
// The columns of a sale in the order of PigSale's fields.
const char16_t* const saleColumns[] = {u"日期", u"介绍人", u"头数", u"重量", u"单价",
                                       u"金额", u"介绍费", u"余额", u"备注", u"重量单位"};
} // namespace

PigSale readPigSaleFields(const Recordset& recordset)
{
    PigSale sale;
    sale.date = recordset.readDateTimeField(QStringLiteral("日期"));
    sale.introducer = recordset.readTextField(QStringLiteral("介绍人"));
    sale.headCount = recordset.readIntegerField(QStringLiteral("头数"));
    sale.weight = recordset.readRealField(QStringLiteral("重量"));
    sale.unitPrice = recordset.readRealField(QStringLiteral("单价"));
    sale.amount = recordset.readRealField(QStringLiteral("金额"));
    sale.fee = recordset.readRealField(QStringLiteral("介绍费"));
    sale.balance = recordset.readRealField(QStringLiteral("余额"));
    sale.remarks = recordset.readTextField(QStringLiteral("备注"));
    sale.weightUnit = recordset.readTextField(QStringLiteral("重量单位"));
    return sale;
}

// Each SaleField flag guards one column, and a column whose flag is clear is not written at all,
// so passing only the changed fields leaves the row's other values as they were; for example,
// Weight|Amount writes only 重量 and 金额.
void writePigSaleFields(Recordset& recordset, const PigSale& sale, SaleFields fields)
{
    if (fields & SaleField::Date)
        recordset.writeDateTimeField(QStringLiteral("日期"), sale.date);
    if (fields & SaleField::Introducer)
        recordset.writeTextField(QStringLiteral("介绍人"), sale.introducer);
    if (fields & SaleField::HeadCount)
        recordset.writeIntegerField(QStringLiteral("头数"), sale.headCount);
    if (fields & SaleField::Weight)
        recordset.writeRealField(QStringLiteral("重量"), sale.weight);
    if (fields & SaleField::UnitPrice)
        recordset.writeRealField(QStringLiteral("单价"), sale.unitPrice);
    if (fields & SaleField::Amount)
        recordset.writeRealField(QStringLiteral("金额"), sale.amount);
    if (fields & SaleField::Fee)
        recordset.writeRealField(QStringLiteral("介绍费"), sale.fee);
    if (fields & SaleField::Balance)
        recordset.writeRealField(QStringLiteral("余额"), sale.balance);
    if (fields & SaleField::Remarks)
        recordset.writeTextField(QStringLiteral("备注"), sale.remarks);
    if (fields & SaleField::WeightUnit)
        recordset.writeTextField(QStringLiteral("重量单位"), sale.weightUnit);
}

namespace {
// Exactly the same real: no tolerance, since the values compared are the stored ones read twice.
bool sameReal(double a, double b)
{
    // A NaN never equals itself, so without the isnan test a stored NaN read twice would always
    // count as changed; -0.0 and 0.0 compare equal here.
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

// Every flag is set or cleared explicitly, so the result holds exactly the differing fields; two
// sales that differ only in fee give SaleField::Fee alone, the value 0x40.
SaleFields differingSaleFields(const PigSale& a, const PigSale& b)
{
    SaleFields differing;
    differing.setFlag(SaleField::Date, a.date != b.date);
    differing.setFlag(SaleField::Introducer, a.introducer != b.introducer);
    differing.setFlag(SaleField::HeadCount, a.headCount != b.headCount);
    differing.setFlag(SaleField::Weight, !sameReal(a.weight, b.weight));
    differing.setFlag(SaleField::UnitPrice, !sameReal(a.unitPrice, b.unitPrice));
    differing.setFlag(SaleField::Amount, !sameReal(a.amount, b.amount));
    differing.setFlag(SaleField::Fee, !sameReal(a.fee, b.fee));
    differing.setFlag(SaleField::Balance, !sameReal(a.balance, b.balance));
    differing.setFlag(SaleField::Remarks, a.remarks != b.remarks);
    differing.setFlag(SaleField::WeightUnit, a.weightUnit != b.weightUnit);
    return differing;
}

QStringList pigSaleRowTexts(int id, const PigSale& sale)
{
    // The order matches the list's columns: the hidden id first, then 日期 through 备注. The weight
    // unit has no column of its own and is appended to the weight text and, after " 元/", to the
    // price text.
    return {toText(id),
            formatDate(sale.date, QStringLiteral("%y年%m月%d日")),
            sale.introducer,
            toText(sale.headCount),
            toText(sale.weight) + sale.weightUnit,
            toText(sale.unitPrice) + QStringLiteral(" 元/") + sale.weightUnit,
            toText(sale.amount),
            toText(sale.fee),
            toText(sale.balance),
            sale.remarks};
}

PigSaleRows::PigSaleRows(std::shared_ptr<const RecordRows> rows) : m_rows(std::move(rows))
{
    // A null rows pointer leaves every position at -1 and makes count() return 0; resolving names
    // here spares rowTexts a name lookup for each painted row.
    m_id = m_rows ? m_rows->position(QStringLiteral("id")) : -1;
    // Ten is the length of saleColumns and of m_columns, one entry per PigSale field.
    for (int i = 0; i < 10; ++i)
        m_columns[i] = m_rows ? m_rows->position(QString::fromUtf16(saleColumns[i])) : -1;
}

int PigSaleRows::count() const
{
    return m_rows ? m_rows->rowCount() : 0;
}

QStringList PigSaleRows::rowTexts(int row) const
{
    // The same reads as readPigSaleFields, by position.
    const RecordRows& rows = *m_rows;
    PigSale sale;
    // m_columns indexes follow saleColumns, so index 0 is 日期 and index 9 is 重量单位.
    sale.date = rows.dateTime(row, m_columns[0]);
    sale.introducer = rows.text(row, m_columns[1]);
    sale.headCount = rows.integer(row, m_columns[2]);
    sale.weight = rows.real(row, m_columns[3]);
    sale.unitPrice = rows.real(row, m_columns[4]);
    sale.amount = rows.real(row, m_columns[5]);
    sale.fee = rows.real(row, m_columns[6]);
    sale.balance = rows.real(row, m_columns[7]);
    sale.remarks = rows.text(row, m_columns[8]);
    sale.weightUnit = rows.text(row, m_columns[9]);
    return pigSaleRowTexts(rows.integer(row, m_id), sale);
}
