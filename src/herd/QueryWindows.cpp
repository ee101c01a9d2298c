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
    setWindowFlags(Qt::Window);
    setWindowTitle(design.caption);
    setFixedSize(391, 115);
    m_label->setObjectName(QStringLiteral("标签1"));
    m_label->setGeometry(design.labelGeometry);
    m_label->setWordWrap(true);
    m_dateBox->setObjectName(QStringLiteral("日期框1"));
    m_dateBox->setGeometry(design.dateBoxGeometry);
    m_findButton->setObjectName(QStringLiteral("按钮1"));
    m_findButton->setGeometry(design.buttonGeometry);
}

void DirectoryQueryWindow::runQuery(int filterKind)
{
    ProgramState& state = programState();
    state.directoryFilter = filterKind;
    state.queryDate = m_dateBox->value();
    refreshSowDirectory();
}

FarrowingQueryWindow::FarrowingQueryWindow(QWidget* parent)
    : DirectoryQueryWindow({QStringLiteral("分娩日期查询"), QStringLiteral("分娩日期查询："), QRect(10, 23, 80, 32),
                            QRect(98, 27, 176, 24), QRect(282, 24, 88, 32)},
                           parent)
{
    setObjectName(QStringLiteral("FarrowingQueryWindow"));
    connect(m_findButton, &QPushButton::clicked, this, &FarrowingQueryWindow::runFarrowingQuery);
}

void FarrowingQueryWindow::runFarrowingQuery()
{
    runQuery(FarrowedOnDay);
}

BreedableQueryWindow::BreedableQueryWindow(QWidget* parent)
    : DirectoryQueryWindow({QStringLiteral("可配种查询"), QStringLiteral("可配种日期查询："), QRect(8, 25, 96, 32),
                            QRect(103, 29, 176, 24), QRect(287, 26, 88, 32)},
                           parent)
{
    setObjectName(QStringLiteral("BreedableQueryWindow"));
    connect(m_findButton, &QPushButton::clicked, this, &BreedableQueryWindow::runBreedableQuery);
}

void BreedableQueryWindow::runBreedableQuery()
{
    runQuery(BreedableOnDay);
}
