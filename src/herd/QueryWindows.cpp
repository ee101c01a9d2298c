#include "herd/QueryWindows.h"

#include "herd/CardStore.h"
#include "ui/ChangeNotices.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

QPoint queryWindowPosition(const QRect& ownerFrame, const QRect& available, const QSize& frameSize,
                           const QList<QRect>& keepClear)
{
    constexpr int gap = 8;
    const auto fits = [&](const QPoint& at) {
        const QRect place(at, frameSize);
        if (!available.contains(place))
            return false;
        return std::none_of(keepClear.begin(), keepClear.end(), [&place](const QRect& clear) {
            return place.intersects(clear.adjusted(-gap, -gap, gap, gap));
        });
    };
    // Beside the main window, level with the top of the directory lists, one under the other.
    const int besideTop = std::max(available.top(), ownerFrame.top() + 60);
    for (int y = besideTop; y + frameSize.height() <= available.bottom() + 1; y += frameSize.height() + gap) {
        if (const QPoint at(ownerFrame.right() + gap, y); fits(at))
            return at;
    }
    // Under it, from below list 1, side by side.
    for (int x = std::max(available.left(), ownerFrame.left() + 80); x + frameSize.width() <= available.right() + 1;
         x += frameSize.width() + gap) {
        if (const QPoint at(x, ownerFrame.bottom() + gap); fits(at))
            return at;
    }
    // No room outside (a large or maximised main window): over its lower part, as low as the clock
    // and the other windows allow: just above the bottom at the right, else at the left, and only
    // then higher up.
    const QRect inside = ownerFrame.intersected(available);
    const int right = inside.right() - gap - frameSize.width() + 1;
    const int left = inside.left() + gap;
    const int lowest = inside.bottom() - gap - frameSize.height() + 1;
    for (const int reach : {frameSize.height() + gap, inside.height()}) {
        for (const int x : {right, left}) {
            for (int y = lowest; y >= std::max(inside.top(), lowest - reach); --y) {
                if (fits(QPoint(x, y)))
                    return QPoint(x, y);
            }
        }
    }
    return QPoint(std::max(available.left(), right), std::max(available.top(), inside.top()));
}

DirectoryQueryWindow::DirectoryQueryWindow(const Design& design, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(design.label, this)), m_dateBox(new DateBox(this)),
      m_findButton(new QPushButton(QStringLiteral("查找"), this))
{
    setUpWindowFrame(this, design.objectName, design.caption, QSize(391, 115));
    // A dialog of the main window: the desktop keeps it in front of the window it belongs to.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The label stays on one line: where its text is wider than its design box, the box grows and the
    // date box and the button move right by as much (the window has room for it).
    QRect label = design.labelGeometry;
    label.setWidth(std::max(label.width(), m_label->fontMetrics().horizontalAdvance(design.label) + 2));
    const int shift = std::max(0, label.right() + 4 - design.dateBoxGeometry.left());
    placeControl(m_label, QStringLiteral("标签1"), label);
    placeControl(m_dateBox, QStringLiteral("日期框1"), design.dateBoxGeometry.translated(shift, 0));
    placeControl(m_findButton, QStringLiteral("按钮1"), design.buttonGeometry.translated(shift, 0));
    // Opened at the corner of the main window it would hide the rows its query lists.
    if (parent && parent->screen()) {
        const QMargins frame(parent->geometry().left() - parent->frameGeometry().left(),
                             parent->geometry().top() - parent->frameGeometry().top(),
                             parent->frameGeometry().right() - parent->geometry().right(),
                             parent->frameGeometry().bottom() - parent->geometry().bottom());
        // A maximised main window has no borders of its own: the query window's frame has.
        const QSize frameSize = size().grownBy(frame) + QSize(8, 4);
        const QRect available = parent->screen()->availableGeometry();
        // Clear of the status bar with its clock and of the other query window when that is open.
        QList<QRect> keepClear;
        if (const auto* statusBar = parent->findChild<QWidget*>(QStringLiteral("状态条1"));
            statusBar && statusBar->isVisible())
            keepClear.append(QRect(statusBar->mapToGlobal(QPoint(0, 0)), statusBar->size()));
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != this && other->isVisible() && qobject_cast<const DirectoryQueryWindow*>(other))
                keepClear.append(other->frameGeometry());
        }
        const QPoint corner = queryWindowPosition(parent->frameGeometry(), available, frameSize, keepClear);
        move(corner);
    }
}

void DirectoryQueryWindow::runQuery(int filterKind)
{
    ProgramState& state = programState();
    state.directoryFilter = filterKind;
    state.queryDate = m_dateBox->value();
    emit changeNotices().directoryFilterChanged();
}

FarrowingQueryWindow::FarrowingQueryWindow(QWidget* parent)
    : DirectoryQueryWindow({QStringLiteral("FarrowingQueryWindow"), QStringLiteral("分娩日期查询"),
                            QStringLiteral("分娩日期查询："), QRect(10, 23, 80, 32), QRect(98, 27, 176, 24),
                            QRect(282, 24, 88, 32)},
                           parent)
{
    connect(m_findButton, &QPushButton::clicked, this, &FarrowingQueryWindow::runFarrowingQuery);
}

void FarrowingQueryWindow::runFarrowingQuery()
{
    runQuery(FarrowedOnDay);
}

BreedableQueryWindow::BreedableQueryWindow(QWidget* parent)
    : DirectoryQueryWindow({QStringLiteral("BreedableQueryWindow"), QStringLiteral("可配种查询"),
                            QStringLiteral("可配种日期查询："), QRect(8, 25, 96, 32), QRect(103, 29, 176, 24),
                            QRect(287, 26, 88, 32)},
                           parent)
{
    connect(m_findButton, &QPushButton::clicked, this, &BreedableQueryWindow::runBreedableQuery);
}

void BreedableQueryWindow::runBreedableQuery()
{
    runQuery(BreedableOnDay);
}
