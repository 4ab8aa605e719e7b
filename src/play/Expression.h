// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talewright::play {

// Where an expression reads its variables. The game implements it: names arrive folded (FoldCase) and
// trimmed; the reader applies every rule of reading a name (an unset name is Number(0), the "inv_"
// prefix, rnd, rndN, time, date).
class VariableReader {
public:
    virtual ~VariableReader() = default;
    virtual Value Read(std::string_view foldedName) = 0;
};

// An expression cut into its pieces and put in evaluation order once, then evaluated as often as its
// statement runs. Anything the grammar cannot read (a stray ")", a missing operand) evaluates to what a
// browser-based player gives there (undefined, NaN, 0), never an error.
class Expression {
public:
    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    static Expression Compile(std::string_view text);
    Value Evaluate(VariableReader& variables) const;

private:
    struct Program;
    std::unique_ptr<Program> program_;
};

// Compile and evaluate once.
Value Evaluate(std::string_view text, VariableReader& variables);

// "==" between two strings: "*" any run, "?" one character, the whole text, letters case-blind.
bool WildcardMatch(std::string_view text, std::string_view pattern);

// The substitution of #...$ on one piece of text: "#/$" and "#%/$" become "<br>", "#$" and "#%$" a space,
// "##N$" the character reference "&#N;", then the leftmost innermost "#expr$" is replaced by its value
// formatted with FormatSubstituted, again and again until none is left. Each replacement costs one unit
// of fuel; nullopt when the fuel runs out or the text grows past kSubstitutionLimit bytes (a variable that
// substitutes itself for ever).
inline constexpr std::size_t kSubstitutionLimit = 1 << 20;
std::optional<std::string> Substitute(std::string_view text, VariableReader& variables, std::uint64_t& fuel);

// Whether Substitute could change the text at all: it has a "#" before a "$".
bool MaySubstitute(std::string_view text);

// The leading integer of a text (inv+ quantities, pause, inv_X = v): blanks skipped, a sign, digits up to
// the first non-digit, "0x" read as hexadecimal; nullopt (NaN) without digits.
std::optional<double> LeadingInteger(std::string_view text);

} // namespace talewright::play
