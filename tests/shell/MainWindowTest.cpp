/*
 * Checks the main window against its design: the layout arithmetic first as a pure function, then
 * on a live window as it is resized. Further tests cover the directory lists' columns, the query
 * windows, the title built from set.ini, the menus and pop-ups, and the windows that the buttons
 * and file entries open. Each test inserts its rows with exec before opening the window, because
 * the window reads the cards when it is created. Windows come from open() or loadWindow and are
 * found again with findWindow.
 */
#include "shell/MainWindow.h"
#include "SowfarmTest.h"
#include "herd/DewormingSheetWindow.h"
#include "herd/HealthCareSheetWindow.h"
#include "herd/QueryWindows.h"
#include "herd/SowCardWindow.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "sales/PigSalesWindow.h"
#include "shell/LoginWindow.h"
#include "ui/ProgramState.h"
#include "ui/ReportListView.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// Fixture whose open() loads the main window modeless, so the test carries on while it is shown.
class MainWindowTest : public SowfarmTest
{
protected:
    MainWindow* open() { return loadWindow<MainWindow>(WindowMode::Modeless); }
    // Turns a menu into a list of its entries' texts in order, with "-" for each separator, so one
    // list comparison checks both the wording and the order.
    static QStringList entries(QMenu* menu)
    {
        QStringList texts;
        for (QAction* a : menu->actions())
            texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
};

TEST_F(MainWindowTest, LayoutOfTheDesignExamples)
{
    // Three buttons, each 96 wide: 329, 449 and 569 in the rows below are 120 apart, which is 96
    // plus a 24-pixel gap.
    const int buttons[3] = {96, 96, 96};
    // One row per window size, giving the expected positions that computeMainWindowLayout returns
    // for it.
    const struct
    {
        int w, h;
        int listWidth, listHeight, listTop, list1Left, list2Left, titleLeft, titleTop, b1, b2, b3, buttonTop;
    } cases[] = {
        {999, 720, 416, 514, 64, 80, 503, 323, 10, 329, 449, 569, 599},
        // Below the design size the margins shrink so that the lists never overlap.
        {800, 600, 333, 428, 54, 63, 404, 224, 8, 264, 384, 504, 499},
    };
    for (const auto& c : cases) {
        // The expected titleLeft is (w - 352) / 2 rounded down: (999 - 352) / 2 = 323 and (800 -
        // 352) / 2 = 224.
        const MainWindowLayout l = computeMainWindowLayout(c.w, c.h, 352, buttons);
        EXPECT_EQ(l.listWidth, c.listWidth);
        EXPECT_EQ(l.listHeight, c.listHeight);
        EXPECT_EQ(l.listTop, c.listTop);
        EXPECT_EQ(l.list1Left, c.list1Left);
        EXPECT_EQ(l.list2Left, c.list2Left);
        EXPECT_EQ(l.titleLeft, c.titleLeft);
        EXPECT_EQ(l.titleTop, c.titleTop);
        EXPECT_EQ(l.buttonLefts[0], c.b1);
        EXPECT_EQ(l.buttonLefts[1], c.b2);
        EXPECT_EQ(l.buttonLefts[2], c.b3);
        EXPECT_EQ(l.buttonTop, c.buttonTop);
    }

    // The window lays its controls out on every size change.
    MainWindow* w = open();
    // The resize alone must move the controls to the 800 x 600 row above: list 2 at 404, 54 with
    // 333 by 428, button 3 at 504, 499 and the title at 224, 8.
    w->resize(800, 600);
    auto* list2 = w->findChild<ReportListView*>("超级列表框2");
    EXPECT_EQ(list2->geometry(), QRect(404, 54, 333, 428));
    EXPECT_EQ(list2->columnWidth(1), 100);
    EXPECT_EQ(w->findChild<QPushButton*>("按钮3")->pos(), QPoint(504, 499));
    EXPECT_EQ(w->findChild<QLabel*>("透明标签1")->pos(), QPoint(224, 8));

    // From the design size down to 800 x 600 the lists stay side by side, apart, with the same
    // margin on both sides.
    const int widths[3] = {96, 96, 96};
    // Every width in the range at height 600, not just the two worked rows, so a rounding step
    // that makes the lists touch at some width in between is caught.
    for (int width = 999; width >= 800; --width) {
        const MainWindowLayout l = computeMainWindowLayout(width, 600, 352, widths);
        // Strictly less, so there is at least one pixel between the lists: at 800 list 1 ends at
        // 63 + 333 = 396 and list 2 starts at 404.
        EXPECT_LT(l.list1Left + l.listWidth, l.list2Left) << width;
        EXPECT_GE(l.list1Left, 0) << width;
        // Right margin against left margin: 800 - (404 + 333) = 63, the same as list1Left, so the
        // difference is 0.
        EXPECT_LE(std::abs(width - (l.list2Left + l.listWidth) - l.list1Left), 1) << width;
    }
}

TEST_F(MainWindowTest, DirectoryListsNeverScrollSideways)
{
    // Enough cards for the vertical scroll bar, and a number as long as the column.
    for (int i = 1; i <= 120; ++i)
        exec("insert into dolmarvent_kp (母猪卡号) values (?)", {QStringLiteral("2026-%1-长长的母猪卡号").arg(i)});
    MainWindow* w = open();
    processEvents();
    // The design size, the smallest layout size and one larger than the design size, each with the
    // scroll bar present.
    for (const QSize size : {QSize(999, 720), QSize(800, 600), QSize(1280, 1000)}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        processEvents();
        for (const char* name : {"超级列表框1", "超级列表框2"}) {
            auto* list = w->findChild<ReportListView*>(QString::fromUtf8(name));
            ASSERT_GT(list->itemCount(), 20);
            ASSERT_TRUE(list->verticalScrollBar()->isVisible());
            // Column 2 fills the visible width beside the vertical scroll bar, exactly.
            EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), list->viewport()->width());
            EXPECT_GT(list->columnWidth(2), 100);
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            // A click on a card number leaves 编号 where it was.
            const QRect cell = list->visualRect(list->model()->index(9, 2));
            // Clicking a wide cell is the case where a tree view scrolls sideways to show the
            // cell; the checks below require that nothing moved.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            processEvents();
            EXPECT_EQ(list->currentRow(), 9);
            EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
            EXPECT_EQ(list->header()->offset(), 0);
            // Column 1 starting at x 0 also means column 0 takes no visible width.
            EXPECT_EQ(list->visualRect(list->model()->index(9, 1)).left(), 0);
        }
    }
}

TEST_F(MainWindowTest, QueryWindowsBelongToTheMainWindowAndOpenOnce)
{
    MainWindow* w = open();
    QMenu* query = w->menuBar()->findChild<QMenu*>("查询");
    // Each of the first two 查询 entries is triggered twice, so the counts below prove that a second
    // trigger opens no second window.
    for (int entry : {0, 1}) {
        query->actions().at(entry)->trigger();
        query->actions().at(entry)->trigger();
    }
    processEvents();
    int farrowing = 0, breedable = 0;
    // The query windows have the main window as parent, but as dialogs they are windows of their
    // own, so they appear among the top-level widgets.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (qobject_cast<FarrowingQueryWindow*>(window))
            ++farrowing;
        if (qobject_cast<BreedableQueryWindow*>(window))
            ++breedable;
    }
    EXPECT_EQ(farrowing, 1);
    EXPECT_EQ(breedable, 1);
    // Neither over the other, nor over the status bar with its clock.
    const QRect farrowingFrame = findWindow<FarrowingQueryWindow>()->frameGeometry();
    const QRect breedableFrame = findWindow<BreedableQueryWindow>()->frameGeometry();
    const auto* statusBar = w->findChild<QWidget*>("状态条1");
    // The status bar is mapped to screen coordinates because the dialogs' frame geometry is
    // measured on the screen.
    const QRect statusFrame(statusBar->mapToGlobal(QPoint(0, 0)), statusBar->size());
    EXPECT_FALSE(farrowingFrame.intersects(breedableFrame));
    EXPECT_FALSE(farrowingFrame.intersects(statusFrame));
    EXPECT_FALSE(breedableFrame.intersects(statusFrame));
    EXPECT_EQ(findWindow<FarrowingQueryWindow>()->parentWidget(), w);
    EXPECT_EQ(findWindow<BreedableQueryWindow>()->parentWidget(), w);
    // A dialog of the main window stays in front of it.
    EXPECT_EQ(findWindow<FarrowingQueryWindow>()->windowType(), Qt::Dialog);
    // Their labels stay on one line, clear of the date box.
    for (QWidget* window : {static_cast<QWidget*>(findWindow<FarrowingQueryWindow>()),
                            static_cast<QWidget*>(findWindow<BreedableQueryWindow>())}) {
        auto* label = window->findChild<QLabel*>("标签1");
        EXPECT_FALSE(label->wordWrap());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_LT(label->geometry().right(), window->findChild<QWidget*>("日期框1")->x());
        EXPECT_LE(window->findChild<QWidget*>("按钮1")->geometry().right(), window->width());
    }
}

TEST_F(MainWindowTest, NamingRuleWithAndWithoutCompanyFile)
{
    MainWindow* w = open();
    // Without set.ini the name is empty and the title is the bare system name, with no separator
    // added.
    EXPECT_EQ(w->windowTitle(), "母猪管理系统");
    EXPECT_EQ(w->findChild<QLabel*>("透明标签1")->text(), "母猪目录");
    EXPECT_EQ(programState().companyName, "");
    destroyWindow(w);

    // The file's text becomes the company name, joined to the title and the heading with no space.
    writeWholeFile(runDir() + "/set.ini", textToBytes("岑家猪场"));
    w = open();
    EXPECT_EQ(w->windowTitle(), "岑家猪场母猪管理系统");
    EXPECT_EQ(w->findChild<QLabel*>("透明标签1")->text(), "岑家猪场母猪目录");
    EXPECT_EQ(programState().companyName, "岑家猪场");
    EXPECT_EQ(w->findChild<QLabel*>("透明标签1")->width(), 352);
    destroyWindow(w);

    // A long company name shows whole in the title, which stays centred in the window.
    writeWholeFile(runDir() + "/set.ini", textToBytes("河南省牧原食品股份有限公司第三分场"));
    w = open();
    const QLabel* title = w->findChild<QLabel*>("透明标签1");
    EXPECT_EQ(title->text(), "河南省牧原食品股份有限公司第三分场母猪目录");
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_GE(title->x(), 0);
    EXPECT_LE(title->geometry().right(), w->width());
    // Centred within one pixel, allowing for the integer halving of the two widths.
    EXPECT_LE(std::abs(title->x() + title->width() / 2 - w->width() / 2), 1);

    // It is fitted again whenever the window is resized: smaller at 600 wide, back to the design
    // size of 29 pixels once the window is wide enough again.
    for (const int width : {600, 800, 1280}) {
        SCOPED_TRACE(width);
        w->resize(width, 600);
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
        EXPECT_GE(title->x(), 0);
        EXPECT_LE(title->geometry().right(), w->width());
        EXPECT_LE(std::abs(title->x() + title->width() / 2 - w->width() / 2), 1);
    }
    // Checked after the last resize to 1280, so the font shrunk for 600 must have grown back.
    EXPECT_EQ(title->font().pixelSize(), 29);
}

TEST_F(MainWindowTest, CreatedClosesSignInAndListsAllCards)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A'), ('B'), ('C')");
    loadWindow<LoginWindow>(WindowMode::Modeless);
    MainWindow* w = open();
    processEvents();
    EXPECT_EQ(findWindow<LoginWindow>(), nullptr);
    auto* list1 = w->findChild<ReportListView*>("超级列表框1");
    // Three cards, yet list 1 holds two while the status bar counts all three, so the cards are
    // spread over both lists.
    EXPECT_EQ(list1->itemCount(), 2);
    EXPECT_EQ(list1->rowHeight(), 22);
    auto* status = w->findChild<StatusBar*>("状态条1");
    EXPECT_EQ(status->partText(0), "总共有：3 个卡号");
    QMenu* view = w->menuBar()->findChild<QMenu*>("查看");
    // Entry 4 is 所有卡号, the view chosen at start; the four date filters stay unticked.
    EXPECT_TRUE(view->actions().at(4)->isChecked());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(view->actions().at(i)->isChecked());

    // The clock shows the time in part 1 at each tick.
    EXPECT_EQ(status->partText(1), "");
    // A fixed time, with showClock called directly rather than waiting for a timer tick; the
    // expected text shows no zero padding (4分5秒).
    setNowForTesting(QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5)));
    w->showClock();
    EXPECT_EQ(status->partText(1), "2026年12月14日15时4分5秒");
}

TEST_F(MainWindowTest, MenusInOrder)
{
    MainWindow* w = open();
    QStringList titles;
    for (QAction* a : w->menuBar()->actions())
        titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"文件", "编辑", "查询", "设置", "查看", "工具", "帮助"}));
    const auto menu = [w](const char* name) { return w->menuBar()->findChild<QMenu*>(QString::fromUtf8(name)); };
    EXPECT_EQ(entries(menu("文件")),
              (QStringList{"添加[母猪管理卡]", "-", "母猪保健", "母猪驱虫", "生猪出栏", "-", "退出程序"}));
    EXPECT_EQ(entries(menu("编辑")), (QStringList{"修改", "生产情况", "-", "删除"}));
    EXPECT_EQ(entries(menu("查询")), (QStringList{"分娩日期查询", "可配种查询"}));
    EXPECT_EQ(entries(menu("设置")), (QStringList{"公司名称设置", "修改密码", "数据库备份"}));
    EXPECT_EQ(entries(menu("查看")), (QStringList{"今天添加", "昨天添加", "本月添加", "今年添加", "所有卡号"}));
    EXPECT_EQ(entries(menu("工具")), (QStringList{"计算器", "记事本"}));
    EXPECT_EQ(entries(menu("帮助")), (QStringList{"关于", "官网"}));
}

TEST_F(MainWindowTest, PopupMenus)
{
    exec("insert into dolmarvent_kp (母猪卡号) values ('A')");
    MainWindow* w = open();
    // A point on the bare surface of the window, outside both lists.
    QTest::mouseClick(w->centralWidget(), Qt::RightButton, {}, QPoint(20, 600));
    EXPECT_EQ(w->lastPopupMenu(), w->fileMenu());
    w->lastPopupMenu()->hide();

    auto* list1 = w->findChild<ReportListView*>("超级列表框1");
    // The list's signal is emitted directly, so the edit menu is tested without aiming a real
    // click at a row.
    emit list1->itemRightClicked(0);
    EXPECT_EQ(w->lastPopupMenu(), w->editMenu());
    w->lastPopupMenu()->hide();

    // The tray's right button pops up "文件"; a left click (Qt's code 3), a double or a middle click
    // does nothing.
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick,
                        QSystemTrayIcon::Unknown}) {
        w->onTrayEvent(trayActionCode(reason));
        // lastPopupMenu is still the edit menu from before, which shows that none of these reasons
        // popped anything.
        EXPECT_EQ(w->lastPopupMenu(), w->editMenu()) << reason;
    }
    w->onTrayEvent(trayActionCode(QSystemTrayIcon::Context));
    EXPECT_EQ(w->lastPopupMenu(), w->fileMenu());
    w->lastPopupMenu()->hide();
    // Offscreen there is no notification area: the program runs without a tray icon.
    EXPECT_EQ(w->trayIcon(), nullptr);
}

TEST_F(MainWindowTest, ButtonsAndFileEntriesOpenTheirWindows)
{
    MainWindow* w = open();
    QTest::mouseClick(w->findChild<QPushButton*>("按钮1"), Qt::LeftButton);
    EXPECT_NE(findWindow<HealthCareSheetWindow>(), nullptr);
    destroyWindow(findWindow<HealthCareSheetWindow>());
    // Index 3 counts the separator: 添加, -, 母猪保健, 母猪驱虫.
    w->fileMenu()->actions().at(3)->trigger(); // 母猪驱虫
    EXPECT_NE(findWindow<DewormingSheetWindow>(), nullptr);
    destroyWindow(findWindow<DewormingSheetWindow>());

    // A double-click on the surface opens an empty card.
    programState().cardEditMode = 1;
    QTest::mouseDClick(w->centralWidget(), Qt::LeftButton, {}, QPoint(20, 600));
    auto* card = findWindow<SowCardWindow>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(programState().cardEditMode, 0);
    EXPECT_EQ(card->windowTitle(), "添加【母猪管理卡】");
    EXPECT_EQ(card->windowModality(), Qt::ApplicationModal);
}

TEST_F(MainWindowTest, PigSalesButtonAndEntryOpenTheLedgerModal)
{
    MainWindow* w = open();
    auto* button = w->findChild<QPushButton*>("按钮3");
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* ledger = findWindow<PigSalesWindow>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->windowModality(), Qt::ApplicationModal);
    destroyWindow(ledger);
    // Lets the destroyed ledger go away, so the findWindow below can only see a window opened by
    // the menu entry.
    processEvents();

    QAction* entry = nullptr;
    // The entry is found by its text rather than its position, so a change in the menu's order
    // does not break the test.
    for (QAction* a : w->fileMenu()->actions())
        if (a->text() == "生猪出栏")
            entry = a;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_NE(findWindow<PigSalesWindow>(), nullptr);
}
