#pragma once

#include <QIcon>

// The program's own icon: a sow's head, drawn at 128, 64, 48, 32 and 16 pixels.
QIcon programIcon();
