#include "sales/SaleStore.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "platform/Text.h"

#include <QStringList>

SaveStatus SaleStore::saveSale(int saleId, const PigSale& sale)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return beginFailure(transaction);
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("mucl where id=") + toText(saleId)))
        return SaveStatus::Failed;
    if (saleId == 0)
        recordset.addNewRecord();
    writePigSaleFields(recordset, sale);
    const bool stored = recordset.updateRecord();
    recordset.closeRecordset();
    return stored && transaction.commit() ? SaveStatus::Stored : SaveStatus::Failed;
}

SaveStatus SaleStore::deleteSales(const QVector<int>& saleIds)
{
    if (saleIds.isEmpty())
        return SaveStatus::Stored;
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return beginFailure(transaction);
    const bool stored = m_connection.executeSql(QStringLiteral("delete from mucl where id in ") + sqlIdList(saleIds)) &&
                        transaction.commit();
    return stored ? SaveStatus::Stored : SaveStatus::Failed;
}
