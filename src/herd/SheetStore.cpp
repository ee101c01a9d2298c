/*
 * Reads and writes the numbered blocks of a sheet, one database row per block, through the sources
 * a SheetTable names. readSheet opens each block's source in turn and, for a sow's sheet, first
 * remembers which card held the owner's number; it gives back nothing when any open fails.
 * writeBlocks takes that read, checks the remembered card again inside one transaction, then
 * updates or adds each block's row. The three table getters each build their SheetTable once, on
 * first call, and a SheetStore keeps that object by reference.
 */
#include "herd/SheetStore.h"

#include "db/Recordset.h"
#include "db/Transaction.h"
#include "platform/Text.h"

namespace {
// Farm-wide sheets have no owner column, so their sources are opened with an empty parameter list;
// a sow's sheet binds the card number to the one ?.
QVariantList ownerParameters(const SheetTable& table, const QString& owner)
{
    return table.ownerColumn.isEmpty() ? QVariantList() : QVariantList{owner};
}

// A farm-wide care sheet: per block its date and the advice, medicine and evaluation of its kind
// (保健意见, 保健药品, 保健评估). The loading source has two blanks before 位置, the saving source
// one: both select the same rows.
SheetTable careSheetTable(const QString& table, const QString& kind)
{
    // Both the owner column and the card source are empty, so readSheet skips the card lookup and
    // writeBlocks skips the card check and the owner write.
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
    // With the block number appended, block 3's load source ends in "位置=3"; the card number fills
    // the ? here and in the card source.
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

std::optional<SheetRead> SheetStore::readSheet(int blockCount, const QString& owner)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    SheetRead read;
    read.m_owner = owner;
    if (!m_table.ownerCardSource.isEmpty()) {
        // A failed open means the database could not be read, so the whole read is given up rather
        // than returned half filled.
        if (!recordset.openRecordset(m_table.ownerCardSource, {owner}))
            return std::nullopt;
        // With no card under the number, m_ownerCardId stays 0, which writeBlocks later refuses as
        // OwnerChanged.
        if (recordset.recordCount() > 0)
            read.m_ownerCardId = recordset.readIntegerField(QStringLiteral("id"));
    }
    for (int block = 1; block <= blockCount; ++block) {
        // The number is appended directly after "位置=", counting from 1, the same numbering
        // writeBlocks writes into 位置.
        if (!recordset.openRecordset(m_table.loadSource + toText(block), ownerParameters(m_table, owner)))
            return std::nullopt;
        // A block without a row still takes its place in m_blocks, so block n always sits at index
        // n - 1.
        if (recordset.recordCount() < 1) {
            read.m_blocks.append(std::nullopt);
            continue;
        }
        QStringList values;
        for (const QString& field : m_table.fields)
            values.append(recordset.readTextField(field));
        read.m_blocks.append(values);
    }
    return read;
}

SaveResult SheetStore::writeBlocks(const std::optional<SheetRead>& read, const QVector<QStringList>& blocks,
                                   const QVector<bool>& changed)
{
    // Without a read, the sheet never loaded; refusing here keeps its blank blocks off the stored
    // rows.
    if (!read)
        return SaveResult::refused(SaveRefusal::NotRead);
    const QString& owner = read->owner();
    // All block writes happen under this one transaction and count as stored only once commit
    // succeeds.
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!m_table.ownerCardSource.isEmpty()) {
        // Inside the save, so that another copy of the program cannot renumber or delete the card
        // between this check and the commit. A card that took the number since is another sow.
        if (!recordset.openRecordset(m_table.ownerCardSource + QStringLiteral(" and id=") + toText(read->m_ownerCardId),
                                     {owner}))
            return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
        // An id of 0 means no card had the number when the sheet was read, so nothing is stored
        // for it.
        if (read->m_ownerCardId == 0 || recordset.recordCount() == 0)
            return SaveResult::refused(SaveRefusal::OwnerChanged);
    }
    for (int i = 0; i < blocks.size(); ++i) {
        const int block = i + 1;
        if (!recordset.openRecordset(m_table.saveSource + toText(block), ownerParameters(m_table, owner)))
            return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
        // A missing row is always added, whatever `changed` says, so after a save every block has
        // a row.
        if (recordset.recordCount() == 0) {
            recordset.addNewRecord();
        } else if (!changed.value(i, true)) {
            recordset.closeRecordset();
            continue;
        }
        // value(f) yields an empty string for a field the block's list lacks, so a short list
        // blanks the remaining columns.
        for (int f = 0; f < m_table.fields.size(); ++f)
            recordset.writeTextField(m_table.fields[f], blocks[i].value(f));
        if (!m_table.ownerColumn.isEmpty())
            recordset.writeTextField(m_table.ownerColumn, owner);
        // Written for new and updated rows alike, so the next read finds the row under the same
        // block number.
        recordset.writeIntegerField(QStringLiteral("位置"), block);
        if (!recordset.updateRecord())
            return SaveResult::refused(SaveRefusal::EngineFailed, recordset.errorMessage());
        recordset.closeRecordset();
    }
    if (!transaction.commit())
        return SaveResult::refused(SaveRefusal::EngineFailed, transaction.errorMessage());
    return SaveResult::stored();
}
