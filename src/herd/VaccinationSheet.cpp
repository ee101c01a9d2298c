#include "herd/VaccinationSheet.h"

#include "db/Recordset.h"
#include "platform/Text.h"
#include "ui/AdvancedGrid.h"

#include <QStringList>
#include <utility>

namespace {
constexpr int headerRow = 0;
constexpr int entryRows = 8;
constexpr int separatorColumn = 2;
constexpr int separatorWidth = 2;
constexpr int centredAlignment = 2;
constexpr int dateFormat = 3;

const QString dateColumnName = QStringLiteral("免疫时间");
const QString doseColumnName = QStringLiteral("免疫剂量");

// The rows of a card's slots that the sheet can show: its six types and sixteen positions. The
// same conditions as the look-up of a single slot, so a row is counted for a slot exactly when that
// look-up would select it; by rowid, so the first row of a slot is the one such a look-up stands on.
QString cardSlotsSource(int cardId)
{
    QStringList names;
    for (const Vaccine& vaccine : vaccines())
        names.append(QLatin1Char('"') + vaccine.name + QLatin1Char('"'));
    QStringList positions;
    for (const SlotCell& cell : slotCells())
        positions.append(toText(cell.position));
    return QStringLiteral("mumy where 管理卡编号=") + toText(cardId) + QStringLiteral(" and 类型 in (") +
           names.join(QLatin1Char(',')) + QStringLiteral(") and 位置 in (") + positions.join(QLatin1Char(',')) +
           QStringLiteral(") order by rowid");
}

void writeSlotRow(Recordset& recordset, int cardId, int vaccine, int slotIndex, const SlotTexts& texts)
{
    // An empty or unreadable date cell stores no date.
    recordset.writeDateTimeField(dateColumnName, textToDateTime(texts.date));
    recordset.writeTextField(doseColumnName, texts.dose);
    recordset.writeIntegerField(QStringLiteral("管理卡编号"), cardId);
    recordset.writeTextField(QStringLiteral("类型"), vaccines()[vaccine].name);
    recordset.writeIntegerField(QStringLiteral("位置"), slotCells()[slotIndex].position);
}

// Visits the rows of the card's slots that the sheet shows, with the vaccine and slot they name.
template <class Visit> void forEachSlotRow(Recordset& recordset, Visit&& visit)
{
    for (int i = 0, n = recordset.recordCount(); i < n; ++i, recordset.moveNext()) {
        const int vaccine = vaccineIndex(recordset.readTextField(QStringLiteral("类型")));
        const int slotIndex = slotIndexOfPosition(recordset.readIntegerField(QStringLiteral("位置")));
        if (vaccine >= 0 && slotIndex >= 0 && !visit(vaccine, slotIndex))
            return;
    }
}
} // namespace

const std::array<Vaccine, vaccineCount>& vaccines()
{
    static const std::array<Vaccine, vaccineCount> list{{
        {QStringLiteral("猪瘟"), QStringLiteral("（断奶后免疫，注释：返情二次以上应补免）"), 248},
        {QStringLiteral("伪狂犬"), QStringLiteral("（每年三至四次，空怀——怀孕80天内一刀切）"), 256},
        {QStringLiteral("蓝儿"), QStringLiteral("（每年三至四次，空怀——怀孕80天内一刀切）"), 264},
        {QStringLiteral("乙脑"), QStringLiteral("（每年二次，三月份、九月份空怀——怀孕80天内一刀切）"), 312},
        {QStringLiteral("细小病毒"), QStringLiteral("（跟胎做，母猪产后一周内做）"), 176},
        {QStringLiteral("口蹄疫"), QStringLiteral("（每年三次，生产群一刀切）"), 168},
    }};
    return list;
}

int vaccineIndex(const QString& name)
{
    for (int i = 0; i < vaccineCount; ++i) {
        if (vaccines()[i].name == name)
            return i;
    }
    return -1;
}

const std::array<SlotCell, slotsPerVaccine>& slotCells()
{
    static const std::array<SlotCell, slotsPerVaccine> cells = [] {
        std::array<SlotCell, slotsPerVaccine> list{};
        for (int row = 1; row <= entryRows; ++row) {
            list[row - 1] = SlotCell{row, 0, 1, row};
            list[entryRows + row - 1] = SlotCell{row, 3, 4, row + 9};
        }
        return list;
    }();
    return cells;
}

int slotIndexOfPosition(int position)
{
    if (position >= 1 && position <= entryRows)
        return position - 1;
    if (position >= 10 && position <= 9 + entryRows)
        return entryRows + position - 10;
    return -1;
}

void VaccinationSheet::setUpGrid(AdvancedGrid& grid)
{
    grid.gridSetAlignment(GridRange{0, 0, entryRows, 4}, centredAlignment);
    grid.gridSetColumnFormat(0, dateFormat);
    grid.gridSetColumnFormat(3, dateFormat);
    grid.gridSetCell(headerRow, 0, 1, dateColumnName);
    grid.gridSetCell(headerRow, 1, 1, doseColumnName);
    grid.gridSetColumnWidth(separatorColumn, separatorWidth);
    grid.gridSetCell(headerRow, 3, 1, dateColumnName);
    grid.gridSetCell(headerRow, 4, 1, doseColumnName);
    // The headings are the grid's own: the user neither clears nor overtypes them.
    grid.gridSetRangeFlag(GridRange{headerRow, 0, headerRow, 4}, true);
}

VaccinationSheet VaccinationSheet::readFrom(const Grids& grids)
{
    VaccinationSheet sheet;
    for (int v = 0; v < vaccineCount; ++v) {
        for (int s = 0; s < slotsPerVaccine; ++s) {
            const SlotCell& cell = slotCells()[s];
            sheet.m_slots[v][s] = {grids[v]->gridCell(cell.row, cell.dateColumn),
                                   grids[v]->gridCell(cell.row, cell.doseColumn)};
        }
    }
    return sheet;
}

void VaccinationSheet::showIn(const Grids& grids) const
{
    for (int v = 0; v < vaccineCount; ++v) {
        for (int s = 0; s < slotsPerVaccine; ++s) {
            const SlotCell& cell = slotCells()[s];
            grids[v]->gridSetCell(cell.row, cell.dateColumn, 1, m_slots[v][s].date);
            grids[v]->gridSetCell(cell.row, cell.doseColumn, 1, m_slots[v][s].dose);
        }
    }
}

std::optional<VaccinationSheet> VaccinationSheet::load(Recordset& recordset, int cardId)
{
    if (!recordset.openRecordset(cardSlotsSource(cardId)))
        return std::nullopt;
    VaccinationSheet sheet;
    std::array<std::array<bool, slotsPerVaccine>, vaccineCount> shown{};
    forEachSlotRow(recordset, [&](int vaccine, int slotIndex) {
        // A slot named by more than one row (a file of before) shows its first row: the one its save
        // writes, so that what the user typed there is what the card shows when opened again.
        if (!std::exchange(shown[vaccine][slotIndex], true))
            sheet.m_slots[vaccine][slotIndex] = {toText(recordset.readDateTimeField(dateColumnName)),
                                                 recordset.readTextField(doseColumnName)};
        return true;
    });
    recordset.closeRecordset();
    return sheet;
}

bool VaccinationSheet::save(Recordset& recordset, int cardId, const VaccinationSheet& shown) const
{
    const auto changed = [&](int vaccine, int slotIndex) {
        return m_slots[vaccine][slotIndex] != shown.m_slots[vaccine][slotIndex];
    };
    if (*this == shown)
        return true;
    if (!recordset.openRecordset(cardSlotsSource(cardId)))
        return false;
    std::array<std::array<bool, slotsPerVaccine>, vaccineCount> hasRow{};
    bool stored = true;
    forEachSlotRow(recordset, [&](int vaccine, int slotIndex) {
        if (hasRow[vaccine][slotIndex])
            return true;
        hasRow[vaccine][slotIndex] = true;
        if (!changed(vaccine, slotIndex))
            return true;
        writeSlotRow(recordset, cardId, vaccine, slotIndex, m_slots[vaccine][slotIndex]);
        stored = recordset.updateRecord();
        return stored;
    });
    for (int v = 0; v < vaccineCount && stored; ++v) {
        for (int s = 0; s < slotsPerVaccine && stored; ++s) {
            // What a slot shows is what is stored: a dose without a date gets its row too, an
            // emptied slot whose row is gone needs none.
            if (hasRow[v][s] || !changed(v, s) || (m_slots[v][s].date.isEmpty() && m_slots[v][s].dose.isEmpty()))
                continue;
            recordset.addNewRecord();
            writeSlotRow(recordset, cardId, v, s, m_slots[v][s]);
            stored = recordset.updateRecord();
        }
    }
    recordset.closeRecordset();
    return stored;
}
