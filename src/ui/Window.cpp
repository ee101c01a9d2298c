#include "ui/Window.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <functional>

namespace {
const char* const destroyedProperty = "sowfarmDestroyed";
const char* const fittedAreaName = "fittedArea";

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
    fitToAvailableScreen(window);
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

namespace {
// The frame is not known before the desktop has drawn it: what a desktop's frame usually takes, a
// title bar and thin borders.
constexpr QMargins usualFrame(4, 30, 4, 4);
} // namespace

QRect windowRoom(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return screen ? screen->availableGeometry().marginsRemoved(usualFrame) : QRect();
}

namespace {
// A fixed-size window whose design has a large scrolling control (a sheet's grid, the ledger's
// list) gives the room it lacks from that control: the controls right of it and below it move in
// by as much, and a control that reaches across its edge (a status bar) shrinks with it. The control
// then scrolls what no longer shows with its own scroll bar, the only one in the window. False,
// with nothing changed, when the window has no such control or would still not fit.
bool shrinkScrollingControl(QWidget* window, const QSize& design, const QSize& lack)
{
    QAbstractScrollArea* largest = nullptr;
    const auto area = [](const QWidget* w) { return w->width() * w->height(); };
    for (auto* control : window->findChildren<QAbstractScrollArea*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isHidden() && (!largest || area(control) > area(largest)))
            largest = control;
    }
    // Smaller than this a grid or a list shows too little to work in.
    constexpr int smallest = 120;
    if (!largest || largest->width() - lack.width() < smallest || largest->height() - lack.height() < smallest)
        return false;
    const QRect scrolling = largest->geometry();
    // Along one axis: a control beyond the scrolling control's far edge moves in; one across it shrinks.
    const auto fitted = [](int first, int last, int edge, int by) {
        if (first > edge)
            return std::pair(first - by, last - by);
        if (last >= edge)
            return std::pair(first, last - by);
        return std::pair(first, last);
    };
    const QRect room(QPoint(0, 0), design - lack);
    QList<std::pair<QWidget*, QRect>> places;
    for (QObject* child : window->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow())
            continue;
        const QRect was = control->geometry();
        const auto [left, right] = fitted(was.left(), was.right(), scrolling.right(), lack.width());
        const auto [top, bottom] = fitted(was.top(), was.bottom(), scrolling.bottom(), lack.height());
        const QRect place(QPoint(left, top), QPoint(right, bottom));
        if (!control->isHidden() && !room.contains(place))
            return false;
        places.append({control, place});
    }
    for (const auto& [control, place] : places)
        control->setGeometry(place);
    return true;
}

// The design's controls stand on a canvas of the design size that scrolls inside the window, so
// every button can still be reached.
void scrollDesignCanvas(QWidget* window, const QSize& design, const QSize& fitted)
{
    auto* area = new QScrollArea(window);
    area->setObjectName(QString::fromLatin1(fittedAreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    auto* canvas = new QWidget;
    canvas->setFixedSize(design);
    area->setWidget(canvas);
    for (QObject* child : window->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && control != area && !control->isWindow())
            control->setParent(canvas);
    }
    area->setGeometry(0, 0, fitted.width(), fitted.height());
    area->lower();
}
} // namespace

void fitToAvailableScreen(QWidget* window)
{
    if (!window->screen() || window->findChild<QScrollArea*>(fittedAreaName))
        return;
    const QRect available = windowRoom(window);
    const QSize design = window->size();
    const QSize fitted = design.boundedTo(available.size());
    if (fitted != design) {
        if (window->minimumSize() != window->maximumSize()) {
            // A window the user may size (the main window, the preview) simply opens smaller; its
            // own layout places its controls.
            window->resize(fitted);
        } else {
            if (!shrinkScrollingControl(window, design, design - fitted))
                scrollDesignCanvas(window, design, fitted);
            window->setFixedSize(fitted);
        }
    }
    moveIntoRoom(window);
}

void moveIntoRoom(QWidget* window)
{
    if (!window->screen())
        return;
    // pos() is where the frame begins.
    const QRect available = windowRoom(window);
    const QSize size = window->size();
    const QPoint at(std::clamp(window->x(), available.left() - usualFrame.left(),
                               std::max(available.left(), available.right() - size.width() + 1) - usualFrame.left()),
                    std::clamp(window->y(), available.top() - usualFrame.top(),
                               std::max(available.top(), available.bottom() - size.height() + 1) - usualFrame.top()));
    if (at != window->pos())
        window->move(at);
}

namespace {
// Moves its dialog back into the room of its screen whenever it shows or grows.
class RoomKeeper : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            moveIntoRoom(static_cast<QWidget*>(watched));
        return false;
    }
};
} // namespace

void keepWithinScreen(QWidget* dialog)
{
    dialog->installEventFilter(new RoomKeeper(dialog));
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

void fitTitleLabel(QLabel* label, int designWidth, int maxWidth, int designPixelSize)
{
    constexpr int padding = 8;
    QFont font = label->font();
    font.setPixelSize(designPixelSize);
    const QString text = label->text();
    const int width = std::max(designWidth, std::min(maxWidth, QFontMetrics(font).horizontalAdvance(text) + padding));
    while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(text) + padding > width)
        font.setPixelSize(font.pixelSize() - 1);
    const QRect old = label->geometry();
    const int middle = old.left() + old.width() / 2;
    label->setGeometry(middle - width / 2, old.top(), width, old.height());
    label->setFont(font);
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
    // Under an application style sheet (a skin) a box not yet polished would take its own sheet
    // without a style change and keep the mask character it took when it was made.
    edit->ensurePolished();
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

namespace {
struct TabStop
{
    QWidget* widget;
    QRect rect;
};

// Reading order: rows from top to bottom, each from left to right. Two controls share a row when
// each one's middle lies beside the other (a label and a button of one line differ in top by a
// few pixels; a tall list beside several lines is a row of its own, taken where it begins). A
// control that reaches down beside the next row and stands right of all of it (a button beside two
// boxes one over the other) is read after that row, as a user reads the boxes before the button.
QList<TabStop> inReadingOrder(QList<TabStop> stops)
{
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TabStop& a, const TabStop& b) { return a.rect.top() < b.rect.top(); });
    const auto beside = [](const QRect& a, const QRect& b) {
        return a.center().y() >= b.top() && a.center().y() <= b.bottom() && b.center().y() >= a.top() &&
               b.center().y() <= a.bottom();
    };
    const auto byLeft = [](const TabStop& a, const TabStop& b) { return a.rect.left() < b.rect.left(); };
    QList<QList<TabStop>> rows;
    while (!stops.isEmpty()) {
        const QRect first = stops.front().rect;
        QList<TabStop> row{stops.takeFirst()};
        for (qsizetype i = 0; i < stops.size();) {
            if (beside(stops[i].rect, first))
                row.append(stops.takeAt(i));
            else
                ++i;
        }
        std::stable_sort(row.begin(), row.end(), byLeft);
        rows.append(row);
    }
    for (qsizetype r = 0; r + 1 < rows.size(); ++r) {
        QList<TabStop>& next = rows[r + 1];
        int nextRight = next.front().rect.right();
        for (const TabStop& stop : next)
            nextRight = std::max(nextRight, stop.rect.right());
        const auto reachesBesideNext = [&](const TabStop& stop) {
            return stop.rect.left() > nextRight && std::any_of(next.begin(), next.end(), [&](const TabStop& other) {
                       return stop.rect.top() <= other.rect.bottom() && stop.rect.bottom() >= other.rect.top();
                   });
        };
        for (qsizetype i = 0; i < rows[r].size();) {
            if (reachesBesideNext(rows[r][i]))
                next.append(rows[r].takeAt(i));
            else
                ++i;
        }
    }
    QList<TabStop> ordered;
    for (const QList<TabStop>& row : rows)
        ordered += row;
    return ordered;
}
} // namespace

void orderTabByPosition(QWidget* window, const QList<int>& columnStarts)
{
    // The controls Tab stops at: a control made of inner widgets (a date box, a grid) counts once;
    // a tab control is a container whose tab bar and pages' controls are stops of their own.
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
    // The pages of a tab control lie over one another: each page is ordered on its own, and Tab
    // goes from the tab bar into the page shown.
    const auto pageOf = [window](QWidget* widget) -> QWidget* {
        for (QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
            if (p->parentWidget() && qobject_cast<QStackedWidget*>(p->parentWidget()) &&
                qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()))
                return p;
        }
        return nullptr;
    };
    QHash<QWidget*, QList<TabStop>> groups; // by page; the window's own controls under null
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (isStop(widget))
            groups[pageOf(widget)].append({widget, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())});
    }
    // The window's own controls, column by column; a control belongs to the column its left edge
    // stands in. Down a column a group box is read whole, where it stands, before what follows it.
    const auto inColumns = [window, &columnStarts](const QList<TabStop>& stops) {
        if (columnStarts.isEmpty())
            return inReadingOrder(stops);
        QHash<QWidget*, QList<TabStop>> boxed; // the stops of each group box of the window
        QList<TabStop> units;
        for (const TabStop& stop : stops) {
            QWidget* outer = stop.widget;
            while (outer->parentWidget() && outer->parentWidget() != window)
                outer = outer->parentWidget();
            auto* box = qobject_cast<QGroupBox*>(outer);
            if (!box || box == stop.widget) {
                units.append(stop);
                continue;
            }
            if (!boxed.contains(box))
                units.append({box, box->geometry()});
            boxed[box].append(stop);
        }
        QList<QList<TabStop>> columns(columnStarts.size() + 1);
        for (const TabStop& unit : units) {
            const auto column = std::count_if(columnStarts.begin(), columnStarts.end(),
                                              [&unit](int start) { return unit.rect.left() >= start; });
            columns[column].append(unit);
        }
        QList<TabStop> ordered;
        for (const QList<TabStop>& column : columns) {
            for (const TabStop& unit : inReadingOrder(column))
                ordered += boxed.contains(unit.widget) ? inReadingOrder(boxed.value(unit.widget)) : QList{unit};
        }
        return ordered;
    };
    QList<QWidget*> chain;
    const std::function<void(QWidget*)> appendGroup = [&](QWidget* page) {
        for (const TabStop& stop : page ? inReadingOrder(groups.value(page)) : inColumns(groups.value(page))) {
            auto* tabs = qobject_cast<QTabWidget*>(stop.widget->parentWidget());
            const bool tabBar = tabs && qobject_cast<QTabBar*>(stop.widget);
            // The tab control hands the focus on to its tab bar: left where it was made in the chain,
            // Tab from the last control would go to the tab bar instead of back to the first.
            if (tabBar)
                chain.append(tabs);
            chain.append(stop.widget);
            if (tabBar) {
                for (int i = 0; i < tabs->count(); ++i)
                    appendGroup(tabs->widget(i));
            }
        }
    };
    appendGroup(nullptr);
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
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
