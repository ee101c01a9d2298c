#include "report/CustomColumns.h"

bool isValidCustomColumn(const QString& name, const QString& formula)
{
    return !name.isEmpty() && !formula.isEmpty();
}

void appendCustomColumn(QStringList& columns, const QString& name, const QString& formula)
{
    columns.append(name);
    columns.append(formula);
}

void removeCustomColumn(QStringList& columns, int index)
{
    const int first = 2 * index;
    if (index < 0 || first >= columns.size())
        return;
    columns.remove(first, std::min<qsizetype>(2, columns.size() - first));
}

int customColumnCount(const QStringList& columns)
{
    return int(columns.size() / 2);
}

QString customColumnName(const QStringList& columns, int index)
{
    return columns.value(2 * index);
}

QString customColumnFormula(const QStringList& columns, int index)
{
    return columns.value(2 * index + 1);
}
