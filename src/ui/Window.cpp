#include "ui/Window.h"

#include <QEvent>
#include <QHash>
#include <QObject>

namespace {
const char* const destroyedProperty = "sowfarmDestroyed";

// Sees the user closing a loaded window, so that its willBeDestroyed handler runs exactly once.
class CloseWatcher : public QObject
{
public:
    QHash<QObject*, LoadableWindow*> windows;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && !retire(qobject_cast<QWidget*>(watched))) {
            event->ignore();
            return true;
        }
        return false;
    }

    // Runs the window's willBeDestroyed once; false when the window asked to stay open.
    bool retire(QWidget* window)
    {
        if (!window || detail::isDestroyed(window))
            return true;
        LoadableWindow* loadable = windows.value(window);
        if (loadable) {
            loadable->willBeDestroyed();
            if (loadable->takeKeepOpenRequest())
                return false;
        }
        windows.remove(window);
        window->setProperty(destroyedProperty, true);
        return true;
    }
};

CloseWatcher& watcher()
{
    static auto* w = new CloseWatcher;
    return *w;
}
} // namespace

namespace detail {
void prepareWindow(QWidget* window, LoadableWindow* loadable, WindowMode mode)
{
    // A window opened from a modal window belongs to it: otherwise the modal window would block its
    // input (the print settings opened from the ledger, the query windows are opened from the main
    // window, which is not modal).
    if (!window->parentWidget())
        if (QWidget* owner = modalOwner())
            window->setParent(owner, window->windowFlags() | Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (mode == WindowMode::Modal)
        window->setWindowModality(Qt::ApplicationModal);
    watcher().windows.insert(window, loadable);
    QObject::connect(window, &QObject::destroyed, [window] { watcher().windows.remove(window); });
    window->installEventFilter(&watcher());
}

void showLoadedWindow(QWidget* window)
{
    // A window that is shown for the first time comes up on top.
    window->show();
    window->activateWindow();
}

bool isDestroyed(const QWidget* window)
{
    return window->property(destroyedProperty).toBool();
}
} // namespace detail

QWidget* modalOwner()
{
    return QApplication::activeModalWidget();
}

void setUpWindowFrame(QWidget* window, const QString& name, const QString& caption, const QSize& size,
                      const QPoint& position)
{
    window->setObjectName(name);
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    window->setWindowTitle(caption);
    window->setFixedSize(size);
    window->move(position);
}

void placeControl(QWidget* control, const QString& name, const QRect& geometry)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
}

void destroyWindow(QWidget* window)
{
    if (!window || detail::isDestroyed(window))
        return;
    watcher().retire(window);
    watcher().windows.remove(window);
    window->setProperty(destroyedProperty, true);
    window->hide();
    window->deleteLater();
}
