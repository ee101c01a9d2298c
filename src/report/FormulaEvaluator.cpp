/*
 * Evaluates an arithmetic formula over doubles by recursive descent. sum handles + and -, product
 * handles *, / and implied multiplication, and signedPower handles leading signs. power handles ^,
 * and operand reads parentheses, [column] references, numbers and the constants pi and e. Every
 * level returns nothing on any error and passes that nothing upward, all sharing one cursor m_pos.
 * A result comes back only when the whole text was read and the value is finite.
 */
#include "report/FormulaEvaluator.h"

#include "platform/Text.h"

#include <cmath>
#include <numbers>

namespace {
// Deeper nesting than any typed formula; it keeps a hostile one from exhausting the stack.
constexpr int maximumDepth = 256;

class FormulaParser
{
public:
    // Only references are kept, so the text and the callback must outlive the parser, as they do
    // within evaluateFormula's one expression.
    FormulaParser(const QString& text, const FormulaColumnValue& columnValue) : m_text(text), m_columnValue(columnValue)
    {
    }

    std::optional<double> parse()
    {
        const std::optional<double> value = sum();
        skipBlanks();
        // Text left over after the top-level sum refuses the whole formula: "2)" or "3 4" gives
        // nothing. So does a non-finite result such as 1e308*10.
        if (!value || m_pos != m_text.size() || !std::isfinite(*value))
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                break;
            ++m_pos;
        }
    }

    // The next character that is not a blank, or a null character at the end.
    QChar peek()
    {
        skipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }

    bool take(char c)
    {
        if (peek() != QLatin1Char(c))
            return false;
        ++m_pos;
        return true;
    }

    std::optional<double> sum()
    {
        std::optional<double> value = product();
        while (value) {
            if (take('+')) {
                const std::optional<double> right = product();
                // Left-associative: 10-2-3 is (10-2)-3 = 5. carriedSum rounds each step to the
                // digits the larger term holds.
                value = right ? std::optional(carriedSum(*value, *right)) : std::nullopt;
            } else if (take('-')) {
                const std::optional<double> right = product();
                value = right ? std::optional(carriedSum(*value, -*right)) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> product()
    {
        std::optional<double> value = signedPower();
        while (value) {
            const bool closedOperand = m_operandEnded;
            if (take('*')) {
                const std::optional<double> right = signedPower();
                value = right ? std::optional(*value * *right) : std::nullopt;
            } else if (take('/')) {
                const std::optional<double> right = signedPower();
                // A divisor within realTolerance of zero refuses the formula, so 1/0.00000001
                // gives nothing rather than a huge quotient.
                if (!right || std::fabs(*right) <= realTolerance)
                    return std::nullopt;
                value = *value / *right;
            } else if (closedOperand && peek() == QLatin1Char('(')) {
                // "12(52+13)" and "(2)(3)": an operand written directly before "(" multiplies.
                const std::optional<double> right = signedPower();
                value = right ? std::optional(*value * *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<double> signedPower()
    {
        // Every nesting path passes through here, once per "(" and once per unary sign, so 257
        // nested levels give nothing instead of a deep recursion.
        if (++m_depth > maximumDepth)
            return std::nullopt;
        std::optional<double> value;
        // A unary sign binds looser than '^': "-2^2" is -(2^2) = -4, and "--3" is 3.
        if (take('-')) {
            value = signedPower();
            if (value)
                value = -*value;
        } else if (take('+')) {
            value = signedPower();
        } else {
            value = power();
        }
        --m_depth;
        return value;
    }

    std::optional<double> power()
    {
        const std::optional<double> base = operand();
        if (!base || !take('^'))
            return base;
        // The exponent is read through signedPower, which makes '^' right-associative and allows a
        // sign: 2^3^2 = 2^9 = 512, and 2^-1 = 0.5.
        const std::optional<double> exponent = signedPower();
        if (!exponent)
            return std::nullopt;
        // A negative base with a fractional exponent, such as (-8)^(1/3), gives NaN, which parse
        // refuses.
        return std::pow(*base, *exponent);
    }

    std::optional<double> operand()
    {
        m_operandEnded = false;
        const QChar c = peek();
        // Empty text or a dangling operator such as "2+" ends here with nothing.
        if (c.isNull())
            return std::nullopt;
        std::optional<double> value;
        if (c == QLatin1Char('(')) {
            ++m_pos;
            value = sum();
            if (!value || !take(')'))
                return std::nullopt;
        } else if (c == QLatin1Char('[')) {
            // The title is everything up to the next ']', blanks included and untrimmed. No
            // callback, or a callback that returns nothing, refuses the formula.
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos + 1);
            if (close < 0)
                return std::nullopt;
            const QString title = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            value = m_columnValue ? m_columnValue(title) : std::nullopt;
        } else if (isDigit(c) || c == QLatin1Char('.')) {
            value = number();
        } else if (isLetter(c)) {
            value = constant();
        }
        m_operandEnded = value.has_value();
        return value;
    }

    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    static bool isLetter(QChar c)
    {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               c == QLatin1Char('_');
    }

    // Scientific notation is not read: in "2e3" the number stops at 'e', and the leftover text
    // refuses the formula.
    std::optional<double> number()
    {
        const qsizetype start = m_pos;
        bool digits = false;
        bool point = false;
        for (; m_pos < m_text.size(); ++m_pos) {
            const QChar c = m_text[m_pos];
            if (isDigit(c)) {
                digits = true;
            } else if (c == QLatin1Char('.') && !point) {
                point = true;
            } else {
                break;
            }
        }
        // A lone "." has no digits and is refused.
        if (!digits)
            return std::nullopt;
        // A second point right after a number ("1.2.3") is no number.
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('.'))
            return std::nullopt;
        return m_text.mid(start, m_pos - start).toDouble();
    }

    std::optional<double> constant()
    {
        const qsizetype start = m_pos;
        // Letters, digits and '_' form one word compared without case, so "PI" works, while "pi2"
        // is refused rather than read as pi*2.
        while (m_pos < m_text.size() && (isLetter(m_text[m_pos]) || isDigit(m_text[m_pos])))
            ++m_pos;
        const QString word = m_text.mid(start, m_pos - start).toLower();
        if (word == QLatin1String("pi"))
            return std::numbers::pi;
        if (word == QLatin1String("e"))
            return std::numbers::e;
        return std::nullopt;
    }

    const QString& m_text;
    const FormulaColumnValue& m_columnValue;
    qsizetype m_pos = 0;
    int m_depth = 0;
    bool m_operandEnded = false; // the last thing read was a whole operand
};
} // namespace

// Each call builds a fresh parser, so the position and the depth start at zero.
std::optional<double> evaluateFormula(const QString& formula, const FormulaColumnValue& columnValue)
{
    return FormulaParser(formula, columnValue).parse();
}
