#pragma once

#include <QString>
#include <QStringList>

// The custom columns of a report are kept as one flat list of texts: name and formula of the first,
// name and formula of the second, and so on. Column k (from 0) is at positions 2k and 2k + 1.

// Only the empty text is refused, for the name and for the formula; nothing is trimmed.
bool isValidCustomColumn(const QString& name, const QString& formula);
void appendCustomColumn(QStringList& columns, const QString& name, const QString& formula);
// Removes the name and formula of column `index` (from 0), or what stands there of them.
void removeCustomColumn(QStringList& columns, int index);
int customColumnCount(const QStringList& columns);
QString customColumnName(const QStringList& columns, int index);
QString customColumnFormula(const QStringList& columns, int index);
