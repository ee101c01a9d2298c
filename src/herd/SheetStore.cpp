#include "herd/SheetStore.h"

#include "db/Recordset.h"
#include "platform/Text.h"

namespace {
QVariantList ownerParameters(const SheetStore& store, const QString& owner)
{
    return store.ownerColumn.isEmpty() ? QVariantList() : QVariantList{owner};
}
} // namespace

QVector<std::optional<QStringList>> readSheetBlocks(Recordset& recordset, const SheetStore& store, int blockCount,
                                                    const QString& owner)
{
    QVector<std::optional<QStringList>> blocks;
    for (int block = 1; block <= blockCount; ++block) {
        recordset.openRecordset(store.loadSource + toText(block), 2, ownerParameters(store, owner));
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

bool writeSheetBlocks(Recordset& recordset, const SheetStore& store, const QVector<QStringList>& blocks,
                      const QString& owner)
{
    bool allStored = true;
    for (int i = 0; i < blocks.size(); ++i) {
        const int block = i + 1;
        recordset.openRecordset(store.saveSource + toText(block), 2, ownerParameters(store, owner));
        if (recordset.recordCount() == 0)
            recordset.addNewRecord();
        for (int f = 0; f < store.fields.size(); ++f)
            recordset.writeTextField(store.fields[f], blocks[i].value(f));
        if (!store.ownerColumn.isEmpty())
            recordset.writeTextField(store.ownerColumn, owner);
        recordset.writeIntegerField(QStringLiteral("位置"), block);
        if (!recordset.updateRecord())
            allStored = false;
        recordset.closeRecordset();
    }
    return allStored;
}
