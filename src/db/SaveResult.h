#pragma once

#include <QString>

// Why a store refused a save. The window that asked shows the text that belongs to the reason.
enum class SaveRefusal {
    None,             // stored
    EngineFailed,     // the engine failed (no database, locked, a write error); engineMessage() says how
    NotRead,          // the window never read the record it would save over
    NumberTaken,      // another card has the card number
    RecordGone,       // the card or sale was deleted meanwhile by another copy of the program
    OwnerChanged,     // the sheet's card was deleted or renumbered since the sheet was opened
    ChangedElsewhere, // another copy changed a field this save changes since the window read it
};

// The outcome of one save of the user's: stored (with the id of the record stored, where the save
// gives one) or refused with its reason. Nothing is stored when the save is refused.
class SaveResult
{
public:
    static SaveResult stored(qint64 id = 0) { return SaveResult(SaveRefusal::None, id, QString()); }
    static SaveResult refused(SaveRefusal reason, const QString& engineMessage = QString())
    {
        return SaveResult(reason, 0, engineMessage);
    }

    bool isStored() const { return m_reason == SaveRefusal::None; }
    explicit operator bool() const { return isStored(); }
    SaveRefusal reason() const { return m_reason; }
    // The id of the record stored (a new card's or sale's id); 0 when refused or when the save has none.
    qint64 id() const { return m_id; }
    // The engine's own message for EngineFailed (what stderr got too); empty otherwise.
    const QString& engineMessage() const { return m_engineMessage; }

private:
    SaveResult(SaveRefusal reason, qint64 id, const QString& engineMessage)
        : m_reason(reason), m_id(id), m_engineMessage(engineMessage)
    {
    }

    SaveRefusal m_reason;
    qint64 m_id;
    QString m_engineMessage;
};
