/*
 * Each colour request goes to the stored responder when one is set; otherwise it goes to the Qt
 * colour dialog, with the 0xRRGGBB int converted both ways.
 */
#include "ui/ColorDialog.h"

#include <QColorDialog>
#include <utility>

namespace {
ColorDialogResponder& responder()
{
    static ColorDialogResponder instance;
    return instance;
}
} // namespace

bool chooseColor(int& color, QWidget* parent)
{
    if (responder())
        return responder()(color);
    // The alpha byte is forced to opaque so that a 24-bit value becomes a full colour.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(QRgb(0xFF000000u | unsigned(color))), parent);
    if (!chosen.isValid())
        return false;
    color = int(chosen.rgb() & 0xFFFFFFu);
    return true;
}

void setColorDialogResponder(ColorDialogResponder newResponder)
{
    responder() = std::move(newResponder);
}
