#include "herd/SheetStore.h"

#include "db/Recordset.h"
#include "db/Transaction.h"
#include "platform/Text.h"

namespace {
QVariantList ownerParameters(const SheetStore& store, const QString& owner)
{
    return store.ownerColumn.isEmpty() ? QVariantList() : QVariantList{owner};
}
} // namespace

std::optional<QVector<std::optional<QStringList>>> readSheetBlocks(Recordset& recordset, const SheetStore& store,
                                                                   int blockCount, const QString& owner)
{
    QVector<std::optional<QStringList>> blocks;
    for (int block = 1; block <= blockCount; ++block) {
        if (!recordset.openRecordset(store.loadSource + toText(block), ownerParameters(store, owner))) {
            recordset.closeRecordset();
            return std::nullopt;
        }
        if (recordset.recordCount() < 1) {
            blocks.append(std::nullopt);
            continue;
        }
        QStringList values;
        for (const QString& field : store.fields)
            values.append(recordset.readTextField(field));
        blocks.append(values);
    }
    recordset.closeRecordset();
    return blocks;
}

bool writeSheetBlocks(Connection& connection, Recordset& recordset, const SheetStore& store,
                      const QVector<QStringList>& blocks, const QString& owner, const QVector<bool>& changed)
{
    Transaction transaction(connection);
    if (!transaction.isActive())
        return false;
    for (int i = 0; i < blocks.size(); ++i) {
        const int block = i + 1;
        if (!recordset.openRecordset(store.saveSource + toText(block), ownerParameters(store, owner)))
            return false;
        if (recordset.recordCount() == 0) {
            recordset.addNewRecord();
        } else if (!changed.value(i, true)) {
            recordset.closeRecordset();
            continue;
        }
        for (int f = 0; f < store.fields.size(); ++f)
            recordset.writeTextField(store.fields[f], blocks[i].value(f));
        if (!store.ownerColumn.isEmpty())
            recordset.writeTextField(store.ownerColumn, owner);
        recordset.writeIntegerField(QStringLiteral("位置"), block);
        const bool stored = recordset.updateRecord();
        recordset.closeRecordset();
        if (!stored)
            return false;
    }
    return transaction.commit();
}
