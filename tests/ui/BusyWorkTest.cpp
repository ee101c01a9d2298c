#include "ui/BusyWork.h"
#include "SowfarmTest.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

class BusyWorkTest : public SowfarmTest
{
protected:
    void TearDown() override
    {
        BusyWork::setShowDelay(1000);
        SowfarmTest::TearDown();
    }
};

TEST_F(BusyWorkTest, TheWaitCursorShowsWhileTheWorkRunsAndGoesAfter)
{
    {
        BusyWork busy(QStringLiteral("正在打开"));
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Short work never shows a progress window.
        EXPECT_TRUE(busy.step(1, 2));
        EXPECT_EQ(busy.progressWindow(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyWorkTest, LongWorkShowsItsProgressAndStopsOnCancel)
{
    BusyWork::setShowDelay(0);
    auto busy = std::make_unique<BusyWork>(QStringLiteral("正在打印"), BusyWork::Cancel::Yes);
    QThread::msleep(50);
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

TEST_F(BusyWorkTest, WorkThatCannotStopOffersNoCancel)
{
    BusyWork::setShowDelay(0);
    BusyWork busy(QStringLiteral("正在登录"));
    QThread::msleep(50);
    busy.step(0, 0);
    ASSERT_NE(busy.progressWindow(), nullptr);
    EXPECT_EQ(busy.progressWindow()->findChild<QPushButton*>(), nullptr);
    busy.progressWindow()->cancel(); // Escape
    EXPECT_FALSE(busy.cancelled());
}
