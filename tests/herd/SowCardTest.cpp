/*
 * Checks the card's rules without a window: the farrowing date derived from a mating, parity text
 * read into a 32-bit integer with a problem code, and the map between a vaccine grid's sixteen
 * slots, its cells and their stored positions. Each table is run case by case, and the failure
 * message names the input.
 */
#include "herd/SowCard.h"
#include "QtPrinters.h" // IWYU pragma: keep
#include "herd/VaccinationSheet.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(GestationRule, FarrowingIs114WholeDaysAfterTheMating)
{
    // Worked example for the first case: March 1 to April 1 is 31 days, to May 1 is 61, to June 1
    // is 92, and to June 23 is 114. The time of day carries over unchanged.
    const struct
    {
        QDateTime mating;
        QDateTime farrowing;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 6, 23), QTime(0, 0))},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 4, 24), QTime(0, 0))}, // leap year
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 4, 25), QTime(0, 0))},
        {QDateTime(QDate(2025, 12, 10), QTime(0, 0)), QDateTime(QDate(2026, 4, 3), QTime(0, 0))}, // into next year
        {QDateTime(QDate(2026, 3, 1), QTime(9, 30)), QDateTime(QDate(2026, 6, 23), QTime(9, 30))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(farrowingDateFrom(c.mating), c.farrowing) << c.mating.toString(Qt::ISODate).toStdString();
    // An invalid mating yields an invalid farrowing date, not a date 114 days after some default.
    EXPECT_FALSE(farrowingDateFrom(QDateTime()).isValid());
}

TEST(ParityText, NumberTruncatedTowardZero)
{
    const struct
    {
        QString text;
        std::optional<int> parity;
        ParityProblem problem;
    } cases[] = {
        {"3.9", 3, ParityProblem::None},
        {"-2.5", -2, ParityProblem::None},
        {" 7 ", 7, ParityProblem::None},
        {"", 0, ParityProblem::None},
        {"  ", 0, ParityProblem::None},
        {".5", 0, ParityProblem::None},
        {"+4.", 4, ParityProblem::None},
        // Only a number is a parity: never 0 or the leading digits in place of what was typed.
        {" 7胎", std::nullopt, ParityProblem::NotANumber},
        {"第二胎", std::nullopt, ParityProblem::NotANumber},
        {"1e3", std::nullopt, ParityProblem::NotANumber},
        {"nan", std::nullopt, ParityProblem::NotANumber},
        {"1.2.3", std::nullopt, ParityProblem::NotANumber},
        {"+", std::nullopt, ParityProblem::NotANumber},
        // The column holds a 32-bit integer; a number beyond it is no parity, never another number.
        {"2147483647.9", 2147483647, ParityProblem::None},
        {"-2147483648", -2147483647 - 1, ParityProblem::None},
        {"2147483648", std::nullopt, ParityProblem::OutOfRange},
        {"-2147483649", std::nullopt, ParityProblem::OutOfRange},
        {QString(400, QChar('9')), std::nullopt, ParityProblem::OutOfRange},
    };
    for (const auto& c : cases) {
        // Preset to OutOfRange so that a None result proves parityFromText wrote the code, rather
        // than leaving it untouched.
        ParityProblem problem = ParityProblem::OutOfRange;
        EXPECT_EQ(parityFromText(c.text, &problem), c.parity) << c.text.left(20).toStdString();
        EXPECT_EQ(problem, c.problem) << c.text.left(20).toStdString();
    }
}

TEST(SlotMap, SixteenCellsPerGridAndPositionNineNeverUsed)
{
    QSet<int> positions;
    QSet<QPair<int, int>> cells;
    // Slot i maps as follows: slot 8 lands on row 1 in columns 3 and 4 at position 10. Row 0 holds
    // the headers.
    for (int i = 0; i < slotsPerVaccine; ++i) {
        const SlotCell& cell = slotCells()[i];
        const bool left = i < 8;
        EXPECT_EQ(cell.row, i % 8 + 1);
        EXPECT_EQ(cell.dateColumn, left ? 0 : 3);
        EXPECT_EQ(cell.doseColumn, left ? 1 : 4);
        // The left half has positions 1 to 8 and the right half has 10 to 17, so position 9 falls
        // between them.
        EXPECT_EQ(cell.position, left ? cell.row : cell.row + 9);
        EXPECT_EQ(slotIndexOfPosition(cell.position), i);
        positions.insert(cell.position);
        cells.insert({cell.row, cell.dateColumn});
    }
    // Sixteen distinct entries mean no two slots share a position or a cell.
    EXPECT_EQ(positions.size(), 16);
    EXPECT_EQ(cells.size(), 16);
    // Includes 9, the gap between the halves, and 18, just past the last position.
    for (int outside : {-1, 0, 9, 18, 100})
        EXPECT_EQ(slotIndexOfPosition(outside), -1) << outside;

    QStringList names;
    for (const Vaccine& v : vaccines())
        names.append(v.name);
    EXPECT_EQ(names, (QStringList{"猪瘟", "伪狂犬", "蓝儿", "乙脑", "细小病毒", "口蹄疫"}));
    EXPECT_EQ(vaccineIndex("蓝儿"), 2);
    // The lookup is exact: a name differing by one character is not found.
    EXPECT_EQ(vaccineIndex("蓝耳"), -1);
}
