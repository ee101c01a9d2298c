#include "SowfarmTest.h"
#include "herd/DewormingSheetWindow.h"
#include "herd/HealthCareSheetWindow.h"
#include "herd/ProductionSheetWindow.h"
#include "herd/QueryWindows.h"
#include "herd/SowCardWindow.h"
#include "report/FormulaWindow.h"
#include "report/PrintSettingsWindow.h"
#include "report/ReportHostWindow.h"
#include "sales/PigSaleEntryWindow.h"
#include "sales/PigSalesWindow.h"
#include "shell/ChangePasswordWindow.h"
#include "shell/CompanyNameWindow.h"
#include "shell/HelpAndTools.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "ui/AdvancedGrid.h"
#include "ui/GridDocument.h"
#include "ui/PrintDialog.h"
#include "ui/PrintPreviewWindow.h"
#include "ui/ProgramState.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>

// The test platform's screen is 800 x 600, the smallest screen the program is made for. Every
// window opens inside it, frame included, with every control it shows within the window.
class ScreenFitTest : public SowfarmTest
{
protected:
    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // What a desktop's frame takes around the window's inside, as the fit reckons with it.
    static QRect frameOf(const QWidget* window)
    {
        return QRect(window->pos(), window->size().grownBy(QMargins(4, 30, 4, 4)));
    }

    // Inside a grid's or a list's view the rows and cells scroll; everything else stands within
    // the window.
    static bool scrolls(const QWidget* control, const QWidget* window)
    {
        for (const QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                return true;
        }
        return false;
    }

    static void expectFitted(QWidget* window)
    {
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(screen().contains(frameOf(window)))
            << window->x() << "," << window->y() << " " << window->width() << "x" << window->height();
        int verticalBars = 0;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // A plain panel under the controls may reach beyond the window: it shows nothing.
            if (!control->isVisible() || control->isWindow() || scrolls(control, window) ||
                control->metaObject() == &QWidget::staticMetaObject)
                continue;
            const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(place))
                << control->metaObject()->className() << " " << qPrintable(control->objectName()) << " at " << place.x()
                << "," << place.y() << " " << place.width() << "x" << place.height();
            if (auto* bar = qobject_cast<QScrollBar*>(control); bar && bar->orientation() == Qt::Vertical)
                ++verticalBars;
        }
        // A fitted window scrolls with one bar, not with a second one around its grid or list.
        EXPECT_LE(verticalBars, 1);
    }
};

TEST_F(ScreenFitTest, EveryWindowOpensWithinAnEightHundredBySixHundredScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 600));
    programState().selectedCardNumber = QStringLiteral("X1");
    programState().companyName = QStringLiteral("很长很长的公司名称有限责任公司第一分公司第二养殖场");
    const std::function<QWidget*()> windows[] = {
        [] { return loadWindow<LoginWindow>(WindowMode::Modeless); },
        [] { return loadWindow<MainWindow>(WindowMode::Modeless); },
        [] { return loadWindow<SowCardWindow>(WindowMode::Modal); },
        [] { return loadWindow<ProductionSheetWindow>(WindowMode::Modal); },
        [] { return loadWindow<HealthCareSheetWindow>(WindowMode::Modal); },
        [] { return loadWindow<DewormingSheetWindow>(WindowMode::Modal); },
        [] { return loadWindow<FarrowingQueryWindow>(WindowMode::Modeless); },
        [] { return loadWindow<BreedableQueryWindow>(WindowMode::Modeless); },
        [] { return loadWindow<CompanyNameWindow>(WindowMode::Modal); },
        [] { return loadWindow<ChangePasswordWindow>(WindowMode::Modal); },
        [] { return loadWindow<PigSalesWindow>(WindowMode::Modal); },
        [] { return loadWindow<PigSaleEntryWindow>(WindowMode::Modal); },
        [] {
            auto* ledger = loadWindow<PigSalesWindow>(WindowMode::Modeless);
            return printListView(ledger, ledger->list());
        },
        [] {
            auto* ledger = loadWindow<PigSalesWindow>(WindowMode::Modeless);
            printListView(ledger, ledger->list())->openFormulaWindow();
            return static_cast<QWidget*>(findWindow<FormulaWindow>());
        },
        [] {
            auto* grid = loadWindow<HealthCareSheetWindow>(WindowMode::Modeless)->findChild<AdvancedGrid*>();
            gridPrintPreview(*grid);
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (qobject_cast<PrintPreviewWindow*>(top) && top->isVisible())
                    return top;
            }
            return static_cast<QWidget*>(nullptr);
        },
    };
    for (const auto& open : windows) {
        QWidget* window = open();
        processEvents();
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->metaObject()->className());
        expectFitted(window);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            top->hide();
            top->deleteLater();
        }
        processEvents();
    }

    // The report's own window is never shown: it only holds the report and opens its preview.
    auto* host = loadWindow<ReportHostWindow>(WindowMode::Modeless);
    processEvents();
    EXPECT_FALSE(host->isVisible());
}

// The sheets and the ledger give the room they lack from their grid or list, which keeps its
// own scroll bar; their buttons and status bar stay below it, in the window.
TEST_F(ScreenFitTest, ALargeWindowGivesTheRoomItLacksFromItsGridOrList)
{
    programState().selectedCardNumber = QStringLiteral("X1");
    auto* sheet = loadWindow<ProductionSheetWindow>(WindowMode::Modal);
    processEvents();
    EXPECT_EQ(sheet->findChild<QScrollArea*>(), nullptr);
    auto* grid = sheet->findChild<AdvancedGrid*>(QStringLiteral("高级表格1"));
    EXPECT_EQ(grid->pos(), QPoint(0, 0));
    EXPECT_EQ(grid->size(), QSize(875, 600) - (QSize(880, 700) - sheet->size()));
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    for (const char* name : {"按钮1", "按钮2", "按钮3", "状态条1"}) {
        SCOPED_TRACE(name);
        auto* control = sheet->findChild<QWidget*>(QString::fromUtf8(name));
        EXPECT_GT(control->y(), grid->geometry().bottom());
        EXPECT_TRUE(sheet->rect().contains(control->geometry()));
    }
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("状态条1"))->width(), sheet->width());
}

// 关于 with a company name of any length: the box, its text and its 确定 stay on the screen; a name
// too long for it is cut short.
TEST_F(ScreenFitTest, TheAboutBoxFitsTheScreenWhateverTheCompanyName)
{
    setMessageBoxResponder({}); // the real box
    for (const QString& name :
         {QString(30000, QChar(0x5F88)), QString(30000, QLatin1Char('W')), QStringLiteral("岑家猪场")}) {
        SCOPED_TRACE(name.size());
        programState().companyName = name;
        QRect frame, okButton;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            frame = frameOf(box);
            okButton = QRect(box->buttons().front()->mapTo(box, QPoint(0, 0)), box->buttons().front()->size());
            EXPECT_TRUE(box->rect().contains(okButton));
            shown = box->text();
            box->accept();
        });
        showAbout();
        EXPECT_TRUE(screen().contains(frame)) << frame.width() << "x" << frame.height();
        EXPECT_EQ(shown, aboutText(name));
        EXPECT_EQ(shown.contains(name), name.size() < 10);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("〈") + name.left(5)));
    }
}

// The print dialog grows downwards when its options are shown: it is moved up so that 打印 and 取消
// stay on the screen.
TEST_F(ScreenFitTest, ThePrintDialogStaysOnTheScreenWithItsOptionsShown)
{
    setPrintDialogResponder({}); // the platform's own dialog
    QRect collapsed, expanded;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->move(dialog->x(), screen().bottom() - dialog->height() - 40); // low on the screen
        processEvents();
        collapsed = frameOf(dialog);
        QPushButton* options = nullptr;
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text().contains(QStringLiteral("选项")) || button->text().contains(QStringLiteral("Options")))
                options = button;
        }
        ASSERT_NE(options, nullptr);
        options->click();
        processEvents();
        expanded = frameOf(dialog);
        dialog->reject();
    });
    QPrinter printer;
    EXPECT_FALSE(choosePrinter(printer, nullptr, 3));
    EXPECT_TRUE(screen().contains(collapsed));
    EXPECT_GT(expanded.height(), collapsed.height());
    EXPECT_TRUE(screen().contains(expanded)) << expanded.y() << "+" << expanded.height();
}
