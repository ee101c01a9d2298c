#include <QtGlobal>

#include "shell/Skins.h"

void applySkin(int skinNumber)
{
    // The windows keep the desktop's own look for now.
    Q_UNUSED(skinNumber);
}
