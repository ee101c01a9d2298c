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
               QStringLiteral(" and 是否分娩='yes' order by id desc");
    case BreedableOnDay:
        return QStringLiteral("dolmarvent_kp where 断奶日期>=") + dateLiteral(addToDateTime(queryDate, -6)) +
               QStringLiteral(" and 断奶日期<") + dateLiteral(addToDateTime(queryDate, 1)) +
               QStringLiteral(" and 是否断奶='yes' order by id desc");
    default:
        return QStringLiteral("dolmarvent_kp order by id desc");
    }
}

std::optional<LoadedCard> CardStore::loadCard(int cardId)
{
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + toText(cardId)))
        return std::nullopt;
    LoadedCard loaded;
    loaded.m_read = true;
    loaded.m_id = cardId;
    loaded.m_found = recordset.recordCount() == 1;
    if (!loaded.m_found)
        return loaded;
    loaded.m_entry.card = readSowCardFields(recordset);
    recordset.closeRecordset();
    std::optional<VaccinationSheet> vaccinations = VaccinationSheet::load(recordset, cardId);
    if (!vaccinations)
        return std::nullopt;
    loaded.m_entry.vaccinations = std::move(*vaccinations);
    return loaded;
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

SaveResult CardStore::engineFailed() const
{
    return SaveResult::refused(SaveRefusal::EngineFailed, m_connection.engineError());
}

std::optional<bool> CardStore::numberTaken(Recordset& recordset, const QString& number, int cardId)
{
    QString taken = QStringLiteral("dolmarvent_kp where 母猪卡号=?");
    if (cardId > 0)
        taken += QStringLiteral(" and id<>") + toText(cardId);
    if (!recordset.openRecordset(taken, {number}))
        return std::nullopt;
    return recordset.recordCount() != 0;
}

bool CardStore::carryProductionRows(Recordset& recordset, const QString& oldNumber, const QString& newNumber)
{
    // The sheet goes with the sow, but never onto rows already stored under the new number (the
    // card shows those) and never away from a number another card still has.
    if (!recordset.openRecordset(QStringLiteral("dolmarvent_sc where 母猪卡号=?"), {newNumber}))
        return false;
    const bool newNumberFree = recordset.recordCount() == 0;
    recordset.closeRecordset();
    return !newNumberFree ||
           m_connection.executeSql(QStringLiteral("update dolmarvent_sc set 母猪卡号=? where 母猪卡号=? and not "
                                                  "exists (select 1 from dolmarvent_kp where 母猪卡号=?)"),
                                   {newNumber, oldNumber, oldNumber});
}

SaveResult CardStore::addCard(const CardEntry& entered)
{
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return engineFailed();
    Recordset recordset;
    recordset.attachConnection(m_connection);
    // Inside the transaction, so no other copy of the program can take the number before the commit.
    const std::optional<bool> taken = numberTaken(recordset, entered.card.cardNumber, 0);
    if (!taken)
        return engineFailed();
    if (*taken)
        return SaveResult::refused(SaveRefusal::NumberTaken);
    recordset.addNewRecord();
    writeSowCardFields(recordset, entered.card, newCardFields(entered.card));
    if (!recordset.updateRecord())
        return engineFailed();
    // The id of the row just written, never one looked up by number.
    const qint64 id = m_connection.lastInsertRowId();
    recordset.closeRecordset();
    if (id <= 0)
        return SaveResult::refused(SaveRefusal::EngineFailed, QStringLiteral("the new card got no id"));
    if (!entered.vaccinations.save(recordset, int(id), VaccinationSheet()) || !transaction.commit())
        return engineFailed();
    return SaveResult::stored(id);
}

SaveResult CardStore::saveCard(const LoadedCard& read, const CardEntry& shown, const CardEntry& entered)
{
    // A card that no load read has nothing the user saw: saving would write the window's empty boxes
    // over it.
    if (!read.isRead())
        return SaveResult::refused(SaveRefusal::NotRead);
    if (!read.found())
        return SaveResult::refused(SaveRefusal::RecordGone);
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return engineFailed();

    const int id = read.id();
    Recordset recordset;
    recordset.attachConnection(m_connection);
    if (!recordset.openRecordset(QStringLiteral("dolmarvent_kp where id=") + toText(id)))
        return engineFailed();
    // A card deleted meanwhile is not written again.
    if (recordset.recordCount() != 1)
        return SaveResult::refused(SaveRefusal::RecordGone);
    const SowCard stored = readSowCardFields(recordset);

    // Only what the user changed is written, and never over what another copy changed it to since
    // the read: that change would be lost with nobody told.
    const CardFields changed = changedCardFields(shown.card, entered.card);
    for (int f = 0; f < cardFieldCount; ++f) {
        const auto field = static_cast<CardField>(f);
        if (hasField(changed, field) && !sameCardField(stored, read.card(), field) &&
            !sameCardField(stored, entered.card, field))
            return SaveResult::refused(SaveRefusal::ChangedElsewhere);
    }
    if (hasField(changed, CardField::CardNumber)) {
        // Inside the transaction, so no other copy of the program can take the number before the commit.
        Recordset check;
        check.attachConnection(m_connection);
        const std::optional<bool> taken = numberTaken(check, entered.card.cardNumber, id);
        if (!taken)
            return engineFailed();
        if (*taken)
            return SaveResult::refused(SaveRefusal::NumberTaken);
    }
    if (changed.any()) {
        writeSowCardFields(recordset, entered.card, changed);
        if (!recordset.updateRecord())
            return engineFailed();
    }
    recordset.closeRecordset();

    if (hasField(changed, CardField::CardNumber) && stored.cardNumber != entered.card.cardNumber &&
        !carryProductionRows(recordset, stored.cardNumber, entered.card.cardNumber))
        return engineFailed();
    if (!entered.vaccinations.save(recordset, id, shown.vaccinations) || !transaction.commit())
        return engineFailed();
    return SaveResult::stored(id);
}

SaveResult CardStore::deleteCards(const QVector<int>& cardIds)
{
    if (cardIds.isEmpty())
        return SaveResult::stored();
    Transaction transaction(m_connection);
    if (!transaction.isActive())
        return engineFailed();
    // The production rows are keyed by the number and outlive the card: a card entered again with
    // the number shows its history.
    const QString ids = sqlIdList(cardIds);
    if (!m_connection.executeSql(QStringLiteral("delete from dolmarvent_kp where id in ") + ids) ||
        !m_connection.executeSql(QStringLiteral("delete from mumy where 管理卡编号 in ") + ids) ||
        !transaction.commit())
        return engineFailed();
    return SaveResult::stored();
}
