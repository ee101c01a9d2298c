#pragma once

#include "sales/PigSale.h"

#include <QVector>
#include <memory>
#include <optional>

class Connection;
class RecordRows;

// The sales ledger mucl. Each save is one transaction: a sale is stored whole or not at all.
class SaleStore
{
public:
    explicit SaleStore(Connection& connection) : m_connection(connection) {}

    // The sale with the id; nothing when its row could not be read (or is gone), so that a sale
    // never shows as an empty one that a save would then store.
    std::optional<PigSale> loadSale(int saleId);
    // Every sale, newest date first, as read; nothing when the ledger could not be read.
    std::optional<std::shared_ptr<const RecordRows>> listSales();

    // Adds the sale (saleId 0) or changes sale saleId; a sale deleted meanwhile is not written again.
    // False when nothing was stored; the connection's lastError() says why.
    bool saveSale(int saleId, const PigSale& sale);
    // Deletes the sales in one save, all or none.
    bool deleteSales(const QVector<int>& saleIds);

private:
    Connection& m_connection;
};
