/*
 * Accepts a custom column when neither name nor formula is empty.
 */
#include "report/CustomColumns.h"

bool isValidCustomColumn(const QString& name, const QString& formula)
{
    return !name.isEmpty() && !formula.isEmpty();
}
