#pragma once

#include <QString>

class QFontMetricsF;

// The beginning of `text` that more than fills `lines` lines of `width` pixels, for a text far longer than
// its cell can show: what is then measured and laid out follows the cell's size, not the text's length. It
// reaches past the cell, so that the cell wraps and elides as it would the whole text; a short text stays
// whole, and a character beyond the basic plane is never cut in two.
QString visibleTextPart(const QString& text, const QFontMetricsF& metrics, double width, int lines = 1);
