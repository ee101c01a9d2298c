#include "ui/Window.h"
#include "SowfarmTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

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

// A fixed-size window of a given design size, with a box at its top left and a button at its
// lower right corner, as the ledger and the sheets have theirs.
class DesignWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    explicit DesignWindow(const QSize& size)
    {
        setUpWindowFrame(this, QStringLiteral("DesignWindow"), QStringLiteral("设计"), size);
        placeControl(new QLineEdit(this), QStringLiteral("编辑框1"), QRect(10, 10, 100, 20));
        auto* hidden = new QLineEdit(this);
        placeControl(hidden, QStringLiteral("编辑框2"), QRect(10, 40, 100, 20));
        hidden->hide();
        placeControl(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("按钮1"),
                     QRect(size.width() - 90, size.height() - 40, 80, 30));
    }
};

using WindowTest = SowfarmTest;

TEST_F(WindowTest, AFixedSizeWindowLargerThanTheScreenFitsItAndScrollsToEveryControl)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        const char* what;
        QSize design;
    } cases[] = {
        {"wider and taller", screen.size() + QSize(150, 100)},
        {"taller only", QSize(screen.width() / 2, screen.height() + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = loadWindow<DesignWindow>(WindowMode::Modeless, c.design);
        processEvents();
        // The frame stays within the screen, the window's size is fixed still.
        EXPECT_TRUE(screen.contains(QRect(w->pos(), w->size() + QSize(8, 34)))) << w->pos().x() << "," << w->pos().y();
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        // The controls keep their design places and show as before (a hidden one stays hidden).
        auto* button = w->findChild<QPushButton*>("按钮1");
        auto* box = w->findChild<QLineEdit*>("编辑框1");
        EXPECT_EQ(button->geometry(), QRect(c.design.width() - 90, c.design.height() - 40, 80, 30));
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(w->findChild<QLineEdit*>("编辑框2")->isVisible());
        // The button at the far corner is reached by scrolling.
        auto* area = w->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        area->ensureWidgetVisible(button);
        EXPECT_TRUE(w->rect().contains(QRect(button->mapTo(w, QPoint(0, 0)), button->size())));
        // Tab still runs through the controls in their order.
        QStringList chain;
        for (QWidget* at = box->nextInFocusChain(); at != box; at = at->nextInFocusChain()) {
            if (at->objectName().startsWith("编辑框") || at->objectName().startsWith("按钮"))
                chain.append(at->objectName());
        }
        EXPECT_EQ(chain, QStringList({"编辑框2", "按钮1"}));
        destroyWindow(w);
    }

    // A window that fits keeps its design size and its controls stay on the window itself.
    auto* small = loadWindow<DesignWindow>(WindowMode::Modeless, QSize(400, 300));
    EXPECT_EQ(small->size(), QSize(400, 300));
    EXPECT_EQ(small->findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(small->findChild<QPushButton*>("按钮1")->parentWidget(), small);
    destroyWindow(small);
    processEvents();
}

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
