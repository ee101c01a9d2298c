#pragma once

#include "db/Connection.h"
#include "herd/CardStore.h"

#include <QObject>

class QAction;
class ReportListView;
class StatusBar;

// List 1's share of n cards: n/2 rounded up.
int directoryListShare(int count);

// The sow directory of the main window: the cards the filter selects, newest first, over two
// lists, the total in the status bar, and the "查看" check marks. It owns the main window's
// connection; the cards are read through the card store.
class SowDirectory : public QObject
{
    Q_OBJECT
public:
    // The "查看" entries, in menu order: 今天添加, 昨天添加, 本月添加, 今年添加, 所有卡号.
    SowDirectory(ReportListView* list1, ReportListView* list2, StatusBar* statusBar, const QList<QAction*>& viewEntries,
                 QObject* parent = nullptr);

    void refreshSowDirectory();
    // Spreads the cards read over the two lists and shows their total.
    void fillSowDirectory(const std::shared_ptr<const RecordRows>& rows);

    void showCardsAddedToday();
    void showCardsAddedYesterday();
    void showCardsAddedThisMonth();
    void showCardsAddedThisYear();
    void showAllCards();
    void openFarrowingQuery();
    void openBreedableQuery();

    // Row actions on the directory lists.
    void onDirectoryList1Focused();
    void onDirectoryList2Focused();
    void onDirectoryList1DoubleClicked();
    void onDirectoryList2DoubleClicked();
    void modifySelectedCard();
    void openProductionSheet();
    void confirmDeleteCards();
    void deleteSelectedCards();

    // Marks the "查看" entry of a filter kind and clears the others (none for the date queries).
    void markViewEntry(int kind);

    ReportListView* list1() const { return m_list1; }
    ReportListView* list2() const { return m_list2; }
    Connection& connection() { return m_connection; }

private:
    void showAddedCards(int kind);
    ReportListView* listMeant() const;

    ReportListView* m_list1;
    ReportListView* m_list2;
    StatusBar* m_statusBar;
    QList<QAction*> m_viewEntries;
    Connection m_connection;
};
