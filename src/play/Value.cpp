// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Value.h"

#include "urq/Blanks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace talewright::play {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// 0x80..0xBF; 0x98 has no character in the code page, and web decoders give the C1 control U+0098 for it.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Bytes below 0x80 map to themselves, 0x80 to 0xBF come from kUpperHalf, and 0xC0 to 0xFF run in
// order from 0x0410, so 0xC5 gives 0x0415.
constexpr char32_t CodePoint(unsigned byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xC0)
        return kUpperHalf[byte - 0x80];
    return 0x0410 + (byte - 0xC0);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Letters count as digits 10 to 35 in either case; any other character gives 99, which is past
// every radix, so callers reject it.
int DigitValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Digits of any length in the radix, exactly as far as a double holds them.
double ReadRadixDigits(std::string_view digits, int radix)
{
    // Each step multiplies and adds in double, so long digit runs round as they grow; "ff" in
    // radix 16 gives 15 * 16 + 15 = 255.
    double value = 0;
    for (const char c : digits)
        value = value * radix + DigitValue(c);
    return value;
}

std::size_t CountDigits(std::string_view text, std::size_t from)
{
    std::size_t i = from;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i - from;
}

// An unsigned decimal literal (digits, a fraction, an exponent), rounded correctly; nullopt when the
// whole text is not one.
std::optional<double> ReadDecimal(std::string_view text)
{
    // ".5" and "5." are both accepted, but "." alone, an exponent with no digits, or any trailing
    // character gives nullopt.
    std::size_t i = 0;
    const std::size_t integerDigits = CountDigits(text, i);
    const std::string_view integer = text.substr(i, integerDigits);
    i += integerDigits;
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionDigits = CountDigits(text, i);
        fraction = text.substr(i, fractionDigits);
        i += fractionDigits;
    }
    if (integer.empty() && fraction.empty())
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        const std::size_t exponentDigits = CountDigits(text, i);
        if (exponentDigits == 0)
            return std::nullopt;
        for (const char c : text.substr(i, exponentDigits))
            exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative)
            exponent = -exponent;
        i += exponentDigits;
    }
    if (i != text.size())
        return std::nullopt;

    // The literal is rebuilt in a form from_chars reads, with an explicit integer part and
    // exponent: ".5" becomes "0.5e0".
    std::string normal(integer.empty() ? std::string_view("0") : integer);
    if (!fraction.empty()) {
        normal += '.';
        normal += fraction;
    }
    normal += 'e';
    normal += std::to_string(exponent);
    double value = 0;
    // from_chars rounds to the nearest double and reports an error when the value lies outside the
    // range of double.
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (error == std::errc())
        return value;
    // Out of range: past the largest double it is infinite, below the smallest it is zero.
    const std::size_t firstSignificant = integer.find_first_not_of('0');
    long long magnitude = 0;
    if (firstSignificant != std::string_view::npos) {
        magnitude = static_cast<long long>(integer.size() - firstSignificant);
    } else {
        const std::size_t inFraction = fraction.find_first_not_of('0');
        // All-zero digits read as zero whatever the exponent.
        if (inFraction == std::string_view::npos)
            return 0.0;
        magnitude = -static_cast<long long>(inFraction);
    }
    return magnitude + exponent > 0 ? kInfinity : 0.0;
}

// Two decimals as toFixed(2) gives them: the nearest hundredths of the exact binary value, and where it
// lies exactly halfway, the one away from zero (a C formatter would round such a half to even).
std::string ToFixedTwo(double number)
{
    const double eighths = number * 8;
    // The 0x1p62 bound keeps the cast to long long in range.
    if (std::abs(eighths) < 0x1p62 && eighths == std::trunc(eighths) &&
        static_cast<long long>(std::abs(eighths)) % 2 == 1) {
        // An odd number of eighths is the only way to lie halfway between two hundredths.
        const auto odd = static_cast<unsigned long long>(std::abs(eighths));
        // An odd count of eighths is odd * 12.5 hundredths, and (odd * 25 + 1) / 2 rounds that
        // half away from zero. 0.125 is 1 eighth and gives 13, "0.13"; 2.375 is 19 eighths, (475 +
        // 1) / 2 = 238, "2.38". The sign is written separately, so -0.125 gives "-0.13".
        const unsigned long long hundredths = (odd * 25 + 1) / 2;
        std::string text = number < 0 ? "-" : "";
        text += std::to_string(hundredths / 100);
        text += '.';
        text += static_cast<char>('0' + hundredths % 100 / 10);
        text += static_cast<char>('0' + hundredths % 10);
        return text;
    }
    // 400 characters hold the fixed form of the largest double, whose integer part has 309 digits,
    // plus the point and two decimals.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

double StringToNumber(std::string_view text)
{
    // JS blanks around the text are ignored, and an empty or all-blank text is 0.
    text = TrimJs(text);
    if (text.empty())
        return 0;
    // A radix prefix needs at least one character after it, so "0x" alone goes on to the decimal
    // reading and gives NaN. The prefix takes no sign: "0x1F" is 31, while "-0x1F" is NaN.
    if (text.size() > 2 && text[0] == '0') {
        int radix = 0;
        switch (text[1]) {
        case 'x':
        case 'X':
            radix = 16;
            break;
        case 'o':
        case 'O':
            radix = 8;
            break;
        case 'b':
        case 'B':
            radix = 2;
            break;
        default:
            break;
        }
        if (radix != 0) {
            const std::string_view digits = text.substr(2);
            for (const char c : digits)
                if (DigitValue(c) >= radix)
                    return kNaN;
            return ReadRadixDigits(digits, radix);
        }
    }
    bool negative = false;
    // One sign is allowed before "Infinity" or a decimal.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    double magnitude = 0;
    if (text == "Infinity") {
        magnitude = kInfinity;
    } else {
        const std::optional<double> decimal = ReadDecimal(text);
        if (!decimal)
            return kNaN;
        magnitude = *decimal;
    }
    return negative ? -magnitude : magnitude;
}

double ToNumber(const Value& value)
{
    // Undefined gives NaN; a string is read as StringToNumber reads it.
    switch (value.GetKind()) {
    case Value::Kind::Number:
    case Value::Kind::Boolean:
        return value.AsNumberUnchecked();
    case Value::Kind::String:
        return StringToNumber(value.AsStringUnchecked());
    case Value::Kind::Undefined:
        break;
    }
    return kNaN;
}

std::string NumberToText(double number)
{
    if (std::isnan(number))
        return "NaN";
    // Both zeros, -0 included, print as "0".
    if (number == 0)
        return "0";
    if (std::isinf(number))
        return number < 0 ? "-Infinity" : "Infinity";
    std::string text = number < 0 ? "-" : "";
    // The shortest digits that read back to the same double, then JS's choice of plain or exponent form.
    std::array<char, 64> buffer{};
    // to_chars in scientific form with no precision writes the shortest digits that read back to
    // the same value, such as "1.5e+03".
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(number), std::chars_format::scientific);
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                    exponent);
    // k is the count of significant digits, and n is the position of the decimal point counted
    // from the first digit.
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;
    // 1500 has digits "15", k 2 and n 4, and is written "1500"; 123.45 has n 3 and gives "123.45";
    // 0.00012 has n -3 and gives "0.00012". 1e21 has n 22 and 1.5e-7 has n -6, so both take the
    // exponent form: "1e+21" and "1.5e-7".
    if (k <= n && n <= 21) {
        text += digits;
        text.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, static_cast<std::size_t>(n));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-n), '0');
        text += digits;
    } else {
        text += digits[0];
        if (k > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += n - 1 >= 0 ? "e+" : "e-";
        text += std::to_string(std::abs(n - 1));
    }
    return text;
}

std::string ToText(const Value& value)
{
    switch (value.GetKind()) {
    case Value::Kind::Number:
        return NumberToText(value.AsNumberUnchecked());
    case Value::Kind::Boolean:
        return value.AsBooleanUnchecked() ? "true" : "false";
    case Value::Kind::String:
        return value.AsStringUnchecked();
    case Value::Kind::Undefined:
        break;
    }
    return "undefined";
}

std::string FormatSubstituted(const Value& value)
{
    switch (value.GetKind()) {
    case Value::Kind::Number: {
        const double number = value.AsNumberUnchecked();
        // Whole numbers and NaN print as NumberToText writes them, with no decimals; any other
        // finite number gets exactly two decimals, so 2.5 shows "2.50".
        if (std::isnan(number) || number == std::trunc(number))
            return NumberToText(number);
        if (std::isinf(number))
            return NumberToText(number);
        return ToFixedTwo(number);
    }
    case Value::Kind::Undefined:
        // Nothing to show reads as what an unset variable gives.
        return "0";
    case Value::Kind::Boolean:
    case Value::Kind::String:
        break;
    }
    return ToText(value);
}

bool Truthy(const Value& value)
{
    // Only a value whose number is above zero is true, so negatives, zero, NaN, undefined and text
    // that is not a number are all false.
    return ToNumber(value) > 0;
}

bool LooselyEqual(const Value& left, const Value& right)
{
    // Two strings are compared through EqualFolded, and undefined equals only undefined.
    // Everything else compares as numbers, so "1" equals 1 and NaN equals nothing.
    if (left.IsString() && right.IsString())
        return EqualFolded(left.AsStringUnchecked(), right.AsStringUnchecked());
    if (left.IsUndefined() || right.IsUndefined())
        return left.IsUndefined() && right.IsUndefined();
    return ToNumber(left) == ToNumber(right);
}

// Orders by code point rather than by byte, so bytes from kUpperHalf sort by the code point they
// map to; when one text is a prefix of the other, the shorter comes first.
int CompareCodePoints(std::string_view left, std::string_view right)
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char32_t a = CodePoint(static_cast<unsigned char>(left[i]));
        const char32_t b = CodePoint(static_cast<unsigned char>(right[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() < right.size() ? -1 : 1;
}

char32_t FromWindows1251(unsigned char byte)
{
    return CodePoint(byte);
}

void AppendUtf8(std::string& out, char32_t character)
{
    // Code points past 0x10FFFF and surrogate halves are replaced by U+FFFD before encoding.
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        character = 0xFFFD;
    // For example, 0x0410 takes the two-byte branch and becomes 0xD0 0x90.
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | (character >> 6));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += static_cast<char>(0xE0 | (character >> 12));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (character >> 18));
        out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

std::string Utf8FromWindows1251(std::string_view text)
{
    std::string out;
    // Twice the input size is a first guess; characters from the table that need three bytes still
    // make the string grow.
    out.reserve(text.size() * 2);
    for (const char c : text)
        AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
    return out;
}

} // namespace talewright::play
