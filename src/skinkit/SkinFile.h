#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <optional>

// One skin as the kit reads it from its text form:
//
//   SFSK 1                 signature and format version, the first line
//   name = 田园绿
//   [palette]              colours, "#RRGGBB"
//   window = #EEF2EA
//   ...
//   [style]                how the controls are drawn
//   buttons = gradient
//   ...
//   [end]                  a skin that is cut short lacks it and is refused
//
// Lines starting with ";" are remarks. Texts are UTF-8.
struct SkinFile
{
    int version = 0;
    QString name;
    QHash<QString, QColor> colours;
    QHash<QString, QString> style;

    QColor colour(const QString& key) const { return colours.value(key); }
    QString styleValue(const QString& key, const QString& fallback) const { return style.value(key, fallback); }
    int styleNumber(const QString& key, int fallback, int low, int high) const;
};

// The skin that the bytes hold, or nothing when they are not a whole skin of a known version. Reads
// no byte past count.
std::optional<SkinFile> readSkinFile(const unsigned char* bytes, int count);

// The colour turned by the three adjustments: hue in degrees, saturation and brightness in percent
// of the way to their limits (0, 0, 0 leaves it as it is).
QColor adjustColour(const QColor& colour, int hue, int saturation, int brightness);
