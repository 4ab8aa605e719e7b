// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/Text.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talewright {
namespace {

struct ExplodeCase {
    const char* name;
    std::string separator;
    std::string text;
    TExplodeResult expected;
};

class ExplodeTest : public testing::TestWithParam<ExplodeCase> {};

// Explode scans left to right for non-overlapping occurrences, so "a@@@b" gives "a", "@b" and
// "@@@@" gives three empty pieces.
TEST_P(ExplodeTest, CutsAtEveryOccurrence)
{
    const ExplodeCase& c = GetParam();
    // The match is byte-exact and case-sensitive, and NUL and high bytes pass through. Empty text
    // gives one empty piece, and n separators give n + 1 pieces.
    EXPECT_EQ(Explode(c.separator, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExplodeTest,
    testing::Values(
        ExplodeCase{"EmptyText", "|", "", {""}}, ExplodeCase{"NoSeparator", "|", "abc", {"abc"}},
        ExplodeCase{"TrailingSeparator", "|", "a|", {"a", ""}}, ExplodeCase{"LeadingSeparator", "|", "|a", {"", "a"}},
        ExplodeCase{"OnlyTwoSeparators", "&", "&&", {"", "", ""}},
        ExplodeCase{"ThreeAtSigns", "@@", "a@@@b", {"a", "@b"}}, ExplodeCase{"FourAtSigns", "@@", "@@@@", {"", "", ""}},
        ExplodeCase{"ButtonData", "|", "T|K|M", {"T", "K", "M"}}, ExplodeCase{"SeparatorOnly", "|", "|", {"", ""}},
        ExplodeCase{"CaseSensitive", "x", "aXb", {"aXb"}},
        ExplodeCase{"HighBytesAndNul", "|", std::string("\xC0\0|\xFF", 4), {std::string("\xC0\0", 2), "\xFF"}}),
    CaseName<ExplodeCase>);

struct TakeCase {
    const char* name;
    std::string text;
    // long long lets the cases pass counts far beyond the range of int, in both directions.
    long long count;
    std::string left;
    std::string right;
};

class TakeTest : public testing::TestWithParam<TakeCase> {};

TEST_P(TakeTest, TakesAtMostTheWholeText)
{
    const TakeCase& c = GetParam();
    // Both functions clamp the count: zero or less gives "", and a count beyond the length gives
    // the whole text.
    EXPECT_EQ(TakeLeft(c.text, c.count), c.left);
    EXPECT_EQ(TakeRight(c.text, c.count), c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakeTest,
    testing::Values(TakeCase{"Negative", "abc", -1, "", ""}, TakeCase{"HugeNegative", "abc", -(1LL << 40), "", ""},
                    TakeCase{"Zero", "abc", 0, "", ""}, TakeCase{"One", "abc", 1, "a", "c"},
                    TakeCase{"Part", "abcd", 2, "ab", "cd"}, TakeCase{"Whole", "abc", 3, "abc", "abc"},
                    TakeCase{"MoreThanLength", "abc", 4, "abc", "abc"},
                    TakeCase{"HugeCount", "abc", 1LL << 40, "abc", "abc"}, TakeCase{"EmptyText", "", 2, "", ""}),
    CaseName<TakeCase>);

struct BeforeAfterCase {
    const char* name;
    std::string text;
    std::string separator;
    std::string before;
    std::string after;
};

class TextBeforeAfterTest : public testing::TestWithParam<BeforeAfterCase> {};

TEST_P(TextBeforeAfterTest, SplitsAtTheFirstOccurrence)
{
    const BeforeAfterCase& c = GetParam();
    // Only the first occurrence splits, so "goto  L1" gives "goto" and " L1". When the separator
    // is absent, including when it is longer than the text, TextBefore gives the whole text and
    // TextAfter gives the fallback.
    EXPECT_EQ(TextBefore(c.text, c.separator), c.before);
    EXPECT_EQ(TextAfter(c.text, c.separator, "<fallback>"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextBeforeAfterTest,
    testing::Values(BeforeAfterCase{"CommandWithTwoWords", "pln two words", " ", "pln", "two words"},
                    BeforeAfterCase{"NoSeparatorGivesWholeAndFallback", "cls", " ", "cls", "<fallback>"},
                    BeforeAfterCase{"DoubleSpaceKeepsSecond", "goto  L1", " ", "goto", " L1"},
                    BeforeAfterCase{"SeparatorAtStart", " x", " ", "", "x"},
                    BeforeAfterCase{"SeparatorAtEnd", "cls ", " ", "cls", ""},
                    BeforeAfterCase{"SeparatorOnly", " ", " ", "", ""},
                    BeforeAfterCase{"EmptyText", "", " ", "", "<fallback>"},
                    BeforeAfterCase{"LongSeparator", "a@@b@@c", "@@", "a", "b@@c"},
                    BeforeAfterCase{"OverlappingSeparator", "a@@@b", "@@", "a", "@b"},
                    BeforeAfterCase{"SeparatorLongerThanText", "@", "@@", "@", "<fallback>"}),
    CaseName<BeforeAfterCase>);

TEST(TextAfterTest, FallbackDefaultsToEmpty)
{
    // Without a third argument the fallback is the empty string.
    EXPECT_EQ(TextAfter("cls", " "), "");
}

TEST(JoinTest, PutsTheSeparatorBetweenNeighboursOnly)
{
    // The separator goes only between neighbours, so n items give n - 1 separators: {"", ""} joins
    // to "|", and {""} joins to "".
    EXPECT_EQ(Join({}, "&"), "");
    EXPECT_EQ(Join({"only"}, "&"), "only");
    EXPECT_EQ(Join({"a", "b", "c"}, "&"), "a&b&c");
    EXPECT_EQ(Join({"C1", "C2"}, "@@"), "C1@@C2");
    EXPECT_EQ(Join({"", ""}, "|"), "|");
    EXPECT_EQ(Join({""}, "|"), "");
}

TEST(JoinTest, UndoesExplode)
{
    // Because Explode keeps every empty piece, joining with the same separator rebuilds any text
    // exactly, leading and trailing separators included.
    for (const std::string text : {"", "|", "a||b|", "T|K|M", "|x|"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Join(Explode("|", text), "|"), text);
    }
}

struct TrimCase {
    const char* name;
    std::string text;
    std::string trimmed;
};

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesCodesUpTo32AtBothEnds)
{
    const TrimCase& c = GetParam();
    // Bytes are compared as unsigned, so only codes 0 to 32 are removed from the ends: NUL,
    // control bytes, CR, LF, tab and space. 127 and every byte from 128 up stay. IsBlank is true
    // exactly when trimming leaves nothing.
    EXPECT_EQ(Trim(c.text), c.trimmed);
    EXPECT_EQ(IsBlank(c.text), c.trimmed.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimTest,
    testing::Values(TrimCase{"Empty", "", ""}, TrimCase{"SpacesAndTabs", " \t \t ", ""},
                    TrimCase{"LineEnds", "\r\na\r\n", "a"}, TrimCase{"InnerBlanksStay", "  a \t b  ", "a \t b"},
                    TrimCase{"ControlCharacters",
                             "\x01\x1F"
                             "a"
                             "\x1F\x01",
                             "a"},
                    TrimCase{"NulAtEnds", std::string("\0a\0", 3), "a"}, TrimCase{"ExclamationStays", "!a!", "!a!"},
                    TrimCase{"DeleteStays",
                             "\x7F"
                             "a",
                             "\x7F"
                             "a"},
                    // Bytes above 127 are letters of the code page, never blanks, whatever char's signedness.
                    TrimCase{"NonBreakingSpaceByteStays", "\xA0", "\xA0"},
                    TrimCase{"CyrillicStays", " \xC0\xE1 ", "\xC0\xE1"},
                    TrimCase{"HighBytesStay", "\x80\xFF", "\x80\xFF"}),
    CaseName<TrimCase>);

struct CaseConversionCase {
    const char* name;
    std::string text;
    std::string upper;
    std::string lower;
};

class CaseConversionTest : public testing::TestWithParam<CaseConversionCase> {};

TEST_P(CaseConversionTest, ChangesAsciiLettersOnly)
{
    const CaseConversionCase& c = GetParam();
    // Only ASCII A-Z and a-z change. The neighbouring bytes '@', '[', '`' and '{', and every high
    // byte, stay as they are.
    EXPECT_EQ(UpperCase(c.text), c.upper);
    EXPECT_EQ(LowerCase(c.text), c.lower);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseConversionTest,
                         testing::Values(CaseConversionCase{"Keyword", "INV+", "INV+", "inv+"},
                                         CaseConversionCase{"Mixed", "pLn x", "PLN X", "pln x"},
                                         CaseConversionCase{"LetterBoundaries", "@AZ[`az{", "@AZ[`AZ{", "@az[`az{"},
                                         CaseConversionCase{"Cyrillic", "\xC0\xE1\xDF\xFF\xA8\xB8",
                                                            "\xC0\xE1\xDF\xFF\xA8\xB8", "\xC0\xE1\xDF\xFF\xA8\xB8"},
                                         CaseConversionCase{"Empty", "", "", ""}),
                         CaseName<CaseConversionCase>);

struct FinalStopCase {
    const char* name;
    std::string message;
    std::string shown;
};

class WithFinalStopTest : public testing::TestWithParam<FinalStopCase> {};

TEST_P(WithFinalStopTest, AddsAStopAfterBytesThatSortAfterIt)
{
    const FinalStopCase& c = GetParam();
    // A full stop is added when the last byte, taken as unsigned, sorts after '.'. Thus '/' and
    // 0xFF get one, while '-', ')', '"', a space and '.' itself do not, and an empty message stays
    // empty.
    EXPECT_EQ(WithFinalStop(c.message), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithFinalStopTest,
    testing::Values(FinalStopCase{"Empty", "", ""}, FinalStopCase{"Letter", "No such file", "No such file."},
                    FinalStopCase{"Digit", "code 2", "code 2."}, FinalStopCase{"Slash", "a/", "a/."},
                    FinalStopCase{"Cyrillic", "\xEE\xF8\xE8\xE1\xEA\xE0", "\xEE\xF8\xE8\xE1\xEA\xE0."},
                    FinalStopCase{"HighestByte", "\xFF", "\xFF."}, FinalStopCase{"ClosingParenthesis", "(x)", "(x)"},
                    FinalStopCase{"QuotationMark", "file \"1.urq\"", "file \"1.urq\""},
                    FinalStopCase{"FullStop", "done.", "done."}, FinalStopCase{"Hyphen", "a-", "a-"},
                    FinalStopCase{"Space", "a ", "a "}),
    CaseName<FinalStopCase>);

} // namespace
} // namespace talewright
