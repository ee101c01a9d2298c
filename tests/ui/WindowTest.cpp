#include "ui/Window.h"
#include "SowfarmTest.h"

#include <QCloseEvent>

class PlainWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    int createdRuns = 0;
    int destroyRuns = 0;
    bool keepOpenOnce = false;
    void created() override { ++createdRuns; }
    void willBeDestroyed() override
    {
        ++destroyRuns;
        if (std::exchange(keepOpenOnce, false))
            keepWindowOpen();
    }
};

using WindowTest = SowfarmTest;

TEST_F(WindowTest, LoadRunsCreatedAndDestroyRunsWillBeDestroyedOnce)
{
    auto* w = loadWindow<PlainWindow>(WindowMode::Modeless);
    EXPECT_EQ(w->createdRuns, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(findWindow<PlainWindow>(), w);

    // The user's closing may be refused by the window; the program's destroying may not.
    w->keepOpenOnce = true;
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->destroyRuns, 1);
    EXPECT_EQ(findWindow<PlainWindow>(), w);
    w->keepOpenOnce = true;
    destroyWindow(w);
    EXPECT_EQ(w->destroyRuns, 2);
    EXPECT_EQ(findWindow<PlainWindow>(), nullptr);
    destroyWindow(w); // a second time does nothing
    EXPECT_EQ(w->destroyRuns, 2);
    processEvents();
}

TEST_F(WindowTest, AWindowOpenedFromAModalWindowBelongsToIt)
{
    auto* modal = loadWindow<PlainWindow>(WindowMode::Modal);
    ASSERT_EQ(QApplication::activeModalWidget(), modal);
    // Not owned, the modal window would block the new window's input.
    auto* opened = loadWindow<PlainWindow>(WindowMode::Modeless);
    EXPECT_EQ(opened->parentWidget(), modal);
    EXPECT_TRUE(opened->isWindow());
    destroyWindow(modal);
    processEvents();
    EXPECT_EQ(findWindow<PlainWindow>(), nullptr);
}

#include "WindowTest.moc"
