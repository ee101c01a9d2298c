/*
 * A push button painted in its colour through a style sheet; a click opens the colour dialog, and
 * a confirmed choice goes through setColor.
 */
#include "ui/ColorPicker.h"

#include "ui/ColorDialog.h"

ColorPicker::ColorPicker(QWidget* parent) : QPushButton(parent)
{
    setColor(0xFFFFFF);
    connect(this, &QPushButton::clicked, this, &ColorPicker::pick);
}

void ColorPicker::setColor(int color)
{
    const int previous = m_color;
    m_color = color & 0xFFFFFF;
    setStyleSheet(QStringLiteral("QPushButton { background-color: #%1; border: 1px solid gray; }"
                                 "QPushButton:disabled { border: 1px solid lightgray; }")
                      .arg(m_color, 6, 16, QLatin1Char('0')));
    // Only a real change emits, so the constructor's white start stays quiet.
    if (m_color != previous)
        emit colorChanged(m_color);
}

void ColorPicker::pick()
{
    int chosen = m_color;
    if (chooseColor(chosen, window()))
        setColor(chosen);
}
