#include "herd/QueryWindows.h"

#include "herd/SowDirectory.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

QPoint queryWindowPosition(const QRect& ownerFrame, const QRect& available, const QSize& frameSize)
{
    constexpr int gap = 8;
    // Level with the top of the directory lists.
    const int besideTop = std::max(available.top(), ownerFrame.top() + 60);
    if (ownerFrame.right() + gap + frameSize.width() <= available.right() &&
        besideTop + frameSize.height() <= available.bottom())
        return {ownerFrame.right() + gap, besideTop};
    if (ownerFrame.bottom() + gap + frameSize.height() <= available.bottom())
        return {std::max(available.left(), ownerFrame.left() + 80), ownerFrame.bottom() + gap};
    const int x = std::max(available.left(), std::min(ownerFrame.right() - gap - frameSize.width(),
                                                      available.right() - frameSize.width()));
    const int y = std::max(available.top(), std::min(ownerFrame.bottom() - gap - frameSize.height(),
                                                     available.bottom() - frameSize.height()));
    return {x, y};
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
        const QSize frameSize = size().grownBy(frame);
        const QRect available = parent->screen()->availableGeometry();
        QPoint corner = queryWindowPosition(parent->frameGeometry(), available, frameSize);
        // The other query window, when open there, stays in sight beside this one.
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != this && other->isVisible() && qobject_cast<const DirectoryQueryWindow*>(other) &&
                other->pos() == corner && corner.x() + 2 * frameSize.width() <= available.right())
                corner.rx() += frameSize.width();
        }
        move(corner);
    }
}

void DirectoryQueryWindow::runQuery(int filterKind)
{
    ProgramState& state = programState();
    state.directoryFilter = filterKind;
    state.queryDate = m_dateBox->value();
    refreshSowDirectoryIfShown();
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
