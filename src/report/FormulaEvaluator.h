#pragma once

#include <QString>
#include <functional>
#include <optional>

// Custom report columns carry a formula over the list's columns. It is read as ordinary
// arithmetic and never executed:
//
//   sum     := product (("+" | "-") product)*
//   product := signed (("*" | "/") signed | <an operand directly followed by "("> signed)*
//   signed  := ("-" | "+") signed | power
//   power   := operand ("^" signed)?                     "^" groups to the right
//   operand := number | "pi" | "e" | "[" title "]" | "(" sum ")"
//
// A number is digits with at most one point; pi and e are whole words in any letter case; blanks
// are ignored. "[title]" stands for the value the caller gives for that column title; the text of
// the column never becomes part of the formula.

// The value of a column for the row being computed, by its title; nothing when no column has it.
using FormulaColumnValue = std::function<std::optional<double>(const QString& title)>;

// The value of the formula, or nothing when it has none: a malformed formula (an empty one
// included), an unknown word, a reference to no column, a divisor within the real tolerance of
// zero, or a result that is not finite.
std::optional<double> evaluateFormula(const QString& formula, const FormulaColumnValue& columnValue);
