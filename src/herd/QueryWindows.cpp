#include "herd/QueryWindows.h"

#include "herd/SowDirectory.h"
#include "ui/DateBox.h"
#include "ui/ProgramState.h"

#include <QLabel>
#include <QPushButton>

DirectoryQueryWindow::DirectoryQueryWindow(const Design& design, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(design.label, this)), m_dateBox(new DateBox(this)),
      m_findButton(new QPushButton(QStringLiteral("查找"), this))
{
    setUpWindowFrame(this, design.objectName, design.caption, QSize(391, 115));
    placeControl(m_label, QStringLiteral("标签1"), design.labelGeometry);
    m_label->setWordWrap(true);
    placeControl(m_dateBox, QStringLiteral("日期框1"), design.dateBoxGeometry);
    placeControl(m_findButton, QStringLiteral("按钮1"), design.buttonGeometry);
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
