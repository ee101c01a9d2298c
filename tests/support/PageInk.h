#pragma once

#include "ui/PrintPages.h"

#include <QImage>
#include <QPainter>

// The dark pixels of a page painted as the print preview paints it: scaled to the image's width, on
// white, the image cut at its height.
inline int pageInk(const PrintPages& pages, int page, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double scale = size.width() / pages.paperSize().width();
    painter.scale(scale, scale);
    pages.paintPage(page, painter);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}
