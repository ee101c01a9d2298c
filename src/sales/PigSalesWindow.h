#pragma once

#include "db/Connection.h"
#include "ui/Window.h"

#include <QWidget>
#include <memory>

class QMenu;
class QPushButton;
class ReportListView;
class RecordRows;
class StatusBar;

// The ledger of pigs sold off the farm: one row per sale, newest date first, the number of sales in
// the status bar. Sales are added and modified in PigSaleEntryWindow, deleted here in groups, and
// the list is handed to the report printing.
class PigSalesWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit PigSalesWindow(QWidget* parent = nullptr);
    ~PigSalesWindow() override;

    void created() override { initPigSalesWindow(); }

    void initPigSalesWindow();
    void reloadPigSales();
    // Shows the sales read and their total.
    void fillPigSalesList(const std::shared_ptr<const RecordRows>& sales);
    void addPigSale();
    void modifySelectedPigSale();
    void modifyPigSaleOnDoubleClick();
    void showPigSalesMenu();
    void confirmDeletePigSales();
    void deleteSelectedPigSales();
    void printPigSales();

    ReportListView* list() const { return m_list; }
    // The row menu "菜单" (修改, 删除).
    QMenu* rowMenu() const { return m_menu; }

private:
    void openSelectedSale();

    ReportListView* m_list;
    QPushButton* m_addButton;
    QPushButton* m_printButton;
    StatusBar* m_statusBar;
    QMenu* m_menu;
    Connection m_connection;
};
