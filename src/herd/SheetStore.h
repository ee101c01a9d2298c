#pragma once

#include "db/SaveResult.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Connection;

// Where a sheet keeps its numbered blocks: one row per block, found by its block number 位置 and,
// for a sheet that belongs to one sow, by that sow's card number as well.
struct SheetTable
{
    // Recordset sources of one block, each followed by the block number.
    QString loadSource;
    QString saveSource;
    // The block's text columns, in the order the sheet hands its values over.
    QStringList fields;
    // The column that names the sheet's owner ("母猪卡号"), bound as the sources' one parameter and
    // written into every row; empty for the farm-wide sheets.
    QString ownerColumn;
    // For a sheet of one sow: the source that selects the card with the owner's number (bound as its
    // one parameter). The load remembers that card; a save stores nothing unless the same card still
    // has the number, so a sheet never files one sow's rows under another card.
    QString ownerCardSource;
};

// The production sheet of one sow (dolmarvent_sc) and the two farm-wide care sheets (mubj, mucc).
const SheetTable& productionSheetTable();
const SheetTable& healthCareSheetTable();
const SheetTable& dewormingSheetTable();

// What one load of a sheet read. Only the store makes one, from a read that succeeded, and every save
// needs one: a sheet that could not be read never stores its blank blocks over the stored ones.
class SheetRead
{
public:
    // The text fields of the first row of each block, in `fields` order; nothing for a block that
    // has no row.
    const QVector<std::optional<QStringList>>& blocks() const { return m_blocks; }
    // The card number the sheet belongs to; empty for the farm-wide sheets.
    const QString& owner() const { return m_owner; }

private:
    friend class SheetStore;
    SheetRead() = default;

    QVector<std::optional<QStringList>> m_blocks;
    QString m_owner;
    // The card that had the owner's number when the sheet was read; 0 when no card had it.
    int m_ownerCardId = 0;
};

// The reads and saves of one sheet's blocks.
class SheetStore
{
public:
    // The connection must be open for anything to be read or stored.
    SheetStore(Connection& connection, const SheetTable& table) : m_connection(connection), m_table(table) {}

    // Blocks 1 to blockCount of the sheet (of the sow with card number `owner`, for a sow's sheet).
    // Nothing at all when the database could not be read, so that an unreadable sheet never shows as
    // an empty one.
    std::optional<SheetRead> readSheet(int blockCount, const QString& owner = QString());

    // Stores block i + 1 from blocks[i]: its first row is changed, or a row is added when it has none.
    // A block that `changed` marks false (when given) only gets its row added when it has none: the
    // row another copy of the program stored meanwhile is not overwritten with what this sheet
    // showed. All blocks are one save: every block is stored, or none is. Refused, with nothing
    // stored, when the sheet was not read (NotRead), when a sow's card no longer has the number it
    // had when the sheet was read (OwnerChanged), or when the engine failed (EngineFailed).
    SaveResult writeBlocks(const std::optional<SheetRead>& read, const QVector<QStringList>& blocks,
                           const QVector<bool>& changed = {});

private:
    Connection& m_connection;
    const SheetTable& m_table;
};
