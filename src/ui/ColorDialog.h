#pragma once

#include <functional>

class QWidget;

// The one way the program asks the user for a colour: the platform's colour dialog, starting from
// `color` (0xRRGGBB). True when the user confirmed; `color` then holds the choice.
bool chooseColor(int& color, QWidget* parent = nullptr);

// Tests answer the colour dialog instead of the user.
using ColorDialogResponder = std::function<bool(int&)>;
// An empty responder brings the real dialog back.
void setColorDialogResponder(ColorDialogResponder responder);
