#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <bitset>
#include <optional>

class Recordset;

// Days from a mating to the farrowing it leads to.
inline constexpr int gestationDays = 114;

// The farrowing date that follows from a mating date: whole days later, the time of day kept.
QDateTime farrowingDateFrom(const QDateTime& matingDate);

// Why the text of the parity box is no parity to store.
enum class ParityProblem {
    None,
    NotANumber, // more than a signed decimal number with blanks around it
    OutOfRange, // a number the parity column (a 32-bit integer) cannot hold, however many digits
};
// The parity stored for the text typed into the parity box: its number, truncated toward zero; the
// empty text is 0. Nothing (and the problem) for any other text, so that another number is never
// stored in place of the one typed.
std::optional<int> parityFromText(const QString& text, ParityProblem* problem = nullptr);

// One row of the card table dolmarvent_kp as the card window shows it.
struct SowCard
{
    QString breed;                        // 品种
    QString cardNumber;                   // 母猪卡号
    int parity = 0;                       // 胎次
    std::array<QString, 3> boars;         // 配种公猪1..3; empty when the mating is not recorded
    std::array<QDateTime, 3> matingDates; // 配种日期1..3
    bool farrowed = false;                // 是否分娩 "yes"
    QDateTime farrowingDate;              // 分娩日期
    bool weaned = false;                  // 是否断奶 "yes"
    QDateTime weaningDate;                // 断奶日期
};

// The columns of a card row that the card window writes, in the table's order.
enum class CardField {
    Breed,
    CardNumber,
    Parity,
    Boar1,
    Boar2,
    Boar3,
    MatingDate1,
    MatingDate2,
    MatingDate3,
    FarrowingDate,
    Farrowed,
    WeaningDate,
    Weaned,
};
inline constexpr int cardFieldCount = 13;
using CardFields = std::bitset<cardFieldCount>;

inline bool hasField(const CardFields& fields, CardField field)
{
    return fields.test(static_cast<size_t>(field));
}

// The column of a field, as the table names it.
QString cardFieldColumn(CardField field);
// Whether two cards hold the same value in a field.
bool sameCardField(const SowCard& a, const SowCard& b, CardField field);

// What a new card writes: every field, but the farrowing and weaning dates only while their flags
// are set.
CardFields newCardFields(const SowCard& card);
// The fields the user changed, from the card as the window showed it to the card as it holds it
// now. A date whose switch the user turned on counts as changed with it, since the date box the
// user saw then is what the card records from now on.
CardFields changedCardFields(const SowCard& shown, const SowCard& entered);

// Reads the card on the recordset's current row; a recordset without a row gives empty values.
SowCard readSowCardFields(const Recordset& recordset);

// Writes the given fields of the card into the recordset's new or current row, in the table's
// order. id and 添加时间 are the database's own.
void writeSowCardFields(Recordset& recordset, const SowCard& card, const CardFields& fields);
