#pragma once

#include <QString>
#include <functional>

// Custom report columns carry a formula over the printed columns: column titles in square
// brackets, numbers, "+", "-", "*", "/", "^", parentheses, pi and e. The evaluation works on text:
// every intermediate value goes through toText and textToNumber again, and a parenthesised part
// is pasted back into the formula as text. Nothing is ever executed; a formula that cannot be
// evaluated gives 0 without a message.

// The text of a report cell by (row, column), both from 1: row 4 holds the column headers and data
// row j is row 4 + j.
using ReportCellText = std::function<QString(int row, int column)>;

// Replaces every "[title]" of columns 1 to lastColumn, letter case ignored, by that column's text
// in data row dataRow (from 1). A reference to no such column stays as it is.
QString substituteColumnRefs(QString formula, int lastColumn, int dataRow, const ReportCellText& cellText);

// The value of a formula after substitution; 0 when it cannot be evaluated.
double evaluateFormula(const QString& formula);
// Constants, then parentheses from the innermost last pair, then the flat evaluation.
double evaluateExpression(QString text);
// A text without parentheses: "+", then "-", "*", "/" and "^" binding ever tighter; 0 on a failure
// (two "^" in one item, or a divisor of 1e-7 or less).
double evaluateFlatExpression(const QString& text);

// Non-overlapping occurrences of the word, letter case ignored.
int countOccurrences(const QString& text, const QString& word);
// Every occurrence of the word replaced, letter case ignored, also inside longer words.
QString replaceAllWords(QString text, const QString& word, const QString& replacement);
