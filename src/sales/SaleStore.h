#pragma once

#include "sales/PigSale.h"

#include <QVector>

class Connection;

// The sales ledger mucl. Each save is one transaction: a sale is stored whole or not at all.
class SaleStore
{
public:
    explicit SaleStore(Connection& connection) : m_connection(connection) {}

    // Adds the sale (saleId 0) or changes sale saleId; a sale deleted meanwhile is not written again.
    // False when nothing was stored; the connection's lastError() says why.
    bool saveSale(int saleId, const PigSale& sale);
    // Deletes the sales in one save, all or none.
    bool deleteSales(const QVector<int>& saleIds);

private:
    Connection& m_connection;
};
