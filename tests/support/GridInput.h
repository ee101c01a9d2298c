#pragma once

#include <QDate>
#include <QString>
#include <Qt>

class AdvancedGrid;
class QWidget;

// A user's hand on a grid: the events go the way they go when a person types, so the grid's
// editors and its cellEdited signal see what they see in use.

// A key press and release on a widget (the grid, or an open editor).
void pressKey(QWidget* widget, Qt::Key key, const QString& text = QString());
// Makes the cell current and types the text into it (typing opens its editor), then presses Enter.
void typeIntoGridCell(AdvancedGrid& grid, int row, int column, const QString& text);
// Opens the date editor of a cell in a date column, picks the date in its calendar and presses Enter.
void chooseGridDate(AdvancedGrid& grid, int row, int column, const QDate& date);
// Makes the cell current and presses Delete.
void clearGridCell(AdvancedGrid& grid, int row, int column);
// The editor open on the grid, or null.
QWidget* openGridEditor(AdvancedGrid& grid);
