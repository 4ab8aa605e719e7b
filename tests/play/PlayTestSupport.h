// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Expression.h"
#include "play/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace talewright::play {

// Variables as a game keeps them, by folded name; an unset name reads as 0. Every read is noted.
class FakeVariables : public VariableReader {
public:
    FakeVariables() = default;
    FakeVariables(std::initializer_list<std::pair<const std::string, Value>> values) : values_(values) {}

    Value Read(std::string_view foldedName) override
    {
        reads.emplace_back(foldedName);
        const auto found = values_.find(foldedName);
        return found == values_.end() ? Value::Number(0) : found->second;
    }

    void Set(const std::string& foldedName, Value value) { values_[foldedName] = std::move(value); }

    std::vector<std::string> reads;

private:
    std::map<std::string, Value, std::less<>> values_;
};

// A value as a failing check prints it; numbers with all their digits, NaN and signed zero included.
inline std::string Describe(const Value& value)
{
    std::ostringstream out;
    switch (value.GetKind()) {
    case Value::Kind::Undefined:
        return "undefined";
    case Value::Kind::Boolean:
        return value.AsBooleanUnchecked() ? "boolean true" : "boolean false";
    case Value::Kind::String:
        return "string \"" + value.AsStringUnchecked() + "\"";
    case Value::Kind::Number:
        if (std::isnan(value.AsNumberUnchecked()))
            return "number NaN";
        out << "number " << std::setprecision(17) << value.AsNumberUnchecked();
        if (value.AsNumberUnchecked() == 0 && std::signbit(value.AsNumberUnchecked()))
            out << " (negative)";
        return out.str();
    }
    return "?";
}

inline testing::AssertionResult SameValue(const Value& actual, const Value& expected)
{
    if (Describe(actual) == Describe(expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << Describe(actual) << ", expected " << Describe(expected);
}

inline Value Num(double number)
{
    return Value::Number(number);
}

inline Value Str(std::string text)
{
    return Value::String(std::move(text));
}

inline Value Bool(bool truth)
{
    return Value::Boolean(truth);
}

} // namespace talewright::play
