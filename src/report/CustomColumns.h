#pragma once

#include <QString>

// A report column computed from the list's columns: its header and its formula.
struct CustomColumn
{
    QString name;
    QString formula;
    bool operator==(const CustomColumn&) const = default;
};

// Only the empty text is refused, for the name and for the formula; nothing is trimmed.
bool isValidCustomColumn(const QString& name, const QString& formula);
