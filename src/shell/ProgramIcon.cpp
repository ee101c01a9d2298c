/*
 * Draws the program's icon in code. drawSowHead paints a pig's head from ellipses and paths in a
 * 128-unit design space onto a transparent square pixmap of any size, and programIcon gathers it
 * at five sizes into one QIcon, so each use takes the closest one.
 */
#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap drawSowHead(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 128-unit drawing onto the pixmap: at 16 pixels the factor is 0.125, so the 4-unit
    // outline comes out half a pixel wide.
    p.scale(size / 128.0, size / 128.0);

    const QColor skin(0xF4, 0xA6, 0xB8);
    const QColor dark(0xC9, 0x5F, 0x7A);
    const QPen outline(dark, 4);

    // Ears.
    p.setPen(outline);
    p.setBrush(skin);
    QPainterPath leftEar;
    leftEar.moveTo(22, 46);
    leftEar.lineTo(18, 8);
    leftEar.lineTo(54, 28);
    leftEar.closeSubpath();
    QPainterPath rightEar;
    rightEar.moveTo(106, 46);
    rightEar.lineTo(110, 8);
    rightEar.lineTo(74, 28);
    rightEar.closeSubpath();
    p.drawPath(leftEar);
    p.drawPath(rightEar);

    // Head.
    p.drawEllipse(QRectF(10, 22, 108, 98));

    // Eyes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x2A, 0x30));
    p.drawEllipse(QRectF(38, 54, 12, 14));
    p.drawEllipse(QRectF(78, 54, 12, 14));

    // Snout with nostrils.
    p.setPen(outline);
    p.setBrush(QColor(0xEE, 0x8A, 0xA2));
    p.drawEllipse(QRectF(36, 74, 56, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    p.drawEllipse(QRectF(50, 85, 9, 14));
    p.drawEllipse(QRectF(69, 85, 9, 14));
    return pixmap;
}
} // namespace

QIcon programIcon()
{
    QIcon icon;
    // Every call draws all five pixmaps afresh.
    for (int size : {128, 64, 48, 32, 16})
        icon.addPixmap(drawSowHead(size));
    return icon;
}
