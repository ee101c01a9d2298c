#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class ColorPicker;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

// A font as the font dialog keeps it: family name, size in points, bold, and colour (0xRRGGBB).
struct FontChoice
{
    QString name;
    int size = 12;
    bool bold = false;
    int color = 0;
};

// The font dialog: family, size, bold and colour, with a sample drawn as the choice prints. The
// families are the program's own names ("宋体", "黑体", which the desktop draws with a substitute)
// followed by the installed ones, each shown by the name the user chooses. Only what a report can
// carry is offered.
class FontChooser : public QDialog
{
    Q_OBJECT
public:
    explicit FontChooser(const FontChoice& initial, QWidget* parent = nullptr);

    FontChoice choice() const;

    QLineEdit* familyEdit() const { return m_familyEdit; }
    QListWidget* familyList() const { return m_familyList; }
    QLineEdit* sizeEdit() const { return m_sizeEdit; }
    QCheckBox* boldBox() const { return m_boldBox; }
    ColorPicker* colorPicker() const { return m_colorPicker; }
    QLabel* sample() const { return m_sample; }

private:
    void showSample();

    QLineEdit* m_familyEdit;
    QListWidget* m_familyList;
    QLineEdit* m_sizeEdit;
    QListWidget* m_sizeList;
    QCheckBox* m_boldBox;
    ColorPicker* m_colorPicker;
    QLabel* m_sample;
};

// The one way the program asks the user for a font: the font dialog, starting from `font`. True when
// the user confirmed; `font` then holds the choice. On cancel `font` is unchanged.
bool chooseFont(FontChoice& font, QWidget* parent = nullptr);

// Tests answer the font dialog instead of the user.
using FontDialogResponder = std::function<bool(FontChoice&)>;
// An empty responder brings the real dialog back.
void setFontDialogResponder(FontDialogResponder responder);
