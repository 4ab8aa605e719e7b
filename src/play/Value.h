// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "urq/Fold.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace talewright::play {

// A value of a URQ game: a number (always a double), a string of Windows-1251 bytes, a boolean, or
// "undefined" (what a missing operand or an empty expression gives; it reads back as 0).
class Value {
public:
    enum class Kind : std::uint8_t { Undefined, Number, String, Boolean };

    Value() = default;
    static Value Number(double number) { return Value(Kind::Number, number); }
    static Value String(std::string text) { return Value(std::move(text)); }
    static Value Boolean(bool truth) { return Value(Kind::Boolean, truth ? 1 : 0); }

    Kind GetKind() const { return kind_; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsBoolean() const { return kind_ == Kind::Boolean; }
    bool IsUndefined() const { return kind_ == Kind::Undefined; }

    double AsNumberUnchecked() const { return number_; }
    const std::string& AsStringUnchecked() const { return text_; }
    bool AsBooleanUnchecked() const { return number_ != 0; }

private:
    Value(Kind kind, double number) : kind_(kind), number_(number) {}
    explicit Value(std::string text) : kind_(Kind::String), text_(std::move(text)) {}

    Kind kind_ = Kind::Undefined;
    double number_ = 0; // the number, or 1/0 for a boolean
    std::string text_;
};

// The conversions a browser-based player applies, on Windows-1251 text.
double ToNumber(const Value& value);                      // JS ToNumber; undefined gives NaN
std::string ToText(const Value& value);                   // JS ToString: shortest round-trip form, "true", "NaN"...
std::string FormatSubstituted(const Value& value);        // what #...$ inserts: non-integers with two decimals
bool Truthy(const Value& value);                          // boolean true, or a number (numeric string) above 0
bool LooselyEqual(const Value& left, const Value& right); // "=": strings case-blind, else JS ==

// JS ToNumber of a text: white space trimmed, "" is 0, decimal literals, "Infinity", 0x/0o/0b; else NaN.
double StringToNumber(std::string_view text);
// JS ToString of a number: the shortest digits that read back, exponent form from 1e21 and below 1e-6.
std::string NumberToText(double number);
// Strings ordered as a browser orders them: by the Unicode characters the bytes stand for.
int CompareCodePoints(std::string_view left, std::string_view right);

} // namespace talewright::play

namespace talewright::play {

// The Unicode character a Windows-1251 byte stands for, and UTF-8 for display.
char32_t FromWindows1251(unsigned char byte);
void AppendUtf8(std::string& out, char32_t character);
// A Windows-1251 text as UTF-8.
std::string Utf8FromWindows1251(std::string_view text);

} // namespace talewright::play
