/*
 * Builds the font dialog, in which the family and size lists are tied to their edit boxes. Every
 * input redraws the sample from choice(), so the sample and the returned FontChoice read the same
 * widgets. chooseFont runs the dialog modally, or hands the font to a test responder kept in a
 * function-local static, and copies the confirmed choice back.
 */
#include "ui/FontChooser.h"

#include "ui/ColorPicker.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// A function-local static, empty until setFontDialogResponder stores one; while it is empty,
// chooseFont runs the real dialog.
FontDialogResponder& responder()
{
    static FontDialogResponder instance;
    return instance;
}

// Selects the list's item of that text, if it has one, without moving the focus.
void selectItem(QListWidget* list, const QString& text)
{
    // Qt::MatchFixedString compares the whole text without regard to case, so "arial" selects
    // "Arial". When nothing matches, only the selection is cleared.
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchFixedString);
    if (found.isEmpty()) {
        list->clearSelection();
        return;
    }
    list->setCurrentItem(found.first());
    list->scrollToItem(found.first());
}
} // namespace

FontChooser::FontChooser(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), m_familyEdit(new QLineEdit(this)), m_familyList(new QListWidget(this)),
      m_sizeEdit(new QLineEdit(this)), m_sizeList(new QListWidget(this)),
      m_boldBox(new QCheckBox(QStringLiteral("粗体"), this)), m_colorPicker(new ColorPicker(this)),
      m_sample(new QLabel(QStringLiteral("AaBbYyZz 字体示例"), this))
{
    setObjectName(QStringLiteral("FontChooser"));
    setWindowTitle(QStringLiteral("字体"));
    m_familyEdit->setObjectName(QStringLiteral("字体名"));
    m_familyList->setObjectName(QStringLiteral("字体列表"));
    m_sizeEdit->setObjectName(QStringLiteral("字号"));
    m_sizeList->setObjectName(QStringLiteral("字号列表"));
    m_boldBox->setObjectName(QStringLiteral("粗体"));
    m_colorPicker->setObjectName(QStringLiteral("颜色"));
    m_sample->setObjectName(QStringLiteral("示例"));

    // The program's own names come first: the report prints them by these names, whatever font the
    // desktop draws them with.
    QStringList families{QStringLiteral("宋体"), QStringLiteral("黑体")};
    // The installed families follow the two fixed names, skipping those already listed and private
    // ones.
    for (const QString& family : QFontDatabase::families()) {
        if (!families.contains(family) && !QFontDatabase::isPrivateFamily(family))
            families.append(family);
    }
    // A starting name the desktop lacks goes first, so it can still be selected; an empty name
    // adds nothing.
    if (!initial.name.isEmpty() && !families.contains(initial.name))
        families.prepend(initial.name);
    m_familyList->addItems(families);
    for (const int size : QFontDatabase::standardSizes())
        m_sizeList->addItem(QString::number(size));
    // The validator keeps typed sizes in 1..999 but still allows an empty box, which choice()
    // turns into 12.
    m_sizeEdit->setValidator(new QIntValidator(1, 999, m_sizeEdit));

    m_familyEdit->setText(initial.name);
    selectItem(m_familyList, initial.name);
    // The size list is matched by text, so 12 selects "12", while a size such as 13 that is not a
    // standard size leaves the list unselected.
    m_sizeEdit->setText(QString::number(initial.size));
    selectItem(m_sizeList, m_sizeEdit->text());
    m_boldBox->setChecked(initial.bold);
    // The signals are connected only further down, so setting the starting values here redraws
    // nothing; the sample is drawn once at the end.
    m_colorPicker->setColor(initial.color);
    m_colorPicker->setFixedSize(60, 20);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("字体:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("字号:"), this), 0, 1);
    grid->addWidget(m_familyEdit, 1, 0);
    grid->addWidget(m_sizeEdit, 1, 1);
    grid->addWidget(m_familyList, 2, 0);
    grid->addWidget(m_sizeList, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);

    auto* effects = new QGroupBox(QStringLiteral("效果"), this);
    auto* effectsRow = new QHBoxLayout(effects);
    effectsRow->addWidget(m_boldBox);
    effectsRow->addSpacing(16);
    effectsRow->addWidget(new QLabel(QStringLiteral("颜色:"), effects));
    effectsRow->addWidget(m_colorPicker);
    effectsRow->addStretch();

    auto* sampleBox = new QGroupBox(QStringLiteral("示例"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(64);
    sampleLayout->addWidget(m_sample);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("确定"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("取消"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(effects);
    layout->addWidget(sampleBox);
    layout->addWidget(buttons);
    resize(420, 400);

    // The list fills the edit box. Skipping equal text avoids a needless textChanged and redraw.
    connect(m_familyList, &QListWidget::currentTextChanged, this, [this](const QString& family) {
        if (!family.isEmpty() && m_familyEdit->text() != family)
            m_familyEdit->setText(family);
    });
    // textEdited fires only for the user's typing, so the list's own setText does not come back
    // here. Typing scrolls to the first family that starts with the text but leaves it unselected.
    connect(m_familyEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QList<QListWidgetItem*> found = m_familyList->findItems(text, Qt::MatchStartsWith);
        if (!found.isEmpty())
            m_familyList->scrollToItem(found.first());
    });
    connect(m_sizeList, &QListWidget::currentTextChanged, this, [this](const QString& size) {
        if (!size.isEmpty())
            m_sizeEdit->setText(size);
    });
    // All four inputs redraw the sample; showSample reads them again through choice().
    connect(m_familyEdit, &QLineEdit::textChanged, this, &FontChooser::showSample);
    connect(m_sizeEdit, &QLineEdit::textChanged, this, &FontChooser::showSample);
    connect(m_boldBox, &QCheckBox::toggled, this, &FontChooser::showSample);
    connect(m_colorPicker, &ColorPicker::colorChanged, this, &FontChooser::showSample);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Draws the sample for the starting values.
    showSample();
}

FontChoice FontChooser::choice() const
{
    FontChoice chosen;
    chosen.name = m_familyEdit->text().trimmed();
    // Empty or unparsable text gives 0 from toInt, so the size falls back to 12.
    const int size = m_sizeEdit->text().toInt();
    chosen.size = size > 0 ? size : 12;
    chosen.bold = m_boldBox->isChecked();
    chosen.color = m_colorPicker->color();
    return chosen;
}

void FontChooser::showSample()
{
    // The sample as the report prints it: the family by its name, the size, bold and the colour.
    const FontChoice chosen = choice();
    QFont font(chosen.name);
    // The sample is capped at 48 points so it fits in its box: a choice of 72 is drawn at 48,
    // while choice() still returns 72.
    font.setPointSize(std::min(chosen.size, 48));
    font.setBold(chosen.bold);
    m_sample->setFont(font);
    // The colour is written as six zero-padded hex digits, so 0x00FF00 becomes "#00ff00".
    m_sample->setStyleSheet(QStringLiteral("QLabel { color: #%1; }").arg(chosen.color, 6, 16, QLatin1Char('0')));
}

bool chooseFont(FontChoice& font, QWidget* parent)
{
    // The responder sees the font, may change it, and its answer stands for the user's.
    if (responder())
        return responder()(font);
    FontChooser dialog(font, parent);
    // On cancel, `font` is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const FontChoice chosen = dialog.choice();
    // An emptied family box keeps the font it had.
    if (!chosen.name.isEmpty())
        font.name = chosen.name;
    // Size, bold and colour are copied as chosen; choice() has already replaced a size of zero or
    // one that is not a number with 12.
    font.size = chosen.size;
    font.bold = chosen.bold;
    font.color = chosen.color;
    return true;
}

void setFontDialogResponder(FontDialogResponder newResponder)
{
    responder() = std::move(newResponder);
}
