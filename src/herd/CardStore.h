#pragma once

#include "herd/SowCard.h"
#include "herd/VaccinationSheet.h"

#include <QDateTime>
#include <QVector>
#include <memory>
#include <optional>

class Connection;
class RecordRows;

// The kinds of the directory filter.
enum DirectoryFilter {
    AllCards = 0,
    AddedToday = 1,
    AddedYesterday = 2,
    AddedThisMonth = 3,
    AddedThisYear = 4,
    FarrowedOnDay = 5,
    BreedableOnDay = 6,
};

// The recordset source of a filter kind; `today` and `queryDate` give the days of kinds 2, 5 and 6.
QString directorySource(int kind, const QDateTime& queryDate, const QDateTime& today);

// The card table with what hangs on a card: its vaccination slots (by card id) and its production
// sheet rows (by card number). Every save is one transaction, so a card is stored whole or not at
// all, also when the program is killed half way or another copy of it saves at the same time.
class CardStore
{
public:
    // The connection must be open for anything to be read or stored.
    explicit CardStore(Connection& connection) : m_connection(connection) {}

    // The card with the id and its slots; nothing when the card could not be read.
    struct LoadedCard
    {
        SowCard card;
        VaccinationSheet vaccinations;
    };
    std::optional<LoadedCard> loadCard(int cardId);

    // The cards a directory filter selects, newest first, as read; nothing when they could not be
    // read, so that an unreadable card table never shows as an empty herd.
    std::optional<std::shared_ptr<const RecordRows>> listCards(int filterKind, const QDateTime& queryDate,
                                                               const QDateTime& today);

    // Adds the card (cardId 0) or changes card cardId, with its slots; gives the id of the card
    // stored. Refused when another card has the number (numberTaken() then tells so) or when card
    // cardId is gone (cardDeleted()); the checks run inside the save's transaction.
    // Only the slots that differ from `shown` (the sheet as the card window showed it; empty for a
    // new card) are written: a slot the window could not show, or one another copy of the program
    // stored meanwhile, stays as stored unless the user changed it.
    // Production rows are never deleted here: rows stored under the card's number (left by a card of
    // old) show on its sheet. A renumbered card takes its own rows along when the new number holds
    // none; otherwise they stay under the old number. Nothing is stored when the save gives no id;
    // the connection's lastError() says why.
    std::optional<int> saveCard(int cardId, const SowCard& card, const VaccinationSheet& vaccinations,
                                const VaccinationSheet& shown = VaccinationSheet());
    // Whether the last saveCard was refused because another card has the number.
    bool numberTaken() const { return m_numberTaken; }
    // Whether the last saveCard was refused because the card it was to change is no longer there
    // (another copy of the program deleted it).
    bool cardDeleted() const { return m_cardDeleted; }

    // Deletes the cards with their slots, all or none; false (the connection's lastError() says why)
    // when none went. Their production rows stay under their numbers, and a new card with such a
    // number shows them.
    bool deleteCards(const QVector<int>& cardIds);

private:
    Connection& m_connection;
    bool m_numberTaken = false;
    bool m_cardDeleted = false;
};
