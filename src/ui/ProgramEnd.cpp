#include "ui/ProgramEnd.h"

#include "platform/TerminationSignals.h"
#include "ui/BusyWork.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <utility>

namespace {
// The session has asked the program to end and the windows are not all closed yet.
bool endPending = false;
// The windows are being closed now; a question asked by one of them is on screen.
bool closingWindows = false;
// The dialog of a nested event loop last asked to close, so it is asked once.
QPointer<QWidget> dialogAskedToClose;

bool insideNestedLoop()
{
    return QThread::currentThread()->loopLevel() > 1;
}

// A message box that offers more than one answer waits for the user's answer.
bool asksQuestion(const QWidget* window)
{
    const auto* box = qobject_cast<const QMessageBox*>(window);
    if (!box)
        return false;
    int answers = 0;
    for (const QAbstractButton* button : box->buttons())
        answers += button->isHidden() ? 0 : 1;
    return answers > 1;
}

// The newest visible window that the window owns, or null.
QWidget* newestOwnedWindow(const QWidget* owner)
{
    QWidget* newest = nullptr;
    for (QObject* child : owner->children()) {
        auto* window = qobject_cast<QWidget*>(child);
        if (window && window->isWindow() && window->isVisible())
            newest = window;
    }
    return newest;
}

// The window a user closes first: an open pop-up menu; else the top modal window; else a window
// opened from no other window (the main window, or the sign-in before it). Before any window, the
// windows opened from it, newest first.
QWidget* topWindow()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    QWidget* top = QApplication::activeModalWidget();
    if (!top) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !window->parentWidget()) {
                top = window;
                break;
            }
        }
    }
    while (top) {
        QWidget* owned = newestOwnedWindow(top);
        if (!owned)
            break;
        top = owned;
    }
    return top;
}

// Closes the windows one after the other. Each may ask its question (a nested loop that the user
// answers); one that stays open ends the attempt and the program runs on.
void closeAllWindows()
{
    closingWindows = true;
    QSet<QWidget*> closed;
    while (QWidget* window = topWindow()) {
        // A window that accepted its close and is still there would be closed for ever.
        if (closed.contains(window))
            break;
        closed.insert(window);
        if (!window->close()) {
            endPending = false;
            closingWindows = false;
            return;
        }
    }
    endPending = false;
    closingWindows = false;
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// Inside a nested event loop (a dialog that runs its own), the dialog on top closes first, as its
// frame would close it, unless it asks a question: then its answer comes first. The windows are
// closed once the program is back in its own event loop. Null when there is nothing to close now.
QWidget* nestedDialogToClose()
{
    QWidget* top = QApplication::activePopupWidget();
    if (!top)
        top = QApplication::activeModalWidget();
    // Only a dialog or a menu runs its own loop; a loaded window that happens to be modal waits for
    // its turn.
    const bool runsOwnLoop =
        top && (top->inherits("QMenu") || qobject_cast<QDialog*>(top)) && !dynamic_cast<LoadableWindow*>(top);
    if (!runsOwnLoop || asksQuestion(top) || top == dialogAskedToClose)
        return nullptr;
    return top;
}

// Whether the program can take the next step of its end now.
bool canContinue()
{
    if (!endPending || closingWindows || BusyWork::anyRunning())
        return false;
    return !insideNestedLoop() || nestedDialogToClose();
}

void continueProgramEnd()
{
    if (!canContinue())
        return;
    if (!insideNestedLoop()) {
        closeAllWindows();
        return;
    }
    QWidget* dialog = nestedDialogToClose();
    dialogAskedToClose = dialog;
    dialog->close();
}
} // namespace

void closeWindowsToEndProgram()
{
    endPending = true;
    // Work that can stop stops at its next step; the windows close once it has.
    BusyWork::cancelAll();
    continueProgramEnd();
}

void endProgramOnTerminationSignals()
{
    watchTerminationSignals([](TerminationSignal signal) {
        if (signal == TerminationSignal::Interrupt)
            QCoreApplication::exit(0);
        else
            closeWindowsToEndProgram();
    });
    static bool watching = false;
    if (std::exchange(watching, true))
        return;
    // Each time the event loop is about to wait, the end goes on if the work, the dialog or the question
    // before it is done. Queued, not run at once: the dispatcher is about to wait, which is no place for a
    // window to ask its question.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     QCoreApplication::instance(), [] {
                         if (canContinue())
                             QMetaObject::invokeMethod(QCoreApplication::instance(), &continueProgramEnd,
                                                       Qt::QueuedConnection);
                     });
}
