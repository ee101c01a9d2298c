#pragma once

#include "ui/Window.h"

#include <QList>
#include <QRect>
#include <QWidget>

class DateBox;
class QLabel;
class QPushButton;

// Where a query window opens, given the frame of the window it belongs to, the free room of the
// screen, its own frame size and what it must not cover (the clock, another query window): beside
// that window or under it where the screen has room, else over its lower part, right or left. Either
// way the first rows of the directory, where its results appear, stay in sight.
QPoint queryWindowPosition(const QRect& ownerFrame, const QRect& available, const QSize& frameSize,
                           const QList<QRect>& keepClear = {});

// A small non-blocking window that sets the directory to a date query; its "查找" may be pressed
// any number of times.
class DirectoryQueryWindow : public QWidget, public LoadableWindow
{
    Q_OBJECT
public:
    struct Design
    {
        QString objectName;
        QString caption;
        QString label;
        QRect labelGeometry;
        QRect dateBoxGeometry;
        QRect buttonGeometry;
    };
    DirectoryQueryWindow(const Design& design, QWidget* parent);

    DateBox* dateBox() const { return m_dateBox; }

protected:
    // Sets the filter kind and the query date from the box, then refreshes the directory.
    void runQuery(int filterKind);

    QLabel* m_label;
    DateBox* m_dateBox;
    QPushButton* m_findButton;
};

class FarrowingQueryWindow : public DirectoryQueryWindow
{
    Q_OBJECT
public:
    explicit FarrowingQueryWindow(QWidget* parent = nullptr);
    void runFarrowingQuery();
};

class BreedableQueryWindow : public DirectoryQueryWindow
{
    Q_OBJECT
public:
    explicit BreedableQueryWindow(QWidget* parent = nullptr);
    void runBreedableQuery();
};
