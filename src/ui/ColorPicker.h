#pragma once

#include <QPushButton>

// A colour swatch that the user clicks to choose its colour in the colour dialog. The colour is a
// 0xRRGGBB value; white at first.
class ColorPicker : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent = nullptr);

    int color() const { return m_color; }
    void setColor(int color);

signals:
    void colorChanged(int color);

private:
    void pick();

    int m_color = 0xFFFFFF;
};
