#include "herd/SowDirectory.h"

#include "db/Recordset.h"
#include "herd/CardStore.h"
#include "herd/ProductionSheetWindow.h"
#include "herd/QueryWindows.h"
#include "herd/SowCardWindow.h"
#include "platform/Text.h"
#include "ui/ChangeNotices.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

#include <QAction>
#include <array>

namespace {
// One of the two directory lists over the cards the card store read: rows `first` to
// `first + count - 1` of them, numbered on from `first + 1`. The texts of a row are made when the
// list paints it.
class DirectoryRows : public ListRows
{
public:
    DirectoryRows(std::shared_ptr<const RecordRows> rows, int first, int count)
        : m_rows(std::move(rows)), m_first(first), m_count(count), m_id(m_rows->position(QStringLiteral("id"))),
          m_number(m_rows->position(QStringLiteral("母猪卡号")))
    {
    }
    int count() const override { return m_count; }
    QStringList rowTexts(int row) const override
    {
        const int i = m_first + row;
        return {toText(m_rows->integer(i, m_id)), toText(i + 1), m_rows->text(i, m_number)};
    }

private:
    std::shared_ptr<const RecordRows> m_rows;
    int m_first;
    int m_count;
    int m_id;
    int m_number;
};

} // namespace

int directoryListShare(int count)
{
    int k = static_cast<int>(floorNumber(count / 2.0));
    if (realGreater(count - 2.0 * k, 0.0))
        ++k;
    return k;
}

SowDirectory::SowDirectory(ReportListView* list1, ReportListView* list2, StatusBar* statusBar,
                           const QList<QAction*>& viewEntries, QObject* parent)
    : QObject(parent), m_list1(list1), m_list2(list2), m_statusBar(statusBar), m_viewEntries(viewEntries)
{
    // A card saved or deleted, or a query chosen, in any window reloads the directory.
    connect(&changeNotices(), &ChangeNotices::cardsChanged, this, &SowDirectory::refreshSowDirectory);
    connect(&changeNotices(), &ChangeNotices::directoryFilterChanged, this, &SowDirectory::refreshSowDirectory);
    for (ReportListView* list : {m_list1, m_list2}) {
        list->addColumn(QStringLiteral("序号"), 0);
        list->addColumn(QStringLiteral("编号"), 100);
        list->addColumn(QStringLiteral("母猪卡号"), 300);
        list->setFillColumn(2);
        list->setRowHeight(22);
    }
    connect(m_list1, &ReportListView::gotFocus, this, &SowDirectory::onDirectoryList1Focused);
    connect(m_list2, &ReportListView::gotFocus, this, &SowDirectory::onDirectoryList2Focused);
    connect(m_list1, &ReportListView::itemDoubleClicked, this, &SowDirectory::onDirectoryList1DoubleClicked);
    connect(m_list2, &ReportListView::itemDoubleClicked, this, &SowDirectory::onDirectoryList2DoubleClicked);
    const std::array<void (SowDirectory::*)(), 5> handlers = {
        &SowDirectory::showCardsAddedToday, &SowDirectory::showCardsAddedYesterday,
        &SowDirectory::showCardsAddedThisMonth, &SowDirectory::showCardsAddedThisYear, &SowDirectory::showAllCards};
    for (int i = 0; i < m_viewEntries.size() && i < 5; ++i) {
        m_viewEntries[i]->setCheckable(true);
        connect(m_viewEntries[i], &QAction::triggered, this, handlers[static_cast<size_t>(i)]);
    }
}

void SowDirectory::refreshSowDirectory()
{
    ProgramState& state = programState();
    state.cardEditMode = 0;
    if (!m_connection.openHerdDatabase())
        return;
    const int kind = state.directoryFilter;
    if (kind == FarrowedOnDay || kind == BreedableOnDay)
        markViewEntry(-1);
    const std::optional<std::shared_ptr<const RecordRows>> cards =
        CardStore(m_connection).listCards(kind, state.queryDate, now());
    if (!cards) {
        // A card table that cannot be read is not an empty herd.
        m_list1->clear();
        m_list2->clear();
        m_statusBar->setPartText(0, messages::databaseReadFailed);
        errorBox(messages::databaseReadFailed);
        return;
    }
    fillSowDirectory(*cards);
}

void SowDirectory::fillSowDirectory(const std::shared_ptr<const RecordRows>& rows)
{
    m_list1->clear();
    m_list2->clear();
    const int n = rows ? rows->rowCount() : 0;
    m_statusBar->setPartText(0, QStringLiteral("总共有：") + toText(n) + QStringLiteral(" 个卡号"));
    const int k = directoryListShare(n);
    // List 1 shows rows 1 to k, list 2 the rest, both over the rows as they were read: a list makes
    // the texts of the rows it paints and copies nothing.
    if (rows) {
        m_list1->setRows(std::make_shared<DirectoryRows>(rows, 0, k));
        m_list2->setRows(std::make_shared<DirectoryRows>(rows, k, n - k));
    }
}

void SowDirectory::markViewEntry(int kind)
{
    // Menu order: 今天添加 (1), 昨天添加 (2), 本月添加 (3), 今年添加 (4), 所有卡号 (0).
    static constexpr int entryKinds[] = {AddedToday, AddedYesterday, AddedThisMonth, AddedThisYear, AllCards};
    for (int i = 0; i < m_viewEntries.size() && i < 5; ++i)
        m_viewEntries[i]->setChecked(entryKinds[i] == kind);
}

void SowDirectory::showAddedCards(int kind)
{
    programState().directoryFilter = kind;
    refreshSowDirectory();
    markViewEntry(kind);
}

void SowDirectory::showCardsAddedToday()
{
    showAddedCards(AddedToday);
}

void SowDirectory::showCardsAddedYesterday()
{
    showAddedCards(AddedYesterday);
}

void SowDirectory::showCardsAddedThisMonth()
{
    showAddedCards(AddedThisMonth);
}

void SowDirectory::showCardsAddedThisYear()
{
    showAddedCards(AddedThisYear);
}

void SowDirectory::showAllCards()
{
    showAddedCards(AllCards);
}

namespace {
// A query window belongs to the main window, so that it stays in front of it; choosing its entry
// again brings the open one forward rather than opening a second copy.
template <class W> void openQueryWindow(QWidget* mainWindow)
{
    if (W* open = findWindow<W>()) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    loadWindow<W>(WindowMode::Modeless, mainWindow);
}
} // namespace

void SowDirectory::openFarrowingQuery()
{
    openQueryWindow<FarrowingQueryWindow>(m_list1->window());
}

void SowDirectory::openBreedableQuery()
{
    openQueryWindow<BreedableQueryWindow>(m_list1->window());
}

// Working in one list drops the selection left in the other, so that the rows shown selected are
// the rows that "删除" deletes: a row chosen earlier in list 1 never goes in place of the one just
// chosen in list 2.
void SowDirectory::onDirectoryList1Focused()
{
    programState().focusedDirectoryList = 1;
    m_list2->clearSelection();
}

void SowDirectory::onDirectoryList2Focused()
{
    programState().focusedDirectoryList = 2;
    m_list1->clearSelection();
}

void SowDirectory::onDirectoryList1DoubleClicked()
{
    modifySelectedCard();
}

void SowDirectory::onDirectoryList2DoubleClicked()
{
    modifySelectedCard();
}

ReportListView* SowDirectory::listMeant() const
{
    return programState().focusedDirectoryList == 1 ? m_list1 : m_list2;
}

void SowDirectory::modifySelectedCard()
{
    const int cardId = listMeant()->currentRecordId();
    if (cardId == 0) {
        programState().selectedRecordId = 0;
        messageBox(messages::noRecordChosen);
        return;
    }
    openCardForModification(cardId);
}

void SowDirectory::openProductionSheet()
{
    ProgramState& state = programState();
    ReportListView* list = listMeant();
    state.selectedRecordId = list->currentRecordId();
    state.selectedCardNumber = list->itemText(list->currentRow(), 2);
    if (state.selectedRecordId == 0) {
        messageBox(messages::noRecordChosen);
        return;
    }
    loadWindow<ProductionSheetWindow>(WindowMode::Modal);
}

void SowDirectory::confirmDeleteCards()
{
    if (confirmDelete())
        deleteSelectedCards();
}

void SowDirectory::deleteSelectedCards()
{
    // The cards go with their slots in one save, or nothing goes; their production rows stay.
    const ReportListView* list = m_list1->selectedItems().isEmpty() ? m_list2 : m_list1;
    deleteSelectedRecords(*list, [this](const QVector<int>& ids) {
        return m_connection.openHerdDatabase() && CardStore(m_connection).deleteCards(ids).isStored();
    });
    refreshSowDirectory();
}
