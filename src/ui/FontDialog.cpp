#include "ui/FontDialog.h"

#include "ui/ColorPicker.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <utility>

namespace {
FontDialogResponder& responder()
{
    static FontDialogResponder instance;
    return instance;
}

// The family the dialog can show for a font name: the program's Chinese names ("宋体") are
// substitutes, not installed families, and the dialog would fall back to its first family.
QString installedFamily(const QFont& font)
{
    if (QFontDatabase::families().contains(font.family()))
        return font.family();
    return QFontInfo(font).family();
}
} // namespace

bool chooseFont(FontChoice& font, QWidget* parent)
{
    if (responder())
        return responder()(font);
    QFont initial(font.name);
    initial.setPointSize(font.size);
    initial.setBold(font.bold);
    const QString shownFamily = installedFamily(initial);
    initial.setFamily(shownFamily);

    QFontDialog dialog(parent);
    // Our own dialog, not the desktop's: it carries the colour row.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(initial);

    // The Chinese fonts come in one style only, so the style list offers no bold: a box of its own
    // does, beside the colour.
    const QFont opened = dialog.currentFont();
    auto* boldBox = new QCheckBox(QStringLiteral("粗体"), &dialog);
    boldBox->setObjectName(QStringLiteral("粗体"));
    boldBox->setChecked(font.bold);
    auto* colorRow = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("颜色："), &dialog);
    auto* colorPicker = new ColorPicker(&dialog);
    colorPicker->setObjectName(QStringLiteral("颜色"));
    colorPicker->setColor(font.color);
    colorPicker->setFixedSize(60, 20);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colorPicker);
    colorRow->addStretch();
    // Bold and the colour join the dialog's effects, where the desktop's font dialogs show them.
    QBoxLayout* effects = nullptr;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        if (group->findChild<QCheckBox*>())
            effects = qobject_cast<QBoxLayout*>(group->layout());
    }
    if (effects) {
        effects->addWidget(boldBox);
        effects->addLayout(colorRow);
    } else if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        colorRow->insertWidget(0, boldBox);
        grid->addLayout(colorRow, grid->rowCount(), 0, 1, grid->columnCount());
    }

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    // A family left as it was keeps the program's own name for it.
    if (chosen.family() != shownFamily)
        font.name = chosen.family();
    font.size = chosen.pointSize();
    font.bold = boldBox->isChecked() || (chosen.bold() && !opened.bold());
    font.color = colorPicker->color();
    return true;
}

void setFontDialogResponder(FontDialogResponder newResponder)
{
    responder() = std::move(newResponder);
}
