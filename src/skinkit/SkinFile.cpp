/*
 * Reads the kit's text skin format into a SkinFile and turns colours by hue, saturation and
 * brightness. readSkinFile checks the size, then the signature and version line, then walks the
 * lines section by section; it accepts the skin only if [end] was reached, a name was given and
 * every required colour is present. Any malformed line refuses the whole skin. adjustColour works
 * in HSL and uses adjusted to move saturation and lightness part of the way toward 255 or toward
 * 0.
 */
#include "SkinFile.h"

#include <QByteArray>
#include <QList>
#include <algorithm>

namespace {
const QByteArray signature = QByteArrayLiteral("SFSK");
constexpr int currentVersion = 1;
// A skin is a few kilobytes; anything far larger is not one.
constexpr int largestSkin = 1 << 20;

// A skin that lacks any of these fourteen palette keys is refused; further keys are kept but not
// required.
const char* const requiredColours[] = {"window", "windowText", "base",      "alternateBase",   "text",
                                       "button", "buttonText", "highlight", "highlightedText", "border",
                                       "accent", "accentText", "header",    "headerText"};

// Every colour of a skin is written "#RRGGBB".
std::optional<QColor> readColour(const QByteArray& text)
{
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    bool ok = false;
    // The six hex digits give 0xRRGGBB; QColor::fromRgb ignores the alpha byte, so the colour is
    // opaque.
    const uint value = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgb(value);
}

// Example with limit 255: a value of 100 at +50 moves to 177.5 and rounds to 178; at -50 it moves
// to 50. Percentages beyond ±100 count as ±100.
int adjusted(int value, int percent, int limit)
{
    // Positive percentages move toward the limit, negative ones toward 0.
    const double share = std::clamp(percent, -100, 100) / 100.0;
    const double moved = share >= 0 ? value + (limit - value) * share : value + value * share;
    return std::clamp(static_cast<int>(moved + 0.5), 0, limit);
}
} // namespace

int SkinFile::styleNumber(const QString& key, int fallback, int low, int high) const
{
    bool ok = false;
    const int value = style.value(key).toInt(&ok);
    // A missing or non-numeric value gives the fallback; a numeric one is clamped into low to
    // high.
    return ok ? std::clamp(value, low, high) : fallback;
}

std::optional<SkinFile> readSkinFile(const unsigned char* bytes, int count)
{
    // Refuses null, empty or oversized input before copying anything; since count is at least 1,
    // the split below yields at least one line.
    if (!bytes || count <= 0 || count > largestSkin)
        return std::nullopt;
    // The kit's own copy of exactly count bytes: nothing beyond them is ever looked at.
    const QByteArray data(reinterpret_cast<const char*>(bytes), count);
    const QList<QByteArray> lines = data.split('\n');

    const QByteArray header = lines.first().trimmed();
    if (!header.startsWith(signature))
        return std::nullopt;
    SkinFile skin;
    bool versionOk = false;
    // Whatever follows the signature is the version: "SFSK 1" gives 1, and a missing, non-numeric
    // or unknown version is refused.
    skin.version = header.mid(signature.size()).trimmed().toInt(&versionOk);
    if (!versionOk || skin.version < 1 || skin.version > currentVersion)
        return std::nullopt;

    enum class Section { Head, Palette, Style } section = Section::Head;
    bool ended = false;
    // Stops at the first [end]; any lines after it are never read.
    for (qsizetype i = 1; i < lines.size() && !ended; ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line == "[palette]") {
            section = Section::Palette;
            continue;
        }
        if (line == "[style]") {
            section = Section::Style;
            continue;
        }
        if (line == "[end]") {
            ended = true;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line with no '=', or with nothing before it, refuses the whole skin.
        if (equals <= 0)
            return std::nullopt;
        const QString key = QString::fromUtf8(line.left(equals).trimmed());
        const QByteArray value = line.mid(equals + 1).trimmed();
        switch (section) {
        case Section::Head:
            // Head keys other than name are ignored.
            if (key == QLatin1String("name"))
                skin.name = QString::fromUtf8(value);
            break;
        case Section::Palette: {
            const std::optional<QColor> colour = readColour(value);
            if (!colour)
                return std::nullopt;
            // A repeated key keeps its last value.
            skin.colours.insert(key, *colour);
            break;
        }
        case Section::Style:
            skin.style.insert(key, QString::fromUtf8(value));
            break;
        }
    }
    // A skin cut short before [end], or without a name, is refused.
    if (!ended || skin.name.isEmpty())
        return std::nullopt;
    for (const char* key : requiredColours) {
        if (!skin.colours.contains(QLatin1String(key)))
            return std::nullopt;
    }
    return skin;
}

QColor adjustColour(const QColor& colour, int hue, int saturation, int brightness)
{
    // Zero adjustments return the colour untouched, alpha included.
    if (hue == 0 && saturation == 0 && brightness == 0)
        return colour;
    int h = 0, s = 0, l = 0;
    colour.getHsl(&h, &s, &l);
    if (h >= 0) // greys (-1) have no hue to turn
        h = ((h + hue) % 360 + 360) % 360;
    // Converted back to RGB, so callers get the same colour spec whether or not anything was
    // adjusted.
    return QColor::fromHsl(h, adjusted(s, saturation, 255), adjusted(l, brightness, 255)).toRgb();
}
