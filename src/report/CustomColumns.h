#pragma once

#include <QString>

// Only the empty text is refused, for the name and for the formula; nothing is trimmed.
bool isValidCustomColumn(const QString& name, const QString& formula);
