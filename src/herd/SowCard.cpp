#include "herd/SowCard.h"

#include "db/Recordset.h"
#include "platform/Text.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {
const QString yes = QStringLiteral("yes");

QString boarColumn(int mating)
{
    return QStringLiteral("配种公猪") + toText(mating + 1);
}

QString matingDateColumn(int mating)
{
    return QStringLiteral("配种日期") + toText(mating + 1);
}
} // namespace

QDateTime farrowingDateFrom(const QDateTime& matingDate)
{
    return addToDateTime(matingDate, gestationDays);
}

std::optional<int> parityFromText(const QString& text, ParityProblem* problem)
{
    const auto refuse = [problem](ParityProblem why) -> std::optional<int> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (problem)
        *problem = ParityProblem::None;
    const QString number = text.trimmed();
    if (number.isEmpty())
        return 0;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!decimal.match(number).hasMatch())
        return refuse(ParityProblem::NotANumber);
    const double parity = std::trunc(textToNumber(number));
    if (!std::isfinite(parity) || parity > double(std::numeric_limits<int>::max()) ||
        parity < double(std::numeric_limits<int>::min()))
        return refuse(ParityProblem::OutOfRange);
    return int(parity);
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
    card.farrowed = recordset.readTextField(QStringLiteral("是否分娩")) == yes;
    card.weaningDate = recordset.readDateTimeField(QStringLiteral("断奶日期"));
    card.weaned = recordset.readTextField(QStringLiteral("是否断奶")) == yes;
    return card;
}

void writeSowCardFields(Recordset& recordset, const SowCard& card)
{
    recordset.writeTextField(QStringLiteral("品种"), card.breed);
    recordset.writeTextField(QStringLiteral("母猪卡号"), card.cardNumber);
    recordset.writeIntegerField(QStringLiteral("胎次"), card.parity);
    for (int i = 0; i < 3; ++i) {
        recordset.writeTextField(boarColumn(i), card.boars[i]);
        recordset.writeDateTimeField(matingDateColumn(i), card.matingDates[i]);
    }
    if (card.farrowed)
        recordset.writeDateTimeField(QStringLiteral("分娩日期"), card.farrowingDate);
    recordset.writeTextField(QStringLiteral("是否分娩"), card.farrowed ? yes : QString());
    if (card.weaned)
        recordset.writeDateTimeField(QStringLiteral("断奶日期"), card.weaningDate);
    recordset.writeTextField(QStringLiteral("是否断奶"), card.weaned ? yes : QString());
}
