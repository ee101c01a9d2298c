#pragma once

#include "ui/Window.h"

#include <QMainWindow>
#include <QSystemTrayIcon>

class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class ReportListView;
class SowDirectory;
class StatusBar;

// Where the controls of the main window stand for a window size: computed in double precision,
// truncated toward zero.
struct MainWindowLayout
{
    int listWidth;
    int listHeight;
    int list1Left;
    int list2Left;
    int listTop;
    int titleLeft;
    int titleTop;
    int buttonLefts[3];
    int buttonTop;
};
MainWindowLayout computeMainWindowLayout(int width, int height, int titleWidth, const int buttonWidths[3]);

// The tray handler's action code of a tray activation: 3 for the right button only.
int trayActionCode(QSystemTrayIcon::ActivationReason reason);

// The window the user works in once signed in: the sow directory, the menus, three buttons for the
// farm-wide sheets and the ledger, the clock and the tray icon.
class MainWindow : public QMainWindow, public LoadableWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void created() override { onMainWindowCreated(); }

    void onMainWindowCreated();
    void layoutMainWindow();
    void onMainWindowRightMouse();
    void onMainWindowDoubleClicked();
    void onTrayEvent(int action);
    void showEditMenuFromList1();
    void showEditMenuFromList2();
    void showClock();

    void openNewCard();
    void onHealthCareMenuSelected();
    void onDewormingMenuSelected();
    void onPigSalesMenuSelected();
    void openHealthCareSheet();
    void openDewormingSheet();
    void openPigSalesLedger();
    void exitProgram();

    // The naming rule: caption, title label and tray tip follow the company name.
    void applyCompanyName();

    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    SowDirectory* directory() const { return m_directory; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    // The menu shown by the last pop-up (tests read it instead of a blocking menu).
    QMenu* lastPopupMenu() const { return m_lastPopup; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void popupMenu(QMenu* menu);

    QWidget* m_surface;
    QLabel* m_titleLabel;
    ReportListView* m_list1;
    ReportListView* m_list2;
    QPushButton* m_healthCareButton;
    QPushButton* m_dewormingButton;
    QPushButton* m_pigSalesButton;
    StatusBar* m_statusBar;
    QTimer* m_clock;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_lastPopup = nullptr;
    SowDirectory* m_directory = nullptr;
};
