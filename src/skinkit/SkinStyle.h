#pragma once

#include "SkinFile.h"

#include <QPalette>
#include <QString>

// What the kit hands the application for one skin: the palette of every control and the style
// sheet that draws buttons, menus, headers, tabs, scroll bars, the status bar and group frames.
struct SkinLook
{
    QPalette palette;
    QString styleSheet;
};

// The look of the skin with its colours turned by the three adjustments.
SkinLook buildSkinLook(const SkinFile& skin, int hue, int saturation, int brightness);
