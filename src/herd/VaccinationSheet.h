#pragma once

#include <QString>
#include <array>
#include <optional>

class AdvancedGrid;
class Recordset;

// One vaccine of the sheet: its name (the page caption and the 类型 of its slot rows) and the hint
// shown above its grid.
struct Vaccine
{
    QString name;
    QString hint;
    int hintWidth; // of the hint label, in pixels
};

inline constexpr int vaccineCount = 6;
inline constexpr int slotsPerVaccine = 16;

// The six vaccines in page order, which is also the order in which the save stores them.
const std::array<Vaccine, vaccineCount>& vaccines();
// The index of a vaccine name in vaccines(), -1 for a name the sheet does not have.
int vaccineIndex(const QString& name);

// Where a slot sits in its vaccine's grid. Row 0 of a grid holds the headers and column 2 is the
// separator; the right half's positions are the row plus 9, so position 9 is never used.
struct SlotCell
{
    int row;
    int dateColumn;
    int doseColumn;
    int position; // 位置 of the slot row
};

// The sixteen slots of a grid in save order: the left half's rows 1 to 8, then the right half's.
const std::array<SlotCell, slotsPerVaccine>& slotCells();
// The index in slotCells() of a position, -1 for a position that no cell has (9, 0, above 17).
int slotIndexOfPosition(int position);

// The texts of one slot's two cells.
struct SlotTexts
{
    QString date; // as the date cell holds it: toText of the date, or ""
    QString dose; // as typed
    bool operator==(const SlotTexts&) const = default;
};

// The vaccination sheet of one card: the 96 slots as the six grids show them.
class VaccinationSheet
{
public:
    using Grids = std::array<AdvancedGrid*, vaccineCount>;

    const SlotTexts& slot(int vaccine, int slotIndex) const { return m_slots[vaccine][slotIndex]; }
    void setSlot(int vaccine, int slotIndex, const SlotTexts& texts) { m_slots[vaccine][slotIndex] = texts; }
    bool operator==(const VaccinationSheet&) const = default;

    // The headers, alignment and date columns of an empty vaccination grid.
    static void setUpGrid(AdvancedGrid& grid);
    // The cells as the user left them.
    static VaccinationSheet readFrom(const Grids& grids);
    // Writes every slot's two cells.
    void showIn(const Grids& grids) const;

    // The card's slots as stored: a slot shows the first row (by rowid) that names it (card id, type,
    // position), the one a save writes, and stays empty when it has none. One read over the card's rows. The
    // recordset must be attached to an open connection; it is closed afterwards. Nothing when the
    // slots could not be read, so that an unreadable card never shows as one without doses.
    static std::optional<VaccinationSheet> load(Recordset& recordset, int cardId);

    // Stores under the card id the slots that differ from `shown` (the sheet as the window showed
    // it): a changed slot that has a row gets it written again from its two cells (with several
    // rows, the first one, which is the one the load shows), a changed slot without a row gets one.
    // A slot without a date (emptied) has a row with no date and the dose. A slot the user did not
    // change is left as stored, and so are the further rows of a slot that several rows name. Each
    // row is stored on its own; false
    // as soon as one is not stored (the rows stored before stay).
    bool save(Recordset& recordset, int cardId, const VaccinationSheet& shown) const;

private:
    std::array<std::array<SlotTexts, slotsPerVaccine>, vaccineCount> m_slots;
};
