#include "ui/FontDialog.h"

#include <QFontDialog>
#include <utility>

namespace {
FontDialogResponder& responder()
{
    static FontDialogResponder instance;
    return instance;
}
} // namespace

bool chooseFont(FontChoice& font, QWidget* parent)
{
    if (responder())
        return responder()(font);
    QFont initial(font.name);
    initial.setPointSize(font.size);
    initial.setBold(font.bold);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return false;
    font.name = chosen.family();
    font.size = chosen.pointSize();
    font.bold = chosen.bold();
    return true;
}

void setFontDialogResponder(FontDialogResponder newResponder)
{
    responder() = std::move(newResponder);
}
