#include "herd/SowDirectory.h"

void refreshSowDirectory()
{
}
