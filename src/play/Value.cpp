// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Value.h"

#include <cmath>
#include <utility>

namespace talewright::play {

Value Value::Number(double number)
{
    Value value;
    value.kind_ = Kind::Number;
    value.number_ = number;
    return value;
}

Value Value::String(std::string text)
{
    Value value;
    value.kind_ = Kind::String;
    value.text_ = std::move(text);
    return value;
}

Value Value::Boolean(bool truth)
{
    Value value;
    value.kind_ = Kind::Boolean;
    value.number_ = truth ? 1 : 0;
    return value;
}

double ToNumber(const Value& value)
{
    return value.IsUndefined() ? std::nan("") : value.AsNumberUnchecked();
}

std::string ToText(const Value& value)
{
    return value.IsString() ? value.AsStringUnchecked() : std::string();
}

std::string FormatSubstituted(const Value& value)
{
    return ToText(value);
}

bool Truthy(const Value& value)
{
    return ToNumber(value) > 0;
}

bool LooselyEqual(const Value& left, const Value& right)
{
    return ToNumber(left) == ToNumber(right);
}

std::string FoldCase(std::string_view text)
{
    return std::string(text);
}

char32_t FromWindows1251(unsigned char byte)
{
    return byte;
}

void AppendUtf8(std::string& out, char32_t character)
{
    out += static_cast<char>(character);
}

std::string Utf8FromWindows1251(std::string_view text)
{
    return std::string(text);
}

} // namespace talewright::play
