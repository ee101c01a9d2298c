#pragma once

#include "db/SaveResult.h"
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

    // Adds the sale with every field; the result carries the new sale's id.
    SaveResult addSale(const PigSale& sale);
    // Changes sale saleId, writing only the fields in `changed`, from `edited`. `read` is the sale as
    // the window read it, which every save of a change needs (NotRead without it). Refused, with
    // nothing stored, when the sale was deleted meanwhile (RecordGone), when another copy of the
    // program changed one of these fields since it was read (ChangedElsewhere), or when the engine
    // failed (EngineFailed). The other fields keep whatever is stored now.
    SaveResult changeSale(int saleId, const std::optional<PigSale>& read, const PigSale& edited, SaleFields changed);
    // Deletes the sales in one save, all or none.
    bool deleteSales(const QVector<int>& saleIds);

private:
    Connection& m_connection;
};
