#include "sales/PigSalesWindow.h"

#include "db/Recordset.h"

#include "platform/Text.h"
#include "report/PrintSettingsWindow.h"
#include "sales/PigSale.h"
#include "sales/PigSaleEntryWindow.h"
#include "sales/SaleStore.h"
#include "ui/BusyWork.h"
#include "ui/ChangeNotices.h"
#include "ui/MessageBox.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QCursor>
#include <QFont>
#include <QMenu>
#include <QPushButton>

PigSalesWindow::PigSalesWindow(QWidget* parent)
    : QWidget(parent), m_list(new ReportListView(this)), m_addButton(new QPushButton(QStringLiteral("添加"), this)),
      m_printButton(new QPushButton(QStringLiteral("打印"), this)), m_statusBar(new StatusBar({944}, this)),
      m_menu(new QMenu(this))
{
    setUpWindowFrame(this, QStringLiteral("PigSalesWindow"), QStringLiteral("生猪出栏表"), QSize(950, 700));

    placeControl(m_list, QStringLiteral("超级列表框1"), QRect(0, 0, 950, 600));
    // The list's own font, 9 points: a whole date fits its 100-pixel column, and the printed
    // report takes its body size from it.
    m_list->setFont(QFont(QStringLiteral("宋体"), 9));
    // The id column stays hidden: row actions read the sale from it. The alignment of the other
    // columns is part of the list's design and goes with it into the printed report.
    m_list->addColumn(QStringLiteral("序号"), 0, Qt::AlignLeft);
    for (const QString& title :
         {QStringLiteral("日期"), QStringLiteral("介绍人"), QStringLiteral("头数"), QStringLiteral("重量"),
          QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("介绍费"), QStringLiteral("余额")})
        m_list->addColumn(title, 100, Qt::AlignRight);
    m_list->addColumn(QStringLiteral("备注"), 120, Qt::AlignRight);

    placeControl(m_addButton, QStringLiteral("按钮1"), QRect(8, 604, 72, 40));
    placeControl(m_printButton, QStringLiteral("按钮2"), QRect(112, 606, 64, 35));
    // The status bar lies along the window's bottom edge, across its whole width, as in every window.
    placeControl(m_statusBar, QStringLiteral("状态条1"), QRect(0, height() - 20, width(), 20));

    m_menu->setObjectName(QStringLiteral("菜单"));
    m_menu->setTitle(QStringLiteral("菜单"));
    QAction* modify = m_menu->addAction(QStringLiteral("修改"));
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(QStringLiteral("删除"));

    connect(m_addButton, &QPushButton::clicked, this, &PigSalesWindow::addPigSale);
    connect(m_printButton, &QPushButton::clicked, this, &PigSalesWindow::printPigSales);
    connect(m_list, &ReportListView::itemDoubleClicked, this, &PigSalesWindow::modifyPigSaleOnDoubleClick);
    connect(m_list, &ReportListView::itemRightClicked, this, &PigSalesWindow::showPigSalesMenu);
    connect(modify, &QAction::triggered, this, &PigSalesWindow::modifySelectedPigSale);
    connect(remove, &QAction::triggered, this, &PigSalesWindow::confirmDeletePigSales);
    // A sale stored in its entry window reloads the list.
    connect(&changeNotices(), &ChangeNotices::salesChanged, this, &PigSalesWindow::reloadPigSales);
}

PigSalesWindow::~PigSalesWindow()
{
    // The rows of a large ledger go back to the system with the window; what the herd's windows use stays:
    // the blocks they left for their next read, and the engine's page cache, which is shared and bounded.
    const std::size_t othersKept = RowStore::reserveSize();
    m_list->clear();
    RowStore::releaseReserve(othersKept);
}

void PigSalesWindow::initPigSalesWindow()
{
    m_list->setRowHeight(22);
    reloadPigSales();
}

void PigSalesWindow::reloadPigSales()
{
    ProgramState& state = programState();
    state.saleEditMode = 0;
    state.selectedRecordId = 0;
    if (!m_connection.openHerdDatabase())
        return;
    // The list lets go of the old rows before the new ones are read, so that a reload of a large
    // ledger never holds it twice.
    m_list->clear();
    std::optional<std::shared_ptr<const RecordRows>> sales;
    {
        // A ledger of a million sales takes seconds to read.
        BusyWork busy(QStringLiteral("正在读取生猪出栏记录"));
        ReadProgress progress([&busy](qint64 rowsRead) { busy.step(rowsRead, 0); });
        sales = SaleStore(m_connection).listSales();
    }
    if (!sales) {
        // A ledger that cannot be read is not an empty one.
        m_list->clear();
        m_statusBar->setPartText(0, messages::databaseReadFailed);
        errorBox(messages::databaseReadFailed);
        return;
    }
    fillPigSalesList(*sales);
}

void PigSalesWindow::fillPigSalesList(const std::shared_ptr<const RecordRows>& sales)
{
    m_list->clear();
    const int n = sales ? sales->rowCount() : 0;
    m_statusBar->setPartText(0, QStringLiteral("总共有：") + toText(n) + QStringLiteral(" 个生猪出栏记录"));
    // The list shows the rows as they were read and makes the texts of the rows it paints; it does
    // not copy them.
    m_list->setRows(std::make_shared<PigSaleRows>(sales));
}

void PigSalesWindow::addPigSale()
{
    ProgramState& state = programState();
    state.saleEditMode = 0;
    state.selectedRecordId = 0;
    loadWindow<PigSaleEntryWindow>(WindowMode::Modal);
}

void PigSalesWindow::openSelectedSale()
{
    const int saleId = m_list->currentRecordId();
    if (saleId == 0) {
        programState().selectedRecordId = 0;
        messageBox(messages::noRecordChosen);
        return;
    }
    openSaleForModification(saleId);
}

void PigSalesWindow::modifySelectedPigSale()
{
    openSelectedSale();
}

void PigSalesWindow::modifyPigSaleOnDoubleClick()
{
    openSelectedSale();
}

void PigSalesWindow::showPigSalesMenu()
{
    m_menu->popup(QCursor::pos());
}

void PigSalesWindow::confirmDeletePigSales()
{
    if (confirmDelete())
        deleteSelectedPigSales();
}

void PigSalesWindow::deleteSelectedPigSales()
{
    // All selected sales go in one save, or none goes.
    deleteSelectedRecords(*m_list, [this](const QVector<int>& ids) {
        return m_connection.openHerdDatabase() && SaleStore(m_connection).deleteSales(ids);
    });
    reloadPigSales();
}

void PigSalesWindow::printPigSales()
{
    printListView(this, m_list);
}
