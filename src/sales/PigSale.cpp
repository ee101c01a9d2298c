#include "sales/PigSale.h"

#include "db/Recordset.h"
#include "platform/Text.h"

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

void writePigSaleFields(Recordset& recordset, const PigSale& sale)
{
    recordset.writeDateTimeField(QStringLiteral("日期"), sale.date);
    recordset.writeTextField(QStringLiteral("介绍人"), sale.introducer);
    recordset.writeIntegerField(QStringLiteral("头数"), sale.headCount);
    recordset.writeRealField(QStringLiteral("重量"), sale.weight);
    recordset.writeRealField(QStringLiteral("单价"), sale.unitPrice);
    recordset.writeRealField(QStringLiteral("金额"), sale.amount);
    recordset.writeRealField(QStringLiteral("介绍费"), sale.fee);
    recordset.writeRealField(QStringLiteral("余额"), sale.balance);
    recordset.writeTextField(QStringLiteral("备注"), sale.remarks);
    recordset.writeTextField(QStringLiteral("重量单位"), sale.weightUnit);
}

QStringList pigSaleRowTexts(int id, const PigSale& sale)
{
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
