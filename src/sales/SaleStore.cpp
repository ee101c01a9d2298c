/*
 * Reads and writes rows of the ledger mucl through Recordset over the shared connection. Each
 * write opens a Transaction first and returns the refusal of the first step that fails, so a
 * commit is reached only after every step has succeeded. Reads give nothing on failure rather than
 * an empty sale or list.
 */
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
    // Zero rows means the sale is gone, and any count other than one is treated as unreadable too.
    if (recordset.recordCount() != 1)
        return std::nullopt;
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

SaveResult SaleStore::addSale(const PigSale& sale)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("mucl where id=0")))
        return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
    // The new row gets every field of the sale, since writePigSaleFields is called here without a
    // field set.
    recordset.addNewRecord();
    writePigSaleFields(recordset, sale);
    if (!recordset.updateRecord())
        return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
    // The new id is read after updateRecord, while the transaction is still open, and returned
    // only once the commit succeeds.
    const int id = recordset.readIntegerField(QStringLiteral("id"));
    if (!transaction.commit())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    return SaveResult::stored(id);
}

SaveResult SaleStore::changeSale(int saleId, const std::optional<PigSale>& read, const PigSale& edited,
                                 SaleFields changed)
{
    // Without the sale as first read there is nothing to compare the stored row against, so no
    // transaction is opened.
    if (!read)
        return SaveResult::refused(SaveRefusal::NotRead);
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("mucl where id=") + toText(saleId)))
        return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
    if (recordset.recordCount() != 1)
        return SaveResult::refused(SaveRefusal::RecordGone);
    // Checked inside the save, so that no other copy can change the row between the check and the
    // commit. A field this save leaves alone may have been changed elsewhere: that change stays.
    if (differingSaleFields(readPigSaleFields(recordset), *read) & changed)
        return SaveResult::refused(SaveRefusal::ChangedElsewhere);
    // With an empty field set no row is written, yet the commit still runs and the result is
    // stored(saleId).
    if (changed) {
        writePigSaleFields(recordset, edited, changed);
        if (!recordset.updateRecord())
            return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
    }
    if (!transaction.commit())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    return SaveResult::stored(saleId);
}

bool SaleStore::deleteSales(const QVector<int>& saleIds)
{
    // An empty list deletes nothing and reports success without opening a transaction.
    if (saleIds.isEmpty())
        return true;
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    // The && makes the commit run only when the delete statement succeeded.
    return m_connection.executeSql(QStringLiteral("delete from mucl where id in ") + sqlIdList(saleIds)) &&
           transaction.commit();
}
