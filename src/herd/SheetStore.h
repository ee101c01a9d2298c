#pragma once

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
    // For a sheet of one sow: the source that selects the cards with the owner's number (bound as
    // its one parameter). A save stores nothing unless it selects one, so a sheet never files rows
    // under a number no card has.
    QString ownerCardSource;
};

// The production sheet of one sow (dolmarvent_sc) and the two farm-wide care sheets (mubj, mucc).
const SheetTable& productionSheetTable();
const SheetTable& healthCareSheetTable();
const SheetTable& dewormingSheetTable();

// The reads and saves of one sheet's blocks.
class SheetStore
{
public:
    // The connection must be open for anything to be read or stored.
    SheetStore(Connection& connection, const SheetTable& table) : m_connection(connection), m_table(table) {}

    // The text fields of the first row of each block 1 to blockCount, in `fields` order; nothing for
    // a block that has no row. Nothing at all when the database could not be read, so that an
    // unreadable sheet never shows as an empty one.
    std::optional<QVector<std::optional<QStringList>>> readBlocks(int blockCount, const QString& owner = QString());

    // Stores block i + 1 from blocks[i]: its first row is changed, or a row is added when it has none.
    // A block that `changed` marks false (when given) only gets its row added when it has none: the
    // row another copy of the program stored meanwhile is not overwritten with what this sheet
    // showed. All blocks are one save: every block is stored, or none is. False when nothing was
    // stored; the connection's lastError() says why (ownerGone() tells a sow's sheet whose card
    // number no card has any more).
    bool writeBlocks(const QVector<QStringList>& blocks, const QString& owner = QString(),
                     const QVector<bool>& changed = {});
    bool ownerGone() const { return m_ownerGone; }

private:
    Connection& m_connection;
    const SheetTable& m_table;
    bool m_ownerGone = false;
};
