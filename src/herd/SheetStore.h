#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Connection;
class Recordset;

// Where a sheet keeps its numbered blocks: one row per block, found by its block number 位置 and,
// for a sheet that belongs to one sow, by that sow's card number as well.
struct SheetStore
{
    // Recordset sources of one block, each followed by the block number.
    QString loadSource;
    QString saveSource;
    // The block's text columns, in the order the sheet hands its values over.
    QStringList fields;
    // The column that names the sheet's owner ("母猪卡号"), bound as the sources' one parameter and
    // written into every row; empty for the farm-wide sheets.
    QString ownerColumn;
};

// The text fields of the first row of each block 1 to blockCount, in `fields` order; nothing for a
// block that has no row. The recordset must be attached to an open connection. Nothing at all when
// the database could not be read, so that an unreadable sheet never shows as an empty one.
std::optional<QVector<std::optional<QStringList>>> readSheetBlocks(Recordset& recordset, const SheetStore& store,
                                                                   int blockCount, const QString& owner = QString());

// Stores block i + 1 from blocks[i]: its first row is changed, or a row is added when it has none.
// A block that `changed` marks false (when given) only gets its row added when it has none: the row
// another copy of the program stored meanwhile is not overwritten with what this sheet showed.
// All blocks are one save: every block is stored, or none is. The recordset must be attached to
// the connection. False when nothing was stored; the connection's lastError() says why.
bool writeSheetBlocks(Connection& connection, Recordset& recordset, const SheetStore& store,
                      const QVector<QStringList>& blocks, const QString& owner = QString(),
                      const QVector<bool>& changed = {});
