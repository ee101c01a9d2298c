#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>
#include <utility>

class QLabel;
class QLineEdit;

// What every window of the program offers loadWindow: its created handler.
class LoadableWindow
{
public:
    virtual ~LoadableWindow() = default;
    // The window's created handler; loadWindow runs it before the window shows.
    virtual void created() {}
    // Runs once when the window is about to go, whether the user closed it or the program
    // destroyed it.
    virtual void willBeDestroyed() {}
    // A window whose design hides it is not shown by loadWindow.
    virtual bool shownAtLoad() const { return true; }
    // Where a window's controls stand in columns, the left edges (in window coordinates) at which
    // its second, third, ... column begin: Tab then runs down each column in turn. None: the
    // window is read row by row.
    virtual QList<int> tabColumnStarts() const { return {}; }

    // Asked by willBeDestroyed when the user's closing must not go on, so that nothing typed is
    // lost (a save that failed); the window then stays open. The program's destroyWindow always
    // goes on.
    void keepWindowOpen() { m_keepOpen = true; }
    bool takeKeepOpenRequest() { return std::exchange(m_keepOpen, false); }

private:
    bool m_keepOpen = false;
};

enum class WindowMode { Modeless, Modal };

namespace detail {
void prepareWindow(QWidget* window, LoadableWindow* loadable, WindowMode mode);
void showLoadedWindow(QWidget* window);
bool isDestroyed(const QWidget* window);
} // namespace detail

// Creates the window, runs its created handler and shows it. A modal window blocks input to the
// others but does not spin a nested event loop: the caller goes on at once.
template <class W, class... Args> W* loadWindow(WindowMode mode, Args&&... args)
{
    auto* window = new W(std::forward<Args>(args)...);
    detail::prepareWindow(window, window, mode);
    window->created();
    orderTabByPosition(window, window->tabColumnStarts());
    if (window->shownAtLoad() && !detail::isDestroyed(window))
        detail::showLoadedWindow(window);
    return window;
}

// The modal window that a new window must belong to so that it can take input, or null.
QWidget* modalOwner();

// The frame of a window as its design gives it: its object name, caption and fixed size, placed at
// (50, 50) unless the design says otherwise.
void setUpWindowFrame(QWidget* window, const QString& name, const QString& caption, const QSize& size,
                      const QPoint& position = QPoint(50, 50));
// A window larger than the free room of its screen is made to fit it, and moved in where it would
// reach beyond the screen. A window the user may size opens smaller. A fixed-size one gives the
// room it lacks from its large grid or list, which then scrolls; without one, its controls scroll
// inside it on a canvas of the design size. Run by loadWindow before a window first shows.
void fitToAvailableScreen(QWidget* window);
// Moves a window whose frame would reach beyond the free room of its screen in, as far as needed.
void moveIntoRoom(QWidget* window);
// Keeps a dialog that sizes itself (the print dialog, which grows when its options are shown) within
// the room of its screen: whenever it shows or grows it is moved in.
void keepWithinScreen(QWidget* dialog);
// The room a window's inside may take on its screen: the screen's free area less what a desktop's
// frame usually takes around it.
QRect windowRoom(const QWidget* window);
// A title label whose text has grown (a long company name in front of it) shows all of it: the
// label widens about its middle from its design width up to `maxWidth`, and beyond that its font
// shrinks from the design size until the text fits.
void fitTitleLabel(QLabel* label, int designWidth, int maxWidth, int designPixelSize);
// Gives a control its object name and its place within its parent.
void placeControl(QWidget* control, const QString& name, const QRect& geometry);

// Makes an edit box a password input: every typed character shows as "*".
void makePasswordInput(QLineEdit* edit);

// Gives the window's controls the Tab order of reading: left to right along a row, rows from top
// to bottom. With column starts, the window's own controls are read one column after the other,
// each column so.
void orderTabByPosition(QWidget* window, const QList<int>& columnStarts = {});

// Runs the window's willBeDestroyed handler, closes it and frees it once control returns to the
// event loop.
void destroyWindow(QWidget* window);

// The live top-level window of a type, or null.
template <class W> W* findWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<W*>(widget); window && !detail::isDestroyed(window))
            return window;
    }
    return nullptr;
}
