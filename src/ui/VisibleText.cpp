#include "ui/VisibleText.h"

#include <QFontMetricsF>
#include <algorithm>

QString visibleTextPart(const QString& text, const QFontMetricsF& metrics, double width, int lines)
{
    // No character is narrower than a quarter of the font's average one; a few more for the elision mark.
    const double perLine = width / std::max(0.25, metrics.averageCharWidth() / 4) + 4;
    qsizetype most = qsizetype(std::max(1, lines) * perLine) + 1;
    if (text.size() <= most)
        return text;
    if (text.at(most - 1).isHighSurrogate())
        ++most;
    return text.left(most);
}
