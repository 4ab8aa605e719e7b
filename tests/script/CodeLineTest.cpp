// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/CodeLine.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talewright {
namespace {

using Commands = std::vector<std::string>;

// One composition case: the parts handed to ComposeLine and the exact line it must return for
// them.
struct ComposeCase {
    const char* name;
    std::string condition;
    Commands main;
    Commands alternative;
    std::string line;
};

class ComposeLineTest : public testing::TestWithParam<ComposeCase> {};

// Taken together the cases fix these rules: a blank condition counts as none and then drops the
// alternative, an empty or blank main gives no line even with a condition, and commands are joined
// with a bare "&". With a condition the line reads "if C then M", and " else A" follows only when
// the alternative is not empty.
TEST_P(ComposeLineTest, BuildsTheLine)
{
    const ComposeCase& c = GetParam();
    // Trimming applies to each joined block, not to each command, so {" c ", " d "} joins to " c &
    // d " and then trims to "c & d", keeping the blanks beside the ampersand.
    EXPECT_EQ(ComposeLine(c.condition, c.main, c.alternative), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeLineTest,
    testing::Values(
        ComposeCase{"SingleCommand", "", {"pln hi"}, {}, "pln hi"},
        ComposeCase{"AlternativeDroppedWithoutCondition", "", {"pln hi"}, {"cls"}, "pln hi"},
        ComposeCase{"BlankConditionCountsAsEmpty", "  \t", {"pln hi"}, {"cls"}, "pln hi"},
        ComposeCase{"EmptyMainGivesNoLine", "a=1", {}, {"cls"}, ""},
        ComposeCase{"EmptyMainAndConditionGivesNoLine", "", {}, {}, ""},
        ComposeCase{"CommandsJoinedWithoutSpaces", "", {"p a", "goto L"}, {}, "p a&goto L"},
        ComposeCase{"Conditional", "a=1", {"goto L"}, {}, "if a=1 then goto L"},
        ComposeCase{"ConditionTrimmed", "  a=1 ", {"goto L"}, {}, "if a=1 then goto L"},
        ComposeCase{"ConditionalWithAlternative", "a=1", {"p a", "goto L"}, {"cls"}, "if a=1 then p a&goto L else cls"},
        ComposeCase{"AlternativeTrimmedAsWhole", "a", {"b"}, {" c ", " d "}, "if a then b else c & d"},
        ComposeCase{"MainTrimmedAsWhole", "", {" p a ", " b "}, {}, "p a & b"},
        ComposeCase{"BlankMainCommandGivesNoLine", "", {"   "}, {}, ""}),
    CaseName<ComposeCase>);

// One parsing case: a stored line and the condition, main commands and alternative commands
// ParseLine must cut it into.
struct ParseCase {
    const char* name;
    std::string line;
    std::string condition;
    Commands main;
    Commands alternative;
};

class ParseLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLineTest, TakesTheLineApart)
{
    const ParseCase& c = GetParam();
    // The conditional form is recognised only on the untrimmed line, so a leading blank or a
    // capital "If" leaves it as plain commands. Within that form, the first "then" followed by a
    // space ends the condition, and an "else" before it stays inside the condition.
    const TParsedLine parsed = ParseLine(c.line);
    EXPECT_EQ(parsed.Condition, c.condition);
    EXPECT_EQ(parsed.Main, c.main);
    EXPECT_EQ(parsed.Alternative, c.alternative);
}

// Outside the conditional form the first " else " still splits main from alternative. Each block
// is trimmed as a whole and then cut at "&". Empty pieces are dropped and blank ones kept, so "a&
// &b" gives "a", " ", "b", and "if a then " gives no main commands at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLineTest,
    testing::Values(ParseCase{"Empty", "", "", {}, {}}, ParseCase{"SingleCommand", "pln hi", "", {"pln hi"}, {}},
                    ParseCase{"FullLine", "if  a=1  then p a&goto L else cls", "a=1", {"p a", "goto L"}, {"cls"}},
                    ParseCase{"NoElse", "if a then b", "a", {"b"}, {}},
                    ParseCase{"IfThenWithoutCondition", "if then X", "", {"X"}, {}},
                    ParseCase{"IfTwoSpacesThen", "if  then X", "", {"X"}, {}},
                    ParseCase{"CapitalIfNotConditional", "If X then Y", "", {"If X then Y"}, {}},
                    ParseCase{"UpperIfNotConditional", "IF X then Y", "", {"IF X then Y"}, {}},
                    ParseCase{"IfWithoutThen", "if a goto L", "", {"if a goto L"}, {}},
                    ParseCase{"IfNotAtStart", "p if a then b", "", {"p if a then b"}, {}},
                    ParseCase{"LeadingSpaceNotConditional", " if a then b", "", {"if a then b"}, {}},
                    ParseCase{"ThenWithoutSpaces", "if a thenb", "", {"if a thenb"}, {}},
                    ParseCase{"FirstThenEndsCondition", "if a then b then c", "a", {"b then c"}, {}},
                    ParseCase{"ElseInsideTextSplits", "pln yes else no", "", {"pln yes"}, {"no"}},
                    ParseCase{"FirstElseSplits", "if a then b else c else d", "a", {"b"}, {"c else d"}},
                    ParseCase{"ElseBeforeThenBelongsToCondition", "if a else b then c", "a else b", {"c"}, {}},
                    ParseCase{"BlocksTrimmed", "  p a  ", "", {"p a"}, {}},
                    ParseCase{"BlanksAroundAmpersandStay", "p a & goto L", "", {"p a ", " goto L"}, {}},
                    ParseCase{"EmptyPiecesLeftOut", "&a&&b&", "", {"a", "b"}, {}},
                    ParseCase{"BlankPieceStays", "a& &b", "", {"a", " ", "b"}, {}},
                    ParseCase{"EmptyMainAfterThen", "if a then ", "a", {}, {}},
                    ParseCase{"EmptyAlternative", "if a then b else ", "a", {"b"}, {}},
                    ParseCase{"CyrillicCondition", "if \xE4\xE0=1 then p \xE4\xE0", "\xE4\xE0=1", {"p \xE4\xE0"}, {}}),
    CaseName<ParseCase>);

TEST(CodeLineRoundTripTest, ComposingTheParsedPartsGivesTheLineBack)
{
    // The braced list holds const char pointers, so each iteration builds its own std::string
    // copy.
    for (const std::string line :
         {"pln hi", "p  two  spaces", "if a=1 then goto L", "if a then p x&pln y else cls&goto L2", "goto L&cls",
          "if \xE4\xE0>0 then inv- \xEC\xE5\xF7", "p x|y@@z"}) {
        SCOPED_TRACE(line);
        const TParsedLine parsed = ParseLine(line);
        EXPECT_EQ(ComposeLine(parsed.Condition, parsed.Main, parsed.Alternative), line);
    }
}

// The reverse direction holds only for normalised parts: a trimmed condition and commands without
// surrounding blanks, since ComposeLine trims and ParseLine cannot restore removed blanks.
TEST(CodeLineRoundTripTest, ParsingTheComposedLineGivesThePartsBack)
{
    const struct {
        std::string condition;
        Commands main;
        Commands alternative;
    } cases[] = {
        {"", {"pln hi"}, {}},
        {"a=1", {"p a", "goto L"}, {}},
        {"a and b", {"p a"}, {"cls", "goto L"}},
    };
    for (const auto& c : cases) {
        const std::string line = ComposeLine(c.condition, c.main, c.alternative);
        SCOPED_TRACE(line);
        const TParsedLine parsed = ParseLine(line);
        EXPECT_EQ(parsed.Condition, c.condition);
        EXPECT_EQ(parsed.Main, c.main);
        EXPECT_EQ(parsed.Alternative, c.alternative);
    }
}

} // namespace
} // namespace talewright
