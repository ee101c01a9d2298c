#include "ui/Window.h"

#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QObject>
#include <QTabWidget>
#include <algorithm>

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

void makePasswordInput(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // The desktop style masks with a dot; the program's password boxes show "*".
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void orderTabByPosition(QWidget* window)
{
    // The controls Tab stops at: a control made of inner widgets (a date box, a grid) counts once;
    // a tab control is a container whose tab bar and pages' controls are stops of their own.
    QList<QWidget*> controls;
    const auto isControl = [](const QWidget* widget) {
        return (widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QTabWidget*>(widget);
    };
    const auto isStop = [window, &isControl](QWidget* widget) {
        if (!isControl(widget) || widget->isWindow())
            return false;
        for (QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (p->isWindow() || isControl(p))
                return false;
        }
        return true;
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (isStop(widget))
            controls.append(widget);
    }
    struct Stop
    {
        QWidget* widget;
        QRect rect;
    };
    QList<Stop> stops;
    for (QWidget* widget : controls)
        stops.append({widget, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.rect.top() < b.rect.top(); });
    // A row: the controls whose middle lies beside the first control of the row (labels and
    // buttons of one line differ in top by a few pixels).
    QList<Stop> ordered;
    for (qsizetype i = 0; i < stops.size();) {
        const QRect first = stops[i].rect;
        qsizetype end = i + 1;
        while (end < stops.size() && stops[end].rect.center().y() <= first.bottom())
            ++end;
        QList<Stop> row = stops.mid(i, end - i);
        std::stable_sort(row.begin(), row.end(),
                         [](const Stop& a, const Stop& b) { return a.rect.left() < b.rect.left(); });
        ordered += row;
        i = end;
    }
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1].widget, ordered[i].widget);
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
