#include "herd/SheetStore.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Transaction.h"
#include "platform/Text.h"

namespace {
QVariantList ownerParameters(const SheetTable& table, const QString& owner)
{
    return table.ownerColumn.isEmpty() ? QVariantList() : QVariantList{owner};
}

// A farm-wide care sheet: per block its date and the advice, medicine and evaluation of its kind
// (保健意见, 保健药品, 保健评估). The loading source has two blanks before 位置, the saving source
// one: both select the same rows.
SheetTable careSheetTable(const QString& table, const QString& kind)
{
    return SheetTable{table + QStringLiteral(" where  位置="),
                      table + QStringLiteral(" where 位置="),
                      {QStringLiteral("日期"), kind + QStringLiteral("意见"), kind + QStringLiteral("药品"),
                       kind + QStringLiteral("评估")},
                      QString(),
                      QString()};
}
} // namespace

const SheetTable& productionSheetTable()
{
    static const SheetTable table{QStringLiteral("dolmarvent_sc where 母猪卡号=? and 位置="),
                                  QStringLiteral("dolmarvent_sc where 母猪卡号=? and 位置="),
                                  {QStringLiteral("胎次"), QStringLiteral("分娩日期"), QStringLiteral("分娩头数"),
                                   QStringLiteral("断奶日期"), QStringLiteral("断奶头数"), QStringLiteral("备注"),
                                   QStringLiteral("评估")},
                                  QStringLiteral("母猪卡号"),
                                  QStringLiteral("dolmarvent_kp where 母猪卡号=?")};
    return table;
}

const SheetTable& healthCareSheetTable()
{
    static const SheetTable table = careSheetTable(QStringLiteral("mubj"), QStringLiteral("保健"));
    return table;
}

const SheetTable& dewormingSheetTable()
{
    static const SheetTable table = careSheetTable(QStringLiteral("mucc"), QStringLiteral("驱虫"));
    return table;
}

std::optional<QVector<std::optional<QStringList>>> SheetStore::readBlocks(int blockCount, const QString& owner)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    QVector<std::optional<QStringList>> blocks;
    for (int block = 1; block <= blockCount; ++block) {
        if (!recordset.openRecordset(m_table.loadSource + toText(block), ownerParameters(m_table, owner)))
            return std::nullopt;
        if (recordset.recordCount() < 1) {
            blocks.append(std::nullopt);
            continue;
        }
        QStringList values;
        for (const QString& field : m_table.fields)
            values.append(recordset.readTextField(field));
        blocks.append(values);
    }
    return blocks;
}

bool SheetStore::writeBlocks(const QVector<QStringList>& blocks, const QString& owner, const QVector<bool>& changed)
{
    m_ownerGone = false;
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!m_table.ownerCardSource.isEmpty()) {
        // Inside the save, so that another copy of the program cannot renumber or delete the card
        // between this check and the commit.
        if (!recordset.openRecordset(m_table.ownerCardSource, {owner}))
            return false;
        if (recordset.recordCount() == 0) {
            m_ownerGone = true;
            m_connection.setLastError(QStringLiteral("no card has the sheet's card number"));
            return false;
        }
    }
    for (int i = 0; i < blocks.size(); ++i) {
        const int block = i + 1;
        if (!recordset.openRecordset(m_table.saveSource + toText(block), ownerParameters(m_table, owner)))
            return false;
        if (recordset.recordCount() == 0) {
            recordset.addNewRecord();
        } else if (!changed.value(i, true)) {
            recordset.closeRecordset();
            continue;
        }
        for (int f = 0; f < m_table.fields.size(); ++f)
            recordset.writeTextField(m_table.fields[f], blocks[i].value(f));
        if (!m_table.ownerColumn.isEmpty())
            recordset.writeTextField(m_table.ownerColumn, owner);
        recordset.writeIntegerField(QStringLiteral("位置"), block);
        const bool stored = recordset.updateRecord();
        recordset.closeRecordset();
        if (!stored)
            return false;
    }
    return transaction.commit();
}
