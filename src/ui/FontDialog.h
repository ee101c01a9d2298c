#pragma once

#include <QString>
#include <functional>

class QWidget;

// A font as the font dialog keeps it: family name, size in points, bold, and colour (0xRRGGBB).
struct FontChoice
{
    QString name;
    int size = 12;
    bool bold = false;
    int color = 0;
};

// The one way the program asks the user for a font: the font dialog with a colour row, starting from
// `font`. True when the user confirmed; `font` then holds the choice (a family left unchanged keeps
// its name). On cancel `font` is unchanged.
bool chooseFont(FontChoice& font, QWidget* parent = nullptr);

// Tests answer the font dialog instead of the user.
using FontDialogResponder = std::function<bool(FontChoice&)>;
// An empty responder brings the real dialog back.
void setFontDialogResponder(FontDialogResponder responder);
