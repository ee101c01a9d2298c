/*
 * Converts a sow card between its SowCard value and the database columns, one CardField per
 * column. cardFieldColumn and sameCardField switch over the same enum and turn Boar1 to Boar3 and
 * MatingDate1 to MatingDate3 into mating indexes 0 to 2 by subtracting the first of each run, so
 * those enumerators must stay consecutive. newCardFields and changedCardFields choose which fields
 * a save writes, and writeSowCardFields writes only those, while readSowCardFields always reads
 * every column. Also derives a farrowing date from a mating date and parses parity text.
 */
#include "herd/SowCard.h"

#include "db/Recordset.h"
#include "platform/Text.h"

#include <cmath>
#include <limits>

namespace {
// Flags are stored as this text; any other stored value, empty included, reads as false, and false
// is written as an empty string.
const QString yes = QStringLiteral("yes");

QString boarColumn(int mating)
{
    // Mating index 0 names column 配种公猪1, index 2 names 配种公猪3.
    return QStringLiteral("配种公猪") + toText(mating + 1);
}

QString matingDateColumn(int mating)
{
    return QStringLiteral("配种日期") + toText(mating + 1);
}

int fieldIndex(CardField field)
{
    return static_cast<int>(field);
}

CardField boarField(int mating)
{
    // boarField(2) is Boar1 plus 2, which is Boar3 only while the three enumerators are
    // consecutive.
    return static_cast<CardField>(fieldIndex(CardField::Boar1) + mating);
}

CardField matingDateField(int mating)
{
    return static_cast<CardField>(fieldIndex(CardField::MatingDate1) + mating);
}

void setField(CardFields& fields, CardField field, bool on = true)
{
    fields.set(static_cast<size_t>(field), on);
}
} // namespace

QDateTime farrowingDateFrom(const QDateTime& matingDate)
{
    // The farrowing date is the mating date moved on by gestationDays through addToDateTime.
    return addToDateTime(matingDate, gestationDays);
}

std::optional<int> parityFromText(const QString& text, ParityProblem* problem)
{
    // The reason is recorded only when the caller passed a pointer; the result is always empty.
    const auto refuse = [problem](ParityProblem why) -> std::optional<int> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Set first so that a text that parses leaves None behind.
    if (problem)
        *problem = ParityProblem::None;
    const QString number = text.trimmed();
    // Blank or whitespace-only text is parity 0, not a problem.
    if (number.isEmpty())
        return 0;
    if (!isPlainDecimal(number))
        return refuse(ParityProblem::NotANumber);
    // Any fraction is dropped toward zero, so a value of 3.9 becomes 3 and -2.5 becomes -2.
    const double parity = std::trunc(textToNumber(number));
    // Checked after truncation and before the int conversion, since converting a double outside
    // the int range is undefined behaviour.
    if (!std::isfinite(parity) || parity > double(std::numeric_limits<int>::max()) ||
        parity < double(std::numeric_limits<int>::min()))
        return refuse(ParityProblem::OutOfRange);
    return int(parity);
}

QString cardFieldColumn(CardField field)
{
    switch (field) {
    case CardField::Breed:
        return QStringLiteral("品种");
    case CardField::CardNumber:
        return QStringLiteral("母猪卡号");
    case CardField::Parity:
        return QStringLiteral("胎次");
    case CardField::Boar1:
    case CardField::Boar2:
    case CardField::Boar3:
        // Boar2 gives index 1 and so column 配种公猪2; the mating dates follow the same pattern.
        return boarColumn(fieldIndex(field) - fieldIndex(CardField::Boar1));
    case CardField::MatingDate1:
    case CardField::MatingDate2:
    case CardField::MatingDate3:
        return matingDateColumn(fieldIndex(field) - fieldIndex(CardField::MatingDate1));
    case CardField::FarrowingDate:
        return QStringLiteral("分娩日期");
    case CardField::Farrowed:
        return QStringLiteral("是否分娩");
    case CardField::WeaningDate:
        return QStringLiteral("断奶日期");
    case CardField::Weaned:
        return QStringLiteral("是否断奶");
    }
    // Reached only for a value outside the listed enumerators, which has no column name.
    return QString();
}

bool sameCardField(const SowCard& a, const SowCard& b, CardField field)
{
    switch (field) {
    case CardField::Breed:
        return a.breed == b.breed;
    case CardField::CardNumber:
        return a.cardNumber == b.cardNumber;
    case CardField::Parity:
        return a.parity == b.parity;
    case CardField::Boar1:
    case CardField::Boar2:
    case CardField::Boar3: {
        const int i = fieldIndex(field) - fieldIndex(CardField::Boar1);
        return a.boars[i] == b.boars[i];
    }
    case CardField::MatingDate1:
    case CardField::MatingDate2:
    case CardField::MatingDate3: {
        const int i = fieldIndex(field) - fieldIndex(CardField::MatingDate1);
        return a.matingDates[i] == b.matingDates[i];
    }
    case CardField::FarrowingDate:
        return a.farrowingDate == b.farrowingDate;
    case CardField::Farrowed:
        return a.farrowed == b.farrowed;
    case CardField::WeaningDate:
        return a.weaningDate == b.weaningDate;
    case CardField::Weaned:
        return a.weaned == b.weaned;
    }
    // A value outside the enumerators compares as equal, so it is never counted as changed.
    return true;
}

CardFields newCardFields(const SowCard& card)
{
    CardFields fields;
    // A new card writes every column, except that the farrowing and weaning dates are cleared
    // again unless their flags are set.
    fields.set();
    setField(fields, CardField::FarrowingDate, card.farrowed);
    setField(fields, CardField::WeaningDate, card.weaned);
    return fields;
}

CardFields changedCardFields(const SowCard& shown, const SowCard& entered)
{
    CardFields fields;
    // Bit f is set where shown and entered differ in field f, across all cardFieldCount fields.
    for (int f = 0; f < cardFieldCount; ++f)
        fields.set(static_cast<size_t>(f), !sameCardField(shown, entered, static_cast<CardField>(f)));
    // A mating recorded from now on records the date its box shows, as the user saw it beside the
    // boar number; a stored mating date stays untouched by a card saved without looking at it.
    for (int i = 0; i < 3; ++i) {
        // If boar 2 was empty on the shown card and is filled in, MatingDate2 is written even when
        // its date box was left untouched.
        if (shown.boars[i].isEmpty() && !entered.boars[i].isEmpty())
            setField(fields, matingDateField(i));
    }
    // The farrowing and weaning dates are written only while their flags are set; switching a flag
    // on records the date shown beside it.
    setField(fields, CardField::FarrowingDate,
             entered.farrowed && (!shown.farrowed || hasField(fields, CardField::FarrowingDate)));
    // For example, a flag set both before and after writes its date only if the date changed; a
    // flag just switched on writes it anyway; a flag switched off never writes it, so the stored
    // date stays.
    setField(fields, CardField::WeaningDate,
             entered.weaned && (!shown.weaned || hasField(fields, CardField::WeaningDate)));
    return fields;
}

SowCard readSowCardFields(const Recordset& recordset)
{
    SowCard card;
    card.breed = recordset.readTextField(QStringLiteral("品种"));
    card.cardNumber = recordset.readTextField(QStringLiteral("母猪卡号"));
    card.parity = recordset.readIntegerField(QStringLiteral("胎次"));
    for (int i = 0; i < 3; ++i) {
        card.boars[i] = recordset.readTextField(boarColumn(i));
        card.matingDates[i] = recordset.readDateTimeField(matingDateColumn(i));
    }
    card.farrowingDate = recordset.readDateTimeField(QStringLiteral("分娩日期"));
    // Only the exact text "yes" reads as true.
    card.farrowed = recordset.readTextField(QStringLiteral("是否分娩")) == yes;
    card.weaningDate = recordset.readDateTimeField(QStringLiteral("断奶日期"));
    card.weaned = recordset.readTextField(QStringLiteral("是否断奶")) == yes;
    return card;
}

void writeSowCardFields(Recordset& recordset, const SowCard& card, const CardFields& fields)
{
    // Fields whose bit is off are not written, so their stored columns keep their values.
    const auto wanted = [&fields](CardField field) { return hasField(fields, field); };
    if (wanted(CardField::Breed))
        recordset.writeTextField(cardFieldColumn(CardField::Breed), card.breed);
    if (wanted(CardField::CardNumber))
        recordset.writeTextField(cardFieldColumn(CardField::CardNumber), card.cardNumber);
    if (wanted(CardField::Parity))
        recordset.writeIntegerField(cardFieldColumn(CardField::Parity), card.parity);
    for (int i = 0; i < 3; ++i) {
        if (wanted(boarField(i)))
            recordset.writeTextField(boarColumn(i), card.boars[i]);
        if (wanted(matingDateField(i)))
            recordset.writeDateTimeField(matingDateColumn(i), card.matingDates[i]);
    }
    if (wanted(CardField::FarrowingDate))
        recordset.writeDateTimeField(cardFieldColumn(CardField::FarrowingDate), card.farrowingDate);
    // Written as "yes" or as an empty string, the two values readSowCardFields tells apart.
    if (wanted(CardField::Farrowed))
        recordset.writeTextField(cardFieldColumn(CardField::Farrowed), card.farrowed ? yes : QString());
    if (wanted(CardField::WeaningDate))
        recordset.writeDateTimeField(cardFieldColumn(CardField::WeaningDate), card.weaningDate);
    if (wanted(CardField::Weaned))
        recordset.writeTextField(cardFieldColumn(CardField::Weaned), card.weaned ? yes : QString());
}
