#include "herd/CardStore.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/SqlDialect.h"
#include "platform/Text.h"

#include <QStringList>

std::optional<CardStore::LoadedCard> CardStore::loadCard(int cardId)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + toText(cardId)))
        return std::nullopt;
    LoadedCard loaded;
    loaded.card = readSowCardFields(recordset);
    recordset.closeRecordset();
    loaded.vaccinations = VaccinationSheet::load(recordset, cardId);
    // The slots' read clears the last error only when it succeeded.
    if (!m_connection.lastError().isEmpty())
        return std::nullopt;
    return loaded;
}

CardStore::SaveResult CardStore::saveCard(int cardId, const SowCard& card, const VaccinationSheet& vaccinations)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return {beginFailure(transaction), 0};

    Recordset recordset;
    recordset.attachConnection(m_connection);
    // Inside the transaction, so no other copy of the program can take the number before the commit.
    QString taken = QStringLiteral("dolmarvent_kp where 母猪卡号=?");
    if (cardId > 0)
        taken += QStringLiteral(" and id<>") + toText(cardId);
    if (!recordset.openRecordset(taken, {card.cardNumber}))
        return {};
    if (recordset.recordCount() != 0)
        return {SaveStatus::Refused, 0};

    QString oldNumber;
    if (cardId > 0) {
        // A card deleted meanwhile is not written again.
        if (!recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + toText(cardId)) ||
            recordset.recordCount() != 1)
            return {};
        oldNumber = recordset.readTextField(QStringLiteral("母猪卡号"));
    } else {
        recordset.addNewRecord();
    }
    writeSowCardFields(recordset, card);
    if (!recordset.updateRecord())
        return {};
    // The id of the row just written, never one looked up by number.
    const int id = cardId > 0 ? cardId : int(m_connection.lastInsertRowId());
    recordset.closeRecordset();
    if (id <= 0)
        return {};

    if (cardId == 0 || oldNumber != card.cardNumber) {
        // No card has the number (checked above): production rows under it belong to no sow.
        if (!m_connection.executeSql(QStringLiteral("delete from dolmarvent_sc where 母猪卡号=?"), {card.cardNumber}))
            return {};
    }
    if (cardId > 0 && oldNumber != card.cardNumber) {
        // The sheet goes with the sow; rows of a number another card still has stay with that card.
        if (!m_connection.executeSql(QStringLiteral("update dolmarvent_sc set 母猪卡号=? where 母猪卡号=? and not "
                                                    "exists (select 1 from dolmarvent_kp where 母猪卡号=?)"),
                                     {card.cardNumber, oldNumber, oldNumber}))
            return {};
    }

    if (!vaccinations.save(recordset, id))
        return {};
    if (!transaction.commit())
        return {};
    return {SaveStatus::Stored, id};
}

SaveStatus CardStore::deleteCards(const QVector<int>& cardIds)
{
    if (cardIds.isEmpty())
        return SaveStatus::Stored;
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return beginFailure(transaction);
    const QString ids = sqlIdList(cardIds);
    // The production rows of a number that a card not deleted still has stay with that card.
    const bool stored =
        m_connection.executeSql(
            QStringLiteral(
                "delete from dolmarvent_sc where 母猪卡号 in (select 母猪卡号 from dolmarvent_kp where id in ") +
            ids +
            QStringLiteral(") and 母猪卡号 not in (select 母猪卡号 from dolmarvent_kp where 母猪卡号 is not null and "
                           "id not in ") +
            ids + QStringLiteral(")")) &&
        m_connection.executeSql(QStringLiteral("delete from mumy where 管理卡编号 in ") + ids) &&
        m_connection.executeSql(QStringLiteral("delete from dolmarvent_kp where id in ") + ids) && transaction.commit();
    return stored ? SaveStatus::Stored : SaveStatus::Failed;
}
