#include "GridInput.h"

#include "ui/AdvancedGrid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>

void pressKey(QWidget* widget, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
    // Item views commit an editor's data on Enter through a queued call.
    QApplication::processEvents();
}

QWidget* openGridEditor(AdvancedGrid& grid)
{
    for (QWidget* child : grid.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden()) // a closed editor is hidden until it is deleted
            return child;
    }
    return nullptr;
}

void typeIntoGridCell(AdvancedGrid& grid, int row, int column, const QString& text)
{
    grid.setCurrentCell(row, column);
    if (text.isEmpty())
        return;
    // The first key goes to the grid, which opens the editor with it; the rest to the editor.
    pressKey(&grid, Qt::Key_unknown, text.left(1));
    QWidget* editor = openGridEditor(grid);
    if (!editor)
        return;
    for (const QChar c : text.mid(1))
        pressKey(editor, Qt::Key_unknown, QString(c));
    pressKey(editor, Qt::Key_Return);
}

void chooseGridDate(AdvancedGrid& grid, int row, int column, const QDate& date)
{
    grid.setCurrentCell(row, column);
    grid.edit(grid.model()->index(row, column));
    auto* editor = qobject_cast<QDateEdit*>(openGridEditor(grid));
    if (!editor)
        return;
    // What a click on a day of the calendar pop-up does.
    editor->calendarWidget()->setSelectedDate(date);
    emit editor->calendarWidget()->clicked(date);
    editor->setDate(date);
    pressKey(editor, Qt::Key_Return);
}

void clearGridCell(AdvancedGrid& grid, int row, int column)
{
    grid.setCurrentCell(row, column);
    pressKey(&grid, Qt::Key_Delete);
}
