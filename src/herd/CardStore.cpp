#include "herd/CardStore.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "db/Transaction.h"
#include "platform/Text.h"

namespace {
QString dateLiteral(const QDateTime& day)
{
    return QStringLiteral("#") + formatDate(day, QStringLiteral("%y-%m-%d")) + QStringLiteral("#");
}
} // namespace

QString directorySource(int kind, const QDateTime& queryDate, const QDateTime& today)
{
    switch (kind) {
    case AddedToday:
        return QStringLiteral("dolmarvent_kp where year(添加时间)=year(now()) and month(添加时间)=month(now()) and "
                              "day(添加时间)=day(now()) order by id desc");
    case AddedYesterday:
        // The calendar day before today, also across the first day of a month or a year.
        return QStringLiteral("dolmarvent_kp where 添加时间>=") + dateLiteral(addToDateTime(today, -1)) +
               QStringLiteral(" and 添加时间<") + dateLiteral(today) + QStringLiteral(" order by id desc");
    case AddedThisMonth:
        return QStringLiteral(
            "dolmarvent_kp where year(添加时间)=year(now()) and month(添加时间)=month(now()) order by id desc");
    case AddedThisYear:
        return QStringLiteral("dolmarvent_kp where year(添加时间)=year(now()) order by id desc");
    case FarrowedOnDay:
        return QStringLiteral("dolmarvent_kp where 分娩日期>=") + dateLiteral(queryDate) +
               QStringLiteral(" and 分娩日期<") + dateLiteral(addToDateTime(queryDate, 1)) +
               QStringLiteral("and 是否分娩='yes'  order by id desc");
    case BreedableOnDay:
        return QStringLiteral("dolmarvent_kp where 断奶日期>=") + dateLiteral(addToDateTime(queryDate, -6)) +
               QStringLiteral(" and 断奶日期<") + dateLiteral(addToDateTime(queryDate, 1)) +
               QStringLiteral(" and 是否断奶='yes' order by id desc");
    default:
        return QStringLiteral("dolmarvent_kp order by id desc");
    }
}

std::optional<CardStore::LoadedCard> CardStore::loadCard(int cardId)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + toText(cardId)))
        return std::nullopt;
    const SowCard card = readSowCardFields(recordset);
    recordset.closeRecordset();
    std::optional<VaccinationSheet> vaccinations = VaccinationSheet::load(recordset, cardId);
    if (!vaccinations)
        return std::nullopt;
    return LoadedCard{card, std::move(*vaccinations)};
}

std::optional<std::shared_ptr<const RecordRows>> CardStore::listCards(int filterKind, const QDateTime& queryDate,
                                                                      const QDateTime& today)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(directorySource(filterKind, queryDate, today)))
        return std::nullopt;
    return recordset.rows();
}

std::optional<int> CardStore::saveCard(int cardId, const SowCard& card, const VaccinationSheet& vaccinations,
                                       const VaccinationSheet& shown)
{
    m_numberTaken = false;
    m_cardDeleted = false;
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return std::nullopt;

    Recordset recordset;
    recordset.attachConnection(m_connection);
    // Inside the transaction, so no other copy of the program can take the number before the commit.
    QString taken = QStringLiteral("dolmarvent_kp where 母猪卡号=?");
    if (cardId > 0)
        taken += QStringLiteral(" and id<>") + toText(cardId);
    if (!recordset.openRecordset(taken, {card.cardNumber}))
        return std::nullopt;
    if (recordset.recordCount() != 0) {
        m_numberTaken = true;
        m_connection.setLastError(QStringLiteral("another card has the number"));
        return std::nullopt;
    }

    QString oldNumber;
    if (cardId > 0) {
        // A card deleted meanwhile is not written again.
        if (!recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + toText(cardId)))
            return std::nullopt;
        if (recordset.recordCount() != 1) {
            m_cardDeleted = true;
            m_connection.setLastError(QStringLiteral("the card was deleted meanwhile"));
            return std::nullopt;
        }
        oldNumber = recordset.readTextField(QStringLiteral("母猪卡号"));
    } else {
        recordset.addNewRecord();
    }
    writeSowCardFields(recordset, card);
    if (!recordset.updateRecord())
        return std::nullopt;
    // The id of the row just written, never one looked up by number.
    const int id = cardId > 0 ? cardId : int(m_connection.lastInsertRowId());
    recordset.closeRecordset();
    if (id <= 0) {
        m_connection.setLastError(QStringLiteral("the new card got no id"));
        return std::nullopt;
    }

    if (cardId > 0 && oldNumber != card.cardNumber) {
        // The sheet goes with the sow, but never onto rows already stored under the new number (the
        // card shows those) and never away from a number another card still has.
        if (!recordset.openRecordset(QStringLiteral("dolmarvent_sc where 母猪卡号=?"), {card.cardNumber}))
            return std::nullopt;
        const bool newNumberFree = recordset.recordCount() == 0;
        recordset.closeRecordset();
        if (newNumberFree &&
            !m_connection.executeSql(QStringLiteral("update dolmarvent_sc set 母猪卡号=? where 母猪卡号=? and not "
                                                    "exists (select 1 from dolmarvent_kp where 母猪卡号=?)"),
                                     {card.cardNumber, oldNumber, oldNumber}))
            return std::nullopt;
    }

    if (!vaccinations.save(recordset, id, shown))
        return std::nullopt;
    if (!transaction.commit())
        return std::nullopt;
    return id;
}

bool CardStore::deleteCards(const QVector<int>& cardIds)
{
    if (cardIds.isEmpty())
        return true;
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return false;
    const QString ids = sqlIdList(cardIds);
    // The production rows of a number that a card not deleted still has stay with that card. Looked
    // up by the number's index for each deleted card, never by a scan of every card.
    return m_connection.executeSql(
               QStringLiteral(
                   "delete from dolmarvent_sc where 母猪卡号 in (select 母猪卡号 from dolmarvent_kp where id in ") +
               ids +
               QStringLiteral(") and not exists (select 1 from dolmarvent_kp as other where other.母猪卡号 = "
                              "dolmarvent_sc.母猪卡号 and other.id not in ") +
               ids + QStringLiteral(")")) &&
           m_connection.executeSql(QStringLiteral("delete from mumy where 管理卡编号 in ") + ids) &&
           m_connection.executeSql(QStringLiteral("delete from dolmarvent_kp where id in ") + ids) &&
           transaction.commit();
}
