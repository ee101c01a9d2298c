/*
 * Builds and runs the main window. The constructor places the title, two ReportListViews and three
 * buttons on a MainSurface at design positions, and creates the status bar and a one-second clock
 * that does not yet run. buildMenus then builds the menus and the SowDirectory that serves both
 * lists and the edit and query entries. onMainWindowCreated loads the company name, adds a tray
 * icon where the desktop has one, marks the all-cards view, refreshes the directory, starts the
 * clock and lays out. layoutMainWindow then re-places every control from the window size on each
 * resize and on each company-name change.
 */
#include "shell/MainWindow.h"

#include "herd/DewormingSheetWindow.h"
#include "herd/HealthCareSheetWindow.h"
#include "herd/SowCardWindow.h"
#include "herd/SowDirectory.h"
#include "platform/Text.h"
#include "sales/PigSalesWindow.h"
#include "shell/ChangePasswordWindow.h"
#include "shell/CompanyNameWindow.h"
#include "shell/DatabaseBackup.h"
#include "shell/HelpAndTools.h"
#include "shell/LocalFiles.h"
#include "shell/ProgramIcon.h"
#include "ui/ChangeNotices.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {
// The window's own surface: the right button and the double-click outside the lists.
class MainSurface : public QWidget
{
public:
    using QWidget::QWidget;
    // Both callbacks are optional: an empty one is skipped, so the surface handles mouse events
    // even before MainWindow sets them.
    std::function<void()> onRightMouse;
    std::function<void()> onDoubleClick;

protected:
    // Runs the callback first and then hands the press to QWidget, so the default handling still
    // happens after the menu is requested.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton && onRightMouse)
            onRightMouse();
        QWidget::mousePressEvent(event);
    }
    // Only a left-button double-click triggers the callback; any other button goes straight to
    // QWidget.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onDoubleClick)
            onDoubleClick();
        QWidget::mouseDoubleClickEvent(event);
    }
};

// The tray action code of the right mouse button on the icon.
constexpr int trayRightButton = 3;

// Every layout coordinate goes through truncateToInt, which gives the truncation toward zero that
// MainWindowLayout promises.
int truncated(double value)
{
    return truncateToInt(value);
}
} // namespace

int trayActionCode(QSystemTrayIcon::ActivationReason reason)
{
    // Qt numbers a left click 3, the code the tray handler reads as the right button: only the
    // context action (the right button) is given that code.
    switch (reason) {
    case QSystemTrayIcon::Context:
        return trayRightButton;
    case QSystemTrayIcon::Trigger:
        return 1;
    case QSystemTrayIcon::DoubleClick:
        return 2;
    case QSystemTrayIcon::MiddleClick:
        return 4;
    // Unknown and any other reason give 0, which onTrayEvent ignores like every code but 3.
    default:
        return 0;
    }
}

// At the 999 by 720 design size: lists 416 wide and 514 high at top 64, list1 at 80, list2 at 503,
// title top 10, buttons at top 599.
MainWindowLayout computeMainWindowLayout(int width, int height, int titleWidth, const int buttonWidths[3])
{
    const double w = width;
    const double h = height;
    // Value-initialised, so every field starts at 0 before it is set below.
    MainWindowLayout l{};
    l.listWidth = truncated(w * 0.417);
    l.listHeight = truncated(h * 0.714);
    // The lists stand 80 pixels in from the edges while that leaves them apart; in a smaller window
    // both margins shrink alike, so the lists stay side by side with a gap between them and neither
    // covers the other's scroll bar.
    constexpr int margin = 80;
    constexpr int minimumGap = 7; // the gap at the design size
    // Example at width 800: lists are 333 wide, (800 - 666 - 7) / 2 gives 63, so list1 stands at
    // 63 and list2 at 404, leaving 8 pixels between them.
    const int fittingMargin = std::max(0, (width - 2 * l.listWidth - minimumGap) / 2);
    l.list1Left = std::min(margin, fittingMargin);
    // The second list mirrors the first: its right edge stands list1Left in from the window's
    // right edge.
    l.list2Left = truncated((w - l.list1Left) - l.listWidth);
    // Centres the title on the width that fitTitleLabel has just given it; a 352-pixel title in a
    // 999-pixel window starts at 323.
    l.titleLeft = truncated(w / 2 - titleWidth / 2.0);
    l.titleTop = truncated(h * 0.014);
    l.listTop = truncated(h * 0.09);
    l.buttonLefts[0] = truncated(w * 0.33);
    // Buttons follow one another 24 pixels apart from a third of the width: with 96-pixel buttons
    // at 999 wide they stand at 329, 449 and 569.
    l.buttonLefts[1] = l.buttonLefts[0] + buttonWidths[0] + 24;
    l.buttonLefts[2] = l.buttonLefts[1] + buttonWidths[1] + 24;
    l.buttonTop = truncated(h * 0.832);
    return l;
}

// The title, lists and buttons are created without a parent here; the loop below reparents them to
// the surface, which then owns them.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_surface(new MainSurface(this)), m_titleLabel(new QLabel(QStringLiteral("母猪目录"))),
      m_list1(new ReportListView), m_list2(new ReportListView),
      m_healthCareButton(new QPushButton(QStringLiteral("母猪保健"))),
      m_dewormingButton(new QPushButton(QStringLiteral("母猪驱虫"))),
      m_pigSalesButton(new QPushButton(QStringLiteral("生猪出栏"))), m_statusBar(new StatusBar({693, 300}, this)),
      m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(programIcon());
    // The design size for the rectangles in the table below; layoutMainWindow replaces those
    // positions once the window is created and on every resize.
    resize(999, 720);
    move(0, 0);

    setCentralWidget(m_surface);
    m_surface->setObjectName(QStringLiteral("surface"));
    // The cast holds because m_surface was created as a MainSurface in the initialiser list.
    auto* surface = static_cast<MainSurface*>(m_surface);
    surface->onRightMouse = [this] { onMainWindowRightMouse(); };
    surface->onDoubleClick = [this] { onMainWindowDoubleClicked(); };

    const struct
    {
        QWidget* widget;
        const char* name;
        QRect geometry;
    } controls[] = {
        {m_titleLabel, "透明标签1", QRect(320, 10, 352, 40)},  {m_list1, "超级列表框1", QRect(144, 65, 416, 500)},
        {m_list2, "超级列表框2", QRect(575, 65, 416, 500)},    {m_healthCareButton, "按钮1", QRect(329, 583, 96, 30)},
        {m_dewormingButton, "按钮2", QRect(449, 583, 96, 30)}, {m_pigSalesButton, "按钮3", QRect(569, 583, 96, 30)},
    };
    // Each control is reparented to the surface, given its object name and given its design
    // rectangle.
    for (const auto& c : controls) {
        c.widget->setParent(m_surface);
        c.widget->setObjectName(QString::fromUtf8(c.name));
        c.widget->setGeometry(c.geometry);
    }
    QFont titleFont(QStringLiteral("黑体"));
    titleFont.setPixelSize(29);
    titleFont.setWeight(QFont::Normal);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont listFont(QStringLiteral("宋体"));
    listFont.setPixelSize(14);
    m_list1->setFont(listFont);
    m_list2->setFont(listFont);

    m_statusBar->setObjectName(QStringLiteral("状态条1"));
    setStatusBar(m_statusBar);

    m_clock->setObjectName(QStringLiteral("时钟1"));
    // The clock is only configured here; onMainWindowCreated starts it.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::showClock);

    // Must come after the lists and the status bar exist, since buildMenus hands them to the
    // SowDirectory it creates.
    buildMenus();

    connect(m_healthCareButton, &QPushButton::clicked, this, &MainWindow::openHealthCareSheet);
    connect(m_dewormingButton, &QPushButton::clicked, this, &MainWindow::openDewormingSheet);
    connect(m_pigSalesButton, &QPushButton::clicked, this, &MainWindow::openPigSalesLedger);
    // A right click on an item in either list opens the same edit menu, whose entries are served
    // by the SowDirectory.
    connect(m_list1, &ReportListView::itemRightClicked, this, &MainWindow::showEditMenuFromList1);
    connect(m_list2, &ReportListView::itemRightClicked, this, &MainWindow::showEditMenuFromList2);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Adds an entry and connects it only when a handler is given; passing nullptr leaves the
    // action unconnected, for connecting to the SowDirectory later.
    const auto entry = [this](QMenu* menu, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        if constexpr (!std::is_same_v<decltype(handler), std::nullptr_t>)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };

    m_fileMenu = bar->addMenu(QStringLiteral("文件"));
    m_fileMenu->setObjectName(QStringLiteral("文件"));
    entry(m_fileMenu, QStringLiteral("添加[母猪管理卡]"), &MainWindow::openNewCard);
    m_fileMenu->addSeparator();
    entry(m_fileMenu, QStringLiteral("母猪保健"), &MainWindow::onHealthCareMenuSelected);
    entry(m_fileMenu, QStringLiteral("母猪驱虫"), &MainWindow::onDewormingMenuSelected);
    entry(m_fileMenu, QStringLiteral("生猪出栏"), &MainWindow::onPigSalesMenuSelected);
    m_fileMenu->addSeparator();
    entry(m_fileMenu, QStringLiteral("退出程序"), &MainWindow::exitProgram);

    m_editMenu = bar->addMenu(QStringLiteral("编辑"));
    m_editMenu->setObjectName(QStringLiteral("编辑"));
    // The edit and query entries start unconnected: their handlers belong to the SowDirectory,
    // which is created only at the end, once the view entries exist.
    QAction* modify = entry(m_editMenu, QStringLiteral("修改"), nullptr);
    QAction* production = entry(m_editMenu, QStringLiteral("生产情况"), nullptr);
    m_editMenu->addSeparator();
    QAction* remove = entry(m_editMenu, QStringLiteral("删除"), nullptr);

    QMenu* query = bar->addMenu(QStringLiteral("查询"));
    query->setObjectName(QStringLiteral("查询"));
    QAction* farrowing = entry(query, QStringLiteral("分娩日期查询"), nullptr);
    QAction* breedable = entry(query, QStringLiteral("可配种查询"), nullptr);

    QMenu* setup = bar->addMenu(QStringLiteral("设置"));
    setup->setObjectName(QStringLiteral("设置"));
    // Free functions connected with this as context, so the connections end when the window is
    // destroyed.
    entry(setup, QStringLiteral("公司名称设置"), &openCompanyNameSetting);
    entry(setup, QStringLiteral("修改密码"), &openChangePassword);
    entry(setup, QStringLiteral("数据库备份"), &onBackupSelected);

    QMenu* view = bar->addMenu(QStringLiteral("查看"));
    view->setObjectName(QStringLiteral("查看"));
    QList<QAction*> viewEntries;
    // The five view entries are collected in this order and handed to the SowDirectory; MainWindow
    // connects none of them itself.
    for (const QString& text : {QStringLiteral("今天添加"), QStringLiteral("昨天添加"), QStringLiteral("本月添加"),
                                QStringLiteral("今年添加"), QStringLiteral("所有卡号")})
        viewEntries.append(entry(view, text, nullptr));

    QMenu* tools = bar->addMenu(QStringLiteral("工具"));
    tools->setObjectName(QStringLiteral("工具"));
    entry(tools, QStringLiteral("计算器"), &runCalculator);
    entry(tools, QStringLiteral("记事本"), &runNotepad);

    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("帮助"));
    entry(help, QStringLiteral("关于"), &showAbout);
    entry(help, QStringLiteral("官网"), &openWebSite);

    // Parented to the window, which owns it; the edit and query actions are connected to it right
    // after.
    m_directory = new SowDirectory(m_list1, m_list2, m_statusBar, viewEntries, this);
    connect(modify, &QAction::triggered, m_directory, &SowDirectory::modifySelectedCard);
    connect(production, &QAction::triggered, m_directory, &SowDirectory::openProductionSheet);
    connect(remove, &QAction::triggered, m_directory, &SowDirectory::confirmDeleteCards);
    connect(farrowing, &QAction::triggered, m_directory, &SowDirectory::openFarrowingQuery);
    connect(breedable, &QAction::triggered, m_directory, &SowDirectory::openBreedableQuery);
}

// Runs once the window has been loaded; the order matters, as the name must be known before
// applyCompanyName and the view must be marked before the directory is refreshed.
void MainWindow::onMainWindowCreated()
{
    emit changeNotices().signedIn();
    ProgramState& state = programState();
    // Without a stored name, programState keeps the company name it already holds.
    if (const std::optional<QString> name = storedCompanyName())
        state.companyName = *name;

    // Where the desktop has no notification area the program simply runs without a tray icon.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon = new QSystemTrayIcon(programIcon(), this);
        // Each activation is turned into the tray handler's code before onTrayEvent sees it.
        connect(m_trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { onTrayEvent(trayActionCode(reason)); });
        m_trayIcon->show();
    }
    // Applied before the change signal is connected, so the caption, title and tip are right from
    // the start.
    applyCompanyName();
    // "公司名称设置" renames the window at once.
    connect(&changeNotices(), &ChangeNotices::companyNameChanged, this, &MainWindow::applyCompanyName);

    m_directory->markViewEntry(AllCards);
    m_directory->refreshSowDirectory();
    // The first tick comes a second later, so the clock part of the status bar is filled only
    // then.
    m_clock->start();
    // Lays out again now that the title text and the directory are in place.
    layoutMainWindow();
}

// Reads the name from programState on each call, so it serves both at creation and as the slot for
// companyNameChanged.
void MainWindow::applyCompanyName()
{
    const QString name = programState().companyName;
    setWindowTitle(name + QStringLiteral("母猪管理系统"));
    m_titleLabel->setText(name + QStringLiteral("母猪目录"));
    // There is no tray icon where the desktop has no notification area, hence the check.
    if (m_trayIcon)
        m_trayIcon->setToolTip(name + QStringLiteral("母猪管理系统"));
    // The title's text has changed, so its fitted width and centred position must be worked out
    // again.
    layoutMainWindow();
}

// Called at creation, on each company-name change and on each resize; it reads the buttons'
// current widths rather than assuming their design width of 96.
void MainWindow::layoutMainWindow()
{
    // The title is fitted to the window's width first: a long company name must show whole in a
    // smaller window and take its design size again in a larger one.
    fitTitleLabel(m_titleLabel, 352, width() - 20, 29);
    const int buttonWidths[3] = {m_healthCareButton->width(), m_dewormingButton->width(), m_pigSalesButton->width()};
    const MainWindowLayout l = computeMainWindowLayout(width(), height(), m_titleLabel->width(), buttonWidths);
    m_list1->setGeometry(l.list1Left, l.listTop, l.listWidth, l.listHeight);
    m_list2->setGeometry(l.list2Left, l.listTop, l.listWidth, l.listHeight);
    // Column 2 of each list fills the list's visible width by itself (the list's fill column):
    // a set width of 31 % of the window would reach under the scroll bar and scroll sideways.
    m_titleLabel->move(l.titleLeft, l.titleTop);
    QPushButton* const buttons[3] = {m_healthCareButton, m_dewormingButton, m_pigSalesButton};
    for (int i = 0; i < 3; ++i)
        buttons[i]->move(l.buttonLefts[i], l.buttonTop);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Every resize re-places all controls from the new size.
    layoutMainWindow();
}

// Records the menu and then shows it without blocking at the mouse position, so control returns at
// once and lastPopupMenu names what was shown.
void MainWindow::popupMenu(QMenu* menu)
{
    m_lastPopup = menu;
    menu->popup(QCursor::pos());
}

void MainWindow::onMainWindowRightMouse()
{
    popupMenu(m_fileMenu);
}

// Only code 3 opens the file menu; single, double and middle clicks on the icon do nothing.
void MainWindow::onTrayEvent(int action)
{
    // The notification area reports the right button as its context action.
    if (action == trayRightButton)
        popupMenu(m_fileMenu);
}

void MainWindow::showEditMenuFromList1()
{
    popupMenu(m_editMenu);
}

void MainWindow::showEditMenuFromList2()
{
    popupMenu(m_editMenu);
}

void MainWindow::showClock()
{
    // Writes the current time into part 1 of the status bar on each tick of the clock.
    m_statusBar->setPartText(1, toText(now()));
}

void MainWindow::onMainWindowDoubleClicked()
{
    openNewCard();
}

// Reached from the file menu and from a double-click on the surface; it sets the shared card edit
// mode to 0 before loading the card window modally.
void MainWindow::openNewCard()
{
    programState().cardEditMode = 0;
    loadWindow<SowCardWindow>(WindowMode::Modal);
}

// The three menu handlers do exactly what the matching buttons do.
void MainWindow::onHealthCareMenuSelected()
{
    openHealthCareSheet();
}

void MainWindow::onDewormingMenuSelected()
{
    openDewormingSheet();
}

void MainWindow::onPigSalesMenuSelected()
{
    openPigSalesLedger();
}

void MainWindow::openHealthCareSheet()
{
    loadWindow<HealthCareSheetWindow>(WindowMode::Modal);
}

void MainWindow::openDewormingSheet()
{
    loadWindow<DewormingSheetWindow>(WindowMode::Modal);
}

void MainWindow::openPigSalesLedger()
{
    loadWindow<PigSalesWindow>(WindowMode::Modal);
}

void MainWindow::exitProgram()
{
    // Ends the application's event loop with exit code 0.
    QApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, as "退出程序" does.
    QMainWindow::closeEvent(event);
    exitProgram();
}
