// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Value.h"

#include "CoreTestSupport.h"
#include "play/PlayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace talewright::play {
namespace {

// Tests the value coercions, text formatting, letter folding, code page and UTF-8 helpers from
// play/Value.h. Each group pairs a case struct, an empty TestWithParam fixture, one TEST_P and one
// instantiation named through CaseName<T> from the support headers. Number results are wrapped
// with Num and compared through SameValue instead of ==. For the cases that expect kNaN to pass,
// SameValue must treat two NaNs as the same value. The expectations are written to match
// JavaScript's Number, ToString and loose equality, except where a test name states a different
// rule.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Used both as an expected result, where SameValue matches it, and as an input, where LooselyEqual
// and Truthy must treat it as unequal to itself and false.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- Coercions ---

struct TextNumberCase {
    // gtest parameter name for the case; it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Raw text parsed by StringToNumber. std::string lets cases hold 400-character inputs and
    // bytes above 0x7F.
    std::string text;
    // May be kNaN or ±kInf; a plain double comparison would fail on the NaN cases, which is why
    // the test uses SameValue.
    double expected;
};

// Empty fixture; exists only to carry TextNumberCase into TEST_P.
class StringToNumberTest : public testing::TestWithParam<TextNumberCase> {};

// The cases pin down several rules. Blanks are trimmed, including the 0xA0 byte, and empty or
// all-blank text gives 0. Only exactly "Infinity" parses, with an optional sign. Hex, octal and
// binary prefixes accept no sign. "1e400" and 400 nines overflow to infinity, while "1e-400"
// underflows to 0. "0e99999999999" must give 0 even though its exponent does not fit an int.
TEST_P(StringToNumberTest, ReadsAsJsNumberDoes)
{
    const TextNumberCase& c = GetParam();
    // Both sides go through Num so SameValue compares two Values of one kind.
    EXPECT_TRUE(SameValue(Num(StringToNumber(c.text)), Num(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Coercions, StringToNumberTest,
    testing::Values(TextNumberCase{"Empty", "", 0}, TextNumberCase{"Blanks", "  \t", 0},
                    TextNumberCase{"Integer", "42", 42}, TextNumberCase{"Trimmed", " \t12\r\n", 12},
                    TextNumberCase{"NoBreakSpaces",
                                   "\xA0"
                                   "12\xA0",
                                   12},
                    TextNumberCase{"Negative", "-3.5", -3.5}, TextNumberCase{"PlusSign", "+7", 7},
                    TextNumberCase{"LeadingPoint", ".5", 0.5}, TextNumberCase{"TrailingPoint", "5.", 5},
                    TextNumberCase{"Exponent", "1e3", 1000}, TextNumberCase{"CapitalExponent", "2.5E-1", 0.25},
                    TextNumberCase{"ExponentWithoutDigits", "1e", kNaN}, TextNumberCase{"LonePoint", ".", kNaN},
                    TextNumberCase{"LoneSign", "-", kNaN}, TextNumberCase{"Infinity", "Infinity", kInf},
                    TextNumberCase{"NegativeInfinity", "-Infinity", -kInf},
                    TextNumberCase{"LowerInfinity", "infinity", kNaN}, TextNumberCase{"Hex", "0x1F", 31},
                    TextNumberCase{"HexCapital", "0X1f", 31}, TextNumberCase{"Octal", "0o17", 15},
                    TextNumberCase{"Binary", "0b101", 5}, TextNumberCase{"SignedHex", "-0x10", kNaN},
                    TextNumberCase{"HexWithoutDigits", "0x", kNaN}, TextNumberCase{"BadBinaryDigit", "0b102", kNaN},
                    TextNumberCase{"DecimalComma", "2,5", kNaN}, TextNumberCase{"InnerSpace", "1 2", kNaN},
                    TextNumberCase{"Word", "abc", kNaN}, TextNumberCase{"LeadingZeros", "007", 7},
                    TextNumberCase{"Overflow", "1e400", kInf},
                    TextNumberCase{"LongOverflow", std::string(400, '9'), kInf},
                    TextNumberCase{"Underflow", "1e-400", 0},
                    TextNumberCase{"LongUnderflow", "0." + std::string(400, '0') + "1", 0},
                    TextNumberCase{"HugeExponentOfZero", "0e99999999999", 0},
                    TextNumberCase{"NearestDouble", "0.1", 0.1}, TextNumberCase{"Denormal", "5e-324", 5e-324}),
    CaseName<TextNumberCase>);

// Pairs a Value of any kind with the number ToNumber should give for it.
struct ValueNumberCase {
    const char* name;
    // Built with Value(), Bool, Num or Str; Value() is the undefined kind.
    Value value;
    // The expected number; kNaN is allowed because the comparison goes through SameValue.
    double expected;
};

class ToNumberTest : public testing::TestWithParam<ValueNumberCase> {};

// Undefined gives NaN, unlike the empty string, which gives 0. Booleans give 1 and 0. Strings
// follow StringToNumber, so " 8 " is trimmed to 8.
TEST_P(ToNumberTest, ConvertsEveryKind)
{
    const ValueNumberCase& c = GetParam();
    // Num(c.expected) lets the NaN expected for undefined match through SameValue.
    EXPECT_TRUE(SameValue(Num(ToNumber(c.value)), Num(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Coercions, ToNumberTest,
    testing::Values(ValueNumberCase{"Undefined", Value(), kNaN}, ValueNumberCase{"True", Bool(true), 1},
                    ValueNumberCase{"False", Bool(false), 0}, ValueNumberCase{"Number", Num(-2.5), -2.5},
                    ValueNumberCase{"NumericString", Str(" 8 "), 8}, ValueNumberCase{"EmptyString", Str(""), 0}),
    CaseName<ValueNumberCase>);

// One loose-equality check. The test applies it in both argument orders.
struct EqualityCase {
    const char* name;
    // Left operand; the test also passes it as the right operand.
    Value left;
    Value right;
    // Whether the two values should be loosely equal; the same answer is required in both orders.
    bool expected;
};

class LooselyEqualTest : public testing::TestWithParam<EqualityCase> {};

// Two strings compare as text with case ignored, and are neither trimmed nor read as numbers, so
// "5" and "5.0" differ. Mixed kinds follow JavaScript loose equality. True equals 1 but not 2,
// because true becomes 1 first. Undefined equals only undefined.
TEST_P(LooselyEqualTest, FollowsJsOrIgnoresCaseOfTwoStrings)
{
    const EqualityCase& c = GetParam();
    // Checks left against right.
    EXPECT_EQ(LooselyEqual(c.left, c.right), c.expected);
    // The reversed call catches a comparison that converts only one side and so breaks symmetry.
    EXPECT_EQ(LooselyEqual(c.right, c.left), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Coercions, LooselyEqualTest,
                         testing::Values(EqualityCase{"StringsIgnoreCase", Str("abc"), Str("ABC"), true},
                                         EqualityCase{"CyrillicIgnoresCase", Str("\xCF\xD0\xC8\xC2\xC5\xD2"),
                                                      Str("\xEF\xF0\xE8\xE2\xE5\xF2"), true},
                                         EqualityCase{"YoIgnoresCase", Str("\xA8"), Str("\xB8"), true},
                                         EqualityCase{"StringsDiffer", Str("abc"), Str("abd"), false},
                                         EqualityCase{"StringsNotTrimmed", Str("abc "), Str("abc"), false},
                                         EqualityCase{"NumericStringAndNumber", Str("5"), Num(5), true},
                                         EqualityCase{"EmptyStringAndZero", Str(""), Num(0), true},
                                         EqualityCase{"TwoNumericStringsCompareAsText", Str("5"), Str("5.0"), false},
                                         EqualityCase{"TrueAndOne", Bool(true), Num(1), true},
                                         EqualityCase{"TrueAndNumericString", Bool(true), Str("1"), true},
                                         EqualityCase{"FalseAndEmptyString", Bool(false), Str(""), true},
                                         EqualityCase{"TrueAndTwo", Bool(true), Num(2), false},
                                         EqualityCase{"NaNIsNotItself", Num(kNaN), Num(kNaN), false},
                                         EqualityCase{"UndefinedIsItself", Value(), Value(), true},
                                         EqualityCase{"UndefinedIsNotZero", Value(), Num(0), false},
                                         EqualityCase{"UndefinedIsNotEmptyString", Value(), Str(""), false},
                                         EqualityCase{"UndefinedIsNotFalse", Value(), Bool(false), false},
                                         EqualityCase{"WordIsNotANumber", Str("abc"), Num(0), false}),
                         CaseName<EqualityCase>);

// One truthiness check for Truthy.
struct TruthCase {
    const char* name;
    Value value;
    // Expected result; strings are judged by their numeric value, not by being non-empty.
    bool expected;
};

class TruthyTest : public testing::TestWithParam<TruthCase> {};

// A value is true when it is the boolean true or converts to a number above zero. NaN, zero,
// negatives and undefined are false. So "5" is true, while "abc" (NaN) and "" (0) are false,
// unlike JavaScript, where any non-empty string is truthy.
TEST_P(TruthyTest, IsTrueOrAboveZero)
{
    const TruthCase& c = GetParam();
    // Compares a plain bool, so no SameValue is needed.
    EXPECT_EQ(Truthy(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Coercions, TruthyTest,
                         testing::Values(TruthCase{"True", Bool(true), true}, TruthCase{"False", Bool(false), false},
                                         TruthCase{"Positive", Num(0.5), true}, TruthCase{"Zero", Num(0), false},
                                         TruthCase{"Negative", Num(-1), false}, TruthCase{"NaN", Num(kNaN), false},
                                         TruthCase{"Undefined", Value(), false},
                                         TruthCase{"NumericString", Str("5"), true},
                                         TruthCase{"Word", Str("abc"), false},
                                         TruthCase{"EmptyString", Str(""), false}),
                         CaseName<TruthCase>);

// --- Formatting ---

struct FormatCase {
    // gtest parameter name; the ToTextTest and FormatSubstitutedTest cases share this struct.
    const char* name;
    // Input of any kind; strings are expected back unchanged by both formatters.
    Value value;
    // Exact expected output bytes.
    std::string text;
};

// Empty fixture for ToText cases.
class ToTextTest : public testing::TestWithParam<FormatCase> {};

// Numbers use the shortest digits that read back to the same double, so 0.1 + 0.2 gives
// "0.30000000000000004". Plain notation is used from 1e-6 up to below 1e21, and exponent form with
// an explicit sign outside that range ("1e+21", "1e-7"). -0 prints "0".
TEST_P(ToTextTest, PrintsAsJsToString)
{
    const FormatCase& c = GetParam();
    // Exact string comparison, so a trailing ".0" or a missing exponent sign fails.
    EXPECT_EQ(ToText(c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Formatting, ToTextTest,
    testing::Values(FormatCase{"Zero", Num(0), "0"}, FormatCase{"NegativeZero", Num(-0.0), "0"},
                    FormatCase{"Integer", Num(7), "7"}, FormatCase{"NegativeInteger", Num(-12), "-12"},
                    FormatCase{"ShortestDigits", Num(0.1 + 0.2), "0.30000000000000004"},
                    FormatCase{"Fraction", Num(123.456), "123.456"}, FormatCase{"Half", Num(-0.5), "-0.5"},
                    FormatCase{"LargestPlain", Num(1e20), "100000000000000000000"},
                    FormatCase{"PlainWithManyDigits", Num(123456789012345680000.0), "123456789012345680000"},
                    FormatCase{"ExponentFrom1e21", Num(1e21), "1e+21"},
                    FormatCase{"ExponentWithFraction", Num(1.5e300), "1.5e+300"},
                    FormatCase{"SmallestPlain", Num(0.000001), "0.000001"},
                    FormatCase{"SmallPlainDigits", Num(0.0000012345), "0.0000012345"},
                    FormatCase{"ExponentBelow1e6", Num(1e-7), "1e-7"},
                    FormatCase{"NegativeSmallExponent", Num(-2.5e-8), "-2.5e-8"},
                    FormatCase{"Denormal", Num(5e-324), "5e-324"},
                    FormatCase{"Largest", Num(1.7976931348623157e308), "1.7976931348623157e+308"},
                    FormatCase{"TwoTo53", Num(9007199254740992.0), "9007199254740992"},
                    FormatCase{"NaN", Num(kNaN), "NaN"}, FormatCase{"Infinity", Num(kInf), "Infinity"},
                    FormatCase{"NegativeInfinity", Num(-kInf), "-Infinity"}, FormatCase{"True", Bool(true), "true"},
                    FormatCase{"False", Bool(false), "false"}, FormatCase{"Undefined", Value(), "undefined"},
                    FormatCase{"String", Str("a<b>"), "a<b>"}),
    CaseName<FormatCase>);

// Empty fixture for FormatSubstituted cases.
class FormatSubstitutedTest : public testing::TestWithParam<FormatCase> {};

// Integers print as in ToText. Non-integers round to two decimals, half away from zero, using the
// exact binary value. 0.125 is exact and gives 0.13. 1.005 is stored slightly below and gives
// 1.00, while 0.005 is stored slightly above and gives 0.01. -0.001 keeps its sign as "-0.00".
// Undefined prints "0", as an unset variable does, and strings pass through unchanged.
TEST_P(FormatSubstitutedTest, GivesNonIntegersTwoDecimals)
{
    const FormatCase& c = GetParam();
    // A mismatch prints both strings, showing the rounding direction directly.
    EXPECT_EQ(FormatSubstituted(c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Formatting, FormatSubstitutedTest,
    testing::Values(
        FormatCase{"Integer", Num(7), "7"}, FormatCase{"NegativeInteger", Num(-7), "-7"},
        FormatCase{"NegativeZero", Num(-0.0), "0"}, FormatCase{"Half", Num(3.5), "3.50"},
        FormatCase{"Third", Num(1.0 / 3), "0.33"}, FormatCase{"TwoThirds", Num(2.0 / 3), "0.67"},
        FormatCase{"ExactEighthRoundsAway", Num(0.125), "0.13"},
        FormatCase{"ExactEighthRoundsAwayNotToEven", Num(0.375), "0.38"},
        FormatCase{"OddEighthsAboveOne", Num(2.625), "2.63"},
        FormatCase{"NegativeEighthRoundsAway", Num(-0.125), "-0.13"},
        FormatCase{"BelowHalfInBinary", Num(1.005), "1.00"}, FormatCase{"BelowHalfInBinaryToo", Num(2.675), "2.67"},
        FormatCase{"AboveHalfInBinary", Num(0.005), "0.01"}, FormatCase{"TinyNegative", Num(-0.001), "-0.00"},
        FormatCase{"Tiny", Num(1e-9), "0.00"}, FormatCase{"LargeFraction", Num(123456789.5), "123456789.50"},
        FormatCase{"ShortestDigitsRounded", Num(0.1 + 0.2), "0.30"}, FormatCase{"HugeInteger", Num(1e23), "1e+23"},
        FormatCase{"Infinity", Num(kInf), "Infinity"}, FormatCase{"NegativeInfinity", Num(-kInf), "-Infinity"},
        FormatCase{"NaN", Num(kNaN), "NaN"}, FormatCase{"True", Bool(true), "true"},
        FormatCase{"False", Bool(false), "false"}, FormatCase{"StringVerbatim", Str(" <b>2.5</b> "), " <b>2.5</b> "},
        FormatCase{"UndefinedAsUnset", Value(), "0"}),
    CaseName<FormatCase>);

// --- Letters and the code page ---

struct FoldCase_ {
    // The trailing underscore keeps the struct name apart from the FoldCase function it tests.
    const char* name;
    // Input bytes in the script's single-byte code page.
    std::string text;
    // Expected bytes after folding, always the same length as the input in these cases.
    std::string folded;
};

class FoldCaseTest : public testing::TestWithParam<FoldCase_> {};

// FoldCase must lower capitals and leave every other byte, including blanks, as it is. EqualFolded
// must also report each text equal to its own folded form, so the two functions agree.
TEST_P(FoldCaseTest, LowersLettersOnly)
{
    const FoldCase_& c = GetParam();
    EXPECT_EQ(FoldCase(c.text), c.folded);
    // Checks that the comparison folds at least the left side as FoldCase does.
    EXPECT_TRUE(EqualFolded(c.text, c.folded));
}

INSTANTIATE_TEST_SUITE_P(
    Letters, FoldCaseTest,
    testing::Values(FoldCase_{"Ascii", "AbC_1 Z", "abc_1 z"}, FoldCase_{"NotTrimmed", " A ", " a "},
                    FoldCase_{"CyrillicCapitals", "\xC0\xC1\xDF", "\xE0\xE1\xFF"},
                    FoldCase_{"CyrillicSmallUnchanged", "\xE0\xFF", "\xE0\xFF"}, FoldCase_{"Yo", "\xA8", "\xB8"},
                    FoldCase_{"Ukrainian", "\xAA\xAF\xB2\xA5", "\xBA\xBF\xB3\xB4"},
                    FoldCase_{"Serbian", "\x80\x81\x8A\x8C\x8D\x8E\x8F\xA3\xBD",
                              "\x90\x83\x9A\x9C\x9D\x9E\x9F\xBC\xBE"},
                    FoldCase_{"ShortU", "\xA1", "\xA2"},
                    FoldCase_{"SignsUnchanged", "\xB5\xA9\xB9\x96\x98\xA0", "\xB5\xA9\xB9\x96\x98\xA0"},
                    FoldCase_{"Empty", "", ""}),
    CaseName<FoldCase_>);

// Applies FoldCase to each single byte and requires folding again to change nothing. A table that
// mapped some lowercase byte to a capital would fail here.
TEST(LettersTest, EveryByteFoldsToALowerCaseForm)
{
    // The counter is int because an unsigned char counter could never reach 256 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const std::string folded = FoldCase(one);
        // Streams the byte so a failure names which one did not settle.
        EXPECT_EQ(FoldCase(folded), folded) << byte;
    }
}

// One byte of the code page and the Unicode character FromWindows1251 should give for it.
struct CodePageCase {
    const char* name;
    // Unsigned so the cases can list 0x80 to 0xFF without sign issues.
    unsigned char byte;
    char32_t character;
};

class CodePageTest : public testing::TestWithParam<CodePageCase> {};

// Bytes 0x00 to 0x7F map to themselves. Higher bytes map through the code page. The one unassigned
// byte in the list, 0x98, maps to U+0098.
TEST_P(CodePageTest, MapsTheByteToItsCharacter)
{
    const CodePageCase& c = GetParam();
    // Compares char32_t code points, not encoded bytes.
    EXPECT_EQ(FromWindows1251(c.byte), c.character);
}

INSTANTIATE_TEST_SUITE_P(Letters, CodePageTest,
                         testing::Values(CodePageCase{"Nul", 0x00, 0x0000}, CodePageCase{"Ascii", 0x41, 0x0041},
                                         CodePageCase{"Delete", 0x7F, 0x007F}, CodePageCase{"Dje", 0x80, 0x0402},
                                         CodePageCase{"LowQuote", 0x82, 0x201A}, CodePageCase{"Euro", 0x88, 0x20AC},
                                         CodePageCase{"EnDash", 0x96, 0x2013}, CodePageCase{"Unassigned", 0x98, 0x0098},
                                         CodePageCase{"TradeMark", 0x99, 0x2122},
                                         CodePageCase{"NoBreakSpace", 0xA0, 0x00A0},
                                         CodePageCase{"GheWithUpturn", 0xA5, 0x0490}, CodePageCase{"Yo", 0xA8, 0x0401},
                                         CodePageCase{"Copyright", 0xA9, 0x00A9}, CodePageCase{"SmallYo", 0xB8, 0x0451},
                                         CodePageCase{"Numero", 0xB9, 0x2116}, CodePageCase{"SmallYi", 0xBF, 0x0457},
                                         CodePageCase{"A", 0xC0, 0x0410}, CodePageCase{"Ya", 0xDF, 0x042F},
                                         CodePageCase{"SmallA", 0xE0, 0x0430}, CodePageCase{"SmallYa", 0xFF, 0x044F}),
                         CaseName<CodePageCase>);

// A code point and its expected UTF-8 bytes.
struct Utf8Case {
    const char* name;
    char32_t character;
    std::string utf8;
};

class Utf8Test : public testing::TestWithParam<Utf8Case> {};

// Covers the first and last code point of each encoded length: one byte up to 0x7F, two up to
// 0x7FF, three up to 0xFFFF, four up to 0x10FFFF. A surrogate (0xD800) or anything above 0x10FFFF
// must come out as U+FFFD, encoded EF BF BD.
TEST_P(Utf8Test, EncodesEveryLength)
{
    const Utf8Case& c = GetParam();
    // The leading "x" checks that AppendUtf8 adds to the string rather than replacing it.
    std::string out = "x";
    AppendUtf8(out, c.character);
    EXPECT_EQ(out, "x" + c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Letters, Utf8Test,
                         testing::Values(Utf8Case{"OneByte", 0x7F, "\x7F"}, Utf8Case{"TwoBytesFirst", 0x80, "\xC2\x80"},
                                         Utf8Case{"TwoBytesLast", 0x7FF, "\xDF\xBF"},
                                         Utf8Case{"ThreeBytesFirst", 0x800, "\xE0\xA0\x80"},
                                         Utf8Case{"ThreeBytesLast", 0xFFFF, "\xEF\xBF\xBF"},
                                         Utf8Case{"FourBytes", 0x1F600, "\xF0\x9F\x98\x80"},
                                         Utf8Case{"Last", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
                                         Utf8Case{"SurrogateReplaced", 0xD800, "\xEF\xBF\xBD"},
                                         Utf8Case{"BeyondUnicodeReplaced", 0x110000, "\xEF\xBF\xBD"}),
                         CaseName<Utf8Case>);

// Converts a whole string byte by byte. ASCII passes through. Each higher byte becomes the UTF-8
// form of its FromWindows1251 character, for example 0x96 (U+2013) becomes E2 80 93 and 0xB9
// (U+2116) becomes E2 84 96.
TEST(LettersTest, TextBecomesUtf8)
{
    EXPECT_EQ(Utf8FromWindows1251("A\xCF\xF0\xE8\xA8\x96\xB9"),
              "A\xD0\x9F\xD1\x80\xD0\xB8\xD0\x81\xE2\x80\x93\xE2\x84\x96");
}

// One ordering check for CompareCodePoints, run in both argument orders.
struct OrderCase {
    const char* name;
    std::string left;
    std::string right;
    // Must be exactly -1, 0 or 1: the test compares with EXPECT_EQ and negates it for the swapped
    // call.
    int expected;
};

class CompareCodePointsTest : public testing::TestWithParam<OrderCase> {};

// Strings are ordered by the Unicode character of each byte, not by the raw byte. A shorter prefix
// comes first. Digits compare as text, so "10" sorts before "9", and capitals come before
// lowercase letters.
TEST_P(CompareCodePointsTest, OrdersByUnicodeCharacter)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(CompareCodePoints(c.left, c.right), c.expected);
    // The swapped call must give the negated result, so equal strings must give exactly 0.
    EXPECT_EQ(CompareCodePoints(c.right, c.left), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, CompareCodePointsTest,
    testing::Values(OrderCase{"Equal", "abc", "abc", 0}, OrderCase{"Prefix", "ab", "abc", -1},
                    OrderCase{"DigitsAsText", "10", "9", -1}, OrderCase{"CapitalsFirst", "B", "a", -1},
                    // By bytes small yo (0xB8) comes before small ya (0xFF); by characters after it.
                    OrderCase{"SmallYoAfterSmallYa", "\xB8", "\xFF", 1},
                    OrderCase{"EnDashAfterCyrillic", "\x96", "\xFF", 1},
                    OrderCase{"CyrillicAfterLatin", "\xC0", "z", 1}),
    CaseName<OrderCase>);

} // namespace
} // namespace talewright::play
