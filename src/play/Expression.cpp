// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Expression.h"

namespace talewright::play {

struct Expression::Program {
    std::string text;
};

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::Compile(std::string_view text)
{
    Expression expression;
    expression.program_ = std::make_unique<Program>();
    expression.program_->text = std::string(text);
    return expression;
}

Value Expression::Evaluate(VariableReader& variables) const
{
    if (!program_)
        return Value();
    return variables.Read(program_->text);
}

Value Evaluate(std::string_view text, VariableReader& variables)
{
    return Expression::Compile(text).Evaluate(variables);
}

bool WildcardMatch(std::string_view text, std::string_view pattern)
{
    return text == pattern;
}

std::optional<std::string> Substitute(std::string_view text, VariableReader&, std::uint64_t&)
{
    return std::string(text);
}

bool MaySubstitute(std::string_view text)
{
    const auto hash = text.find('#');
    return hash != std::string_view::npos && text.find('$', hash) != std::string_view::npos;
}

std::optional<double> LeadingInteger(std::string_view)
{
    return std::nullopt;
}

} // namespace talewright::play
