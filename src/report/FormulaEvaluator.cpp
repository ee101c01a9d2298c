#include "report/FormulaEvaluator.h"

#include "platform/Text.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace {
double num(const QString& text)
{
    return textToNumber(text);
}

QString txt(double value)
{
    return toText(value);
}

// One level of the flat evaluation fails as a whole: the first failure ends it.
std::optional<QString> evaluateItem(const QString& item)
{
    const int powers = int(item.count(QLatin1Char('^')));
    if (powers >= 2)
        return std::nullopt;
    if (powers == 0)
        return item;
    const QStringList pieces = splitText(item, QStringLiteral("^"));
    return txt(std::pow(num(pieces[0]), num(pieces[1])));
}

std::optional<QString> evaluateFactor(const QString& factor)
{
    QStringList items = splitText(factor, QStringLiteral("/"));
    for (QString& item : items) {
        const std::optional<QString> value = evaluateItem(item);
        if (!value)
            return std::nullopt;
        item = *value;
    }
    // a/b/c is a × ((1 ÷ b) ÷ c), the quotient passing through text at every step.
    QString quotient = QStringLiteral("1");
    for (int i = 1; i < items.size(); ++i) {
        const double divisor = num(items[i]);
        if (!realGreater(std::fabs(divisor), 0.0))
            return std::nullopt;
        quotient = txt(num(quotient) / divisor);
    }
    return txt(num(items[0]) * num(quotient));
}

std::optional<QString> evaluatePart(const QString& part)
{
    QStringList factors = splitText(part, QStringLiteral("*"));
    for (QString& factor : factors) {
        const std::optional<QString> value = evaluateFactor(factor);
        if (!value)
            return std::nullopt;
        factor = *value;
    }
    QString product = QStringLiteral("1");
    for (int i = 1; i < factors.size(); ++i)
        product = txt(num(product) * num(factors[i]));
    return txt(num(factors[0]) * num(product));
}

std::optional<QString> evaluateTerm(const QString& term)
{
    QStringList parts = splitText(term, QStringLiteral("-"));
    for (QString& part : parts) {
        const std::optional<QString> value = evaluatePart(part);
        if (!value)
            return std::nullopt;
        part = *value;
    }
    QString difference = QStringLiteral("0");
    for (int i = 1; i < parts.size(); ++i)
        difference = txt(num(difference) - num(parts[i]));
    return txt(num(parts[0]) + num(difference));
}
} // namespace

QString substituteColumnRefs(QString formula, int lastColumn, int dataRow, const ReportCellText& cellText)
{
    for (int column = 1; column <= lastColumn; ++column) {
        const QString reference = QLatin1Char('[') + cellText(4, column) + QLatin1Char(']');
        formula.replace(reference, cellText(4 + dataRow, column), Qt::CaseInsensitive);
    }
    return formula;
}

double evaluateFormula(const QString& formula)
{
    return evaluateExpression(formula);
}

double evaluateExpression(QString text)
{
    text = replaceAllWords(text, QStringLiteral("pi"), txt(3.1415926535));
    text = replaceAllWords(text, QStringLiteral("e"), txt(2.718282));
    while (text.contains(QLatin1Char('(')) && text.contains(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        const qsizetype close = text.indexOf(QLatin1Char(')'), open);
        if (close < 0)
            return 0;
        const double inner = evaluateFlatExpression(text.mid(open + 1, close - open - 1));
        text.replace(open, close - open + 1, txt(inner));
    }
    return evaluateFlatExpression(text);
}

double evaluateFlatExpression(const QString& text)
{
    QStringList terms = splitText(text, QStringLiteral("+"));
    for (QString& term : terms) {
        const std::optional<QString> value = evaluateTerm(term);
        if (!value)
            return 0;
        term = *value;
    }
    // The final sum takes no text step.
    double sum = 0;
    for (int i = 1; i < terms.size(); ++i)
        sum += num(terms[i]);
    return num(terms[0]) + sum;
}

int countOccurrences(const QString& text, const QString& word)
{
    if (word.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(word, from, Qt::CaseInsensitive)) >= 0) {
        ++count;
        from += word.size();
    }
    return count;
}

QString replaceAllWords(QString text, const QString& word, const QString& replacement)
{
    const int count = countOccurrences(text, word);
    for (int i = 0; i < count; ++i) {
        const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            break;
        text.replace(at, word.size(), replacement);
    }
    return text;
}
