#include "sales/SaleStore.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "platform/Text.h"

std::optional<PigSale> SaleStore::loadSale(int saleId)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("mucl where id=") + toText(saleId)))
        return std::nullopt;
    if (recordset.recordCount() != 1) {
        m_connection.setLastError(QStringLiteral("the sale is not there"));
        return std::nullopt;
    }
    return readPigSaleFields(recordset);
}

std::optional<std::shared_ptr<const RecordRows>> SaleStore::listSales()
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("mucl order by 日期 desc")))
        return std::nullopt;
    return recordset.rows();
}

bool SaleStore::saveSale(int saleId, const PigSale& sale)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("mucl where id=") + toText(saleId)))
        return false;
    if (saleId == 0)
        recordset.addNewRecord();
    writePigSaleFields(recordset, sale);
    const bool stored = recordset.updateRecord();
    recordset.closeRecordset();
    return stored && transaction.commit();
}

bool SaleStore::deleteSales(const QVector<int>& saleIds)
{
    if (saleIds.isEmpty())
        return true;
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    return m_connection.executeSql(QStringLiteral("delete from mucl where id in ") + sqlIdList(saleIds)) &&
           transaction.commit();
}
