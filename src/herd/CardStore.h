#pragma once

#include "db/SaveResult.h"
#include "herd/SowCard.h"
#include "herd/VaccinationSheet.h"

#include <QDateTime>
#include <QVector>
#include <memory>
#include <optional>

class Connection;
class RecordRows;
class Recordset;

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

// A card as the card window holds it: its fields and its vaccination sheet.
struct CardEntry
{
    SowCard card;
    VaccinationSheet vaccinations;
};

// A stored card as a load read it. Only CardStore::loadCard makes one that was read; one made
// otherwise stands for a card that no load read, and a save over it is refused.
class LoadedCard
{
public:
    LoadedCard() = default;

    // Whether a load read it (also a load that found the card gone).
    bool isRead() const { return m_read; }
    // Whether the card was there when it was read; false when another copy of the program had
    // deleted it.
    bool found() const { return m_found; }
    int id() const { return m_id; }
    // The card and its slots as stored when they were read.
    const SowCard& card() const { return m_entry.card; }
    const VaccinationSheet& vaccinations() const { return m_entry.vaccinations; }
    const CardEntry& entry() const { return m_entry; }

private:
    friend class CardStore;
    bool m_read = false;
    bool m_found = false;
    int m_id = 0;
    CardEntry m_entry;
};

// The card table with what hangs on a card: its vaccination slots (by card id) and its production
// sheet rows (by card number). Every save is one transaction, so a card is stored whole or not at
// all, also when the program is killed half way or another copy of it saves at the same time.
class CardStore
{
public:
    // The connection must be open for anything to be read or stored.
    explicit CardStore(Connection& connection) : m_connection(connection) {}

    // The card with the id and its slots, as stored; nothing when they could not be read.
    std::optional<LoadedCard> loadCard(int cardId);

    // The cards a directory filter selects, newest first, as read; nothing when they could not be
    // read, so that an unreadable card table never shows as an empty herd.
    std::optional<std::shared_ptr<const RecordRows>> listCards(int filterKind, const QDateTime& queryDate,
                                                               const QDateTime& today);

    // Adds the card with its slots; the result gives the new card's id. Refused when another card
    // has the number (checked inside the save's transaction).
    SaveResult addCard(const CardEntry& entered);

    // Stores what the user changed in a card that was read: the fields and slots in which `entered`
    // differs from `shown` (what the window showed of `read`); everything else stays as stored, also
    // what another copy of the program stored meanwhile. Refused, with nothing stored, when the card
    // was never read, when it is gone, when another card has a number the user typed, and when
    // another copy changed a field since the read that the user changed too (unless to the same
    // value). A slot the user changed is written whatever another copy stored in it.
    // Production rows are never deleted here: rows stored under the card's number (left by a card of
    // old) show on its sheet. A renumbered card takes its own rows along when the new number holds
    // none; otherwise they stay under the old number.
    SaveResult saveCard(const LoadedCard& read, const CardEntry& shown, const CardEntry& entered);

    // Deletes the cards with their slots, all or none. Their production rows stay under their
    // numbers, and a new card with such a number shows them.
    SaveResult deleteCards(const QVector<int>& cardIds);

private:
    // Nothing is stored: the engine failed; its message goes with the result.
    SaveResult engineFailed() const;
    // Whether a card other than `cardId` (0: any card) has the number.
    std::optional<bool> numberTaken(Recordset& recordset, const QString& number, int cardId);
    // Moves the production rows of a renumbered card along when the new number holds none.
    bool carryProductionRows(Recordset& recordset, const QString& oldNumber, const QString& newNumber);

    Connection& m_connection;
};
