#include "ui/BusyWork.h"
#include "SowfarmTest.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

// The work's clock is the test's: it moves only when the test moves it.
class BusyWorkTest : public SowfarmTest
{
protected:
    void SetUp() override
    {
        SowfarmTest::SetUp();
        BusyWork::setClock([this] { return now; });
    }
    void TearDown() override
    {
        BusyWork::setClock({});
        BusyWork::setShowDelay(BusyWork::defaultShowDelayMs);
        SowfarmTest::TearDown();
    }

    // Runs the body inside the program's own event loop, as the program's handlers run: only there
    // does Qt end the program when its last window closes.
    static void insideEventLoop(const std::function<void()>& body)
    {
        QTimer::singleShot(0, [&] {
            body();
            QCoreApplication::exit(0);
        });
        QApplication::exec();
    }

    qint64 now = 0;
};

TEST_F(BusyWorkTest, TheWaitCursorShowsWhileTheWorkRunsAndGoesAfter)
{
    {
        BusyWork busy(QStringLiteral("正在打开"));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Short work never shows a progress window.
        now = 300;
        EXPECT_TRUE(busy.step(1, 2));
        EXPECT_EQ(busy.progressWindow(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Work longer than a second shows its progress window within half a second of its start, and the bar
// moves with every step from then on.
TEST_F(BusyWorkTest, TheProgressWindowShowsWithinHalfASecondAndItsBarMoves)
{
    BusyWork busy(QStringLiteral("正在生成报表"));
    QVector<int> shownAt;
    QVector<int> values;
    for (int step = 1; step <= 30; ++step) {
        now = step * 50;
        EXPECT_TRUE(busy.step(step, 30));
        if (QProgressDialog* window = busy.progressWindow()) {
            if (shownAt.isEmpty() && window->isVisible())
                shownAt.append(int(now));
            values.append(window->value());
        }
    }
    ASSERT_EQ(shownAt.size(), 1);
    EXPECT_LE(shownAt.front(), 500);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.back(), 30);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values.back(), values.front());
    EXPECT_EQ(busy.progressWindow()->findChild<QProgressBar*>()->maximum(), 30);
}

TEST_F(BusyWorkTest, LongWorkShowsItsProgressAndStopsOnCancel)
{
    BusyWork::setShowDelay(0);
    auto busy = std::make_unique<BusyWork>(QStringLiteral("正在打印"), BusyWork::Cancel::Yes);
    now = 50;
    EXPECT_TRUE(busy->step(1, 10, QStringLiteral("正在打印 第 1 页 / 共 10 页")));
    QProgressDialog* window = busy->progressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->labelText(), QStringLiteral("正在打印 第 1 页 / 共 10 页"));
    EXPECT_EQ(window->value(), 1);
    auto* cancel = window->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    cancel->click();
    EXPECT_FALSE(busy->step(2, 10));
    EXPECT_TRUE(busy->cancelled());
    busy.reset();
    processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {
struct CloseAttempt
{
    const char* name;
    std::function<void(QProgressDialog*)> act;
};

const CloseAttempt closeAttempts[] = {
    {"Escape", [](QProgressDialog* window) { QTest::keyClick(window, Qt::Key_Escape); }},
    {"frame", [](QProgressDialog* window) { window->close(); }},
};
} // namespace

// The sign-in on a large herd: while the main window reads the cards, the progress window is the only
// window on screen. Neither Escape nor its frame closes it, and the program does not end.
TEST_F(BusyWorkTest, WorkThatCannotStopOffersNoCancelAndItsWindowStays)
{
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    for (const CloseAttempt& attempt : closeAttempts) {
        SCOPED_TRACE(attempt.name);
        insideEventLoop([&] {
            BusyWork busy(QStringLiteral("正在登录"));
            now += 500;
            busy.step(0, 0);
            QProgressDialog* window = busy.progressWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->findChild<QPushButton*>(), nullptr);
            EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_TRUE(window->windowFlags() & Qt::WindowTitleHint);
            attempt.act(window);
            processEvents();
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(busy.cancelled());
            now += 50;
            EXPECT_TRUE(busy.step(1, 0));
        });
    }
    EXPECT_EQ(lastWindowClosed.count(), 0);
}

// Where 取消 is offered, Escape and the frame cancel that work as 取消 does, and nothing else: the
// window that was open before the work stays, and the program goes on.
TEST_F(BusyWorkTest, EscapeOrTheFrameCancelsOnlyTheWorkThatOffersCancel)
{
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QWidget before;
    for (const CloseAttempt& attempt : closeAttempts) {
        SCOPED_TRACE(attempt.name);
        for (const bool otherWindowOpen : {false, true}) {
            before.setVisible(otherWindowOpen);
            insideEventLoop([&] {
                BusyWork busy(QStringLiteral("正在打印"), BusyWork::Cancel::Yes);
                now += 500;
                ASSERT_TRUE(busy.step(1, 10));
                ASSERT_NE(busy.progressWindow(), nullptr);
                attempt.act(busy.progressWindow());
                processEvents();
                EXPECT_TRUE(busy.cancelled());
                EXPECT_FALSE(busy.step(2, 10));
            });
            EXPECT_EQ(before.isVisible(), otherWindowOpen);
        }
    }
    EXPECT_EQ(lastWindowClosed.count(), 0);
}

TEST_F(BusyWorkTest, CancelAllStopsOnlyTheWorkThatCanStop)
{
    EXPECT_FALSE(BusyWork::anyRunning());
    {
        BusyWork reading(QStringLiteral("正在读取生猪出栏记录"));
        BusyWork printing(QStringLiteral("正在打印"), BusyWork::Cancel::Yes);
        EXPECT_TRUE(BusyWork::anyRunning());
        BusyWork::cancelAll();
        now += 50;
        EXPECT_FALSE(printing.step(1, 2));
        EXPECT_TRUE(reading.step(1, 2));
    }
    EXPECT_FALSE(BusyWork::anyRunning());
}
