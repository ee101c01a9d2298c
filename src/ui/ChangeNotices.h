#pragma once

#include <QObject>

// The notices one window gives the others of a change it made: the window that shows what changed
// connects to the notice and reloads, so that neither window needs the other's header. A notice
// is delivered at once, before the emitting handler goes on.
class ChangeNotices : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A card was added, changed or deleted: the sow directory reloads under the filter in force.
    void cardsChanged();
    // The directory's filter or query date was set anew: the sow directory reloads under it.
    void directoryFilterChanged();
    // A sale was added or changed: the ledger reloads.
    void salesChanged();
    // The company name in the program-wide words changed: the main window's captions follow it.
    void companyNameChanged();
    // The main window is up after a sign-in: the sign-in window goes.
    void signedIn();
};

// The program's one set of notices.
ChangeNotices& changeNotices();
