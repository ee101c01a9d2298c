#pragma once

#include "herd/SowCard.h"
#include "herd/VaccinationSheet.h"

#include <QVector>
#include <optional>

class Connection;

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

    // Adds the card (cardId 0) or changes card cardId, with its slots; gives the id of the card
    // stored. Refused when another card has the number (numberTaken() then tells so); the check runs
    // inside the save's transaction. A renumbered card takes its production rows along; a new card,
    // or a card renumbered to a number no card has, starts with no production rows under its number
    // (rows left there by a card of old belong to no sow). Nothing is stored when the save gives no
    // id; the connection's lastError() says why.
    std::optional<int> saveCard(int cardId, const SowCard& card, const VaccinationSheet& vaccinations);
    // Whether the last saveCard was refused because another card has the number.
    bool numberTaken() const { return m_numberTaken; }

    // Deletes the cards with their slots and the production rows of their numbers, all or none;
    // false (the connection's lastError() says why) when none went.
    bool deleteCards(const QVector<int>& cardIds);

private:
    Connection& m_connection;
    bool m_numberTaken = false;
};
