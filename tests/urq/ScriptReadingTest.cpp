// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTestSupport.h"

#include "urq/Blanks.h"
#include "urq/ScriptReading.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace talewright {
namespace {

// The statements as "text" with their first and last line, a label marked "=label", and "!" on a label
// that an earlier one hides.
std::string Statements(const ScriptReading& reading)
{
    // Writes each statement as "[text]first-last", adding "=label" for a label and "!" when an
    // earlier label hides it. For example, ":A " after ":a" gives "[:A ]2-2=A!".
    std::string out;
    for (std::size_t n = 0; n < reading.Statements.size(); ++n) {
        const ScriptStatement& statement = reading.Statements[n];
        out += "[" + std::string(reading.Text(n)) + "]" + std::to_string(statement.FirstLine) + "-" +
               std::to_string(statement.LastLine);
        if (statement.IsLabel)
            out += "=" + std::string(reading.Label(n)) + (statement.FirstOfLabel ? "" : "!");
        out += " ";
    }
    return out;
}

// Each line as written: a letter for its kind and the statement it goes to.
std::string Lines(const ScriptReading& reading)
{
    std::string out;
    for (const ScriptSourceLine& line : reading.Lines) {
        // The letter is the kind's index into "BCLS_J", so reordering or adding kinds changes the
        // expected strings. A line that belongs to no statement shows "-".
        out += "BCLS_J"[static_cast<int>(line.Kind)];
        out += line.Statement == kNoStatement ? std::string("-") : std::to_string(line.Statement);
        out += " ";
    }
    return out;
}

struct ReadingCase {
    const char* name;
    std::string text;
    std::string statements;
    std::string lines;
};

class ScriptReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(ScriptReadingTest, ReadsAsAPlayer)
{
    const ReadingCase& c = GetParam();
    // ScriptLines::Read asks for the table of source lines; the plain call in the next test leaves
    // Lines empty.
    const ScriptReading reading = ReadScript(c.text, ScriptLines::Read);
    EXPECT_EQ(Statements(reading), c.statements);
    EXPECT_EQ(Lines(reading), c.lines);
}

// Whether lines are kept must not change the statements' text, where they start, or which label
// hides which.
TEST_P(ScriptReadingTest, SameStatementsWithoutLines)
{
    const ReadingCase& c = GetParam();
    const ScriptReading withLines = ReadScript(c.text, ScriptLines::Read);
    const ScriptReading reading = ReadScript(c.text);
    EXPECT_TRUE(reading.Lines.empty());
    ASSERT_EQ(reading.Statements.size(), withLines.Statements.size());
    for (std::size_t n = 0; n < reading.Statements.size(); ++n) {
        EXPECT_EQ(reading.Text(n), withLines.Text(n));
        EXPECT_EQ(reading.Statements[n].Source, withLines.Statements[n].Source);
        EXPECT_EQ(reading.Statements[n].FirstOfLabel, withLines.Statements[n].FirstOfLabel);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptReadingTest,
    testing::Values(
        ReadingCase{"Labels", ":a\npln x\n:A \npln y", "[:a]0-0=a [pln x]1-1 [:A ]2-2=A! [pln y]3-3 ", "L0 S1 L2 S3 "},
        ReadingCase{"LeadingBlanksGoTrailingStay", "  \t pln x  \n", "[pln x  ]0-0 ", "S0 B- "},
        ReadingCase{"NoBreakSpaceLeads", "\xA0pln a\n\x01pln b", "[pln a]0-0 [\x01pln b]1-1 ", "S0 S1 "},
        ReadingCase{"ContinuationsGlued", "pln a\n_b\n  _ c\n__x=1", "[pln ab c]0-2 [__x=1]3-3 ", "S0 _0 _0 S1 "},
        ReadingCase{"LoneUnderscoreGlued", "pln a\n_\npln b", "[pln a]0-1 [pln b]2-2 ", "S0 _0 S1 "},
        ReadingCase{"FirstContinuationDropped", "_x\npln a", "[pln a]1-1 ", "_- S0 "},
        ReadingCase{"LabelTakesContinuation", ":room\n_ two\n:ROOM TWO", "[:room two]0-1=room two [:ROOM TWO]2-2=ROOM TWO! ",
                    "L0 _0 L1 "},
        // Лес, лЕС: the player's fold, and its trim of a no-break space
        ReadingCase{"LabelFoldedAndTrimmed", ":\xCB\xE5\xF1\n:\xEB\xC5\xD1 \xA0\n:x\x01",
                    "[:\xCB\xE5\xF1]0-0=\xCB\xE5\xF1 [:\xEB\xC5\xD1 \xA0]1-1=\xEB\xC5\xD1! [:x\x01]2-2=x\x01 ",
                    "L0 L1 L2 "},
        ReadingCase{"CommentInLine", "pln a /* x */ b", "[pln a  b]0-0 ", "S0 "},
        ReadingCase{"CommentOverLines", "pln c /*\nx\n*/ d\npln e", "[pln c  d]0-2 [pln e]3-3 ", "S0 C- J0 S1 "},
        ReadingCase{"CommentEndsLine", "pln a/*\n*/\npln b", "[pln a]0-0 [pln b]2-2 ", "S0 C- S1 "},
        ReadingCase{"StatementAfterComment", "/* x\n*/ goto a", "[goto a]1-1 ", "C- S0 "},
        ReadingCase{"CommentBeforeUnderscore", "pln a\n/* x */_b", "[pln ab]0-1 ", "S0 _0 "},
        ReadingCase{"EmptyCommentRunsOn", "a/**/b\nc*/d", "[ad]0-1 ", "S0 J0 "},
        ReadingCase{"ShortestComment", "a/***/b", "[ab]0-0 ", "S0 "},
        ReadingCase{"UnclosedCommentStays", "pln /* x\ny", "[pln /* x]0-0 [y]1-1 ", "S0 S1 "},
        ReadingCase{"BreaksOfEveryKind", "a\r\nb\rc\n\nd\n\re", "[a]0-0 [b]1-1 [c]2-2 [d]4-4 [e]6-6 ",
                    "S0 S1 S2 B- S3 B- S4 "},
        ReadingCase{"BreaksAtTheEnds", "\r\n\r\npln a\r\n", "[pln a]2-2 ", "B- B- S0 B- "},
        ReadingCase{"Empty", "", "", "B- "}),
    CaseName<ReadingCase>);

TEST(ScriptReading, LinesKeepEveryByte)
{
    // Five lines: "a", an empty one, "b", "c", and the empty line after the last "\n".
    const std::string text = "a\r\n\r\nb\rc\n";
    const ScriptReading reading = ReadScript(text, ScriptLines::Read);
    std::string again;
    for (const ScriptSourceLine& line : reading.Lines) {
        EXPECT_LE(line.Begin, line.End);
        EXPECT_LE(line.End, line.Next);
        // Begin to End is the line's text and End to Next its break, and each line begins where
        // the one before ended. The lines therefore rebuild the text byte for byte.
        EXPECT_EQ(line.Begin, again.size());
        again += text.substr(line.Begin, line.Next - line.Begin);
    }
    EXPECT_EQ(again, text);
    ASSERT_EQ(reading.Lines.size(), 5u);
    EXPECT_EQ(text.substr(reading.Lines[0].End, reading.Lines[0].Next - reading.Lines[0].End), "\r\n");
    EXPECT_EQ(text.substr(reading.Lines[2].Begin, reading.Lines[2].End - reading.Lines[2].Begin), "b");
}

TEST(ScriptReading, StatementsKnowWhereTheyBegin)
{
    const std::string text = "\n  pln a\n/* c */ goto b\n_x";
    const ScriptReading reading = ReadScript(text);
    ASSERT_EQ(reading.Statements.size(), 2u);
    // Source is the offset of a statement's first non-blank byte, after any comment in front of
    // it.
    EXPECT_EQ(reading.Statements[0].Source, text.find("pln"));
    EXPECT_EQ(reading.Statements[1].Source, text.find("goto"));
    // The "_x" line is glued onto "goto b".
    EXPECT_EQ(reading.Text(1), "goto bx");
}

TEST(ScriptReading, FirstLabelWins)
{
    const ScriptReading reading = ReadScript(":x\n:y\n :X \n:\xC0");
    // ":X" folds and trims to the key "x" already held, so only three keys exist. Each maps to its
    // first statement, and "\xC0" is stored folded as "\xE0".
    ASSERT_EQ(reading.LabelStatements.size(), 3u);
    EXPECT_EQ(reading.LabelStatements.at("x"), 0u);
    EXPECT_EQ(reading.LabelStatements.at("y"), 1u);
    EXPECT_EQ(reading.LabelStatements.at("\xE0"), 3u);
}

// The statements the plain way a player gets them, the whole text at once: the comments out of all of it,
// then the lines.
std::vector<std::string> PlainStatements(std::string_view text)
{
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    // Line breaks at both ends are taken off before any comment is looked for.
    while (!text.empty() && isBreak(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBreak(text.back()))
        text.remove_suffix(1);
    std::string clean;
    for (std::size_t at = 0;;) {
        const std::size_t open = text.find("/*", at);
        const std::size_t close = open == std::string_view::npos ? open : text.find("*/", open + 3);
        if (close == std::string_view::npos) {
            clean += text.substr(at);
            break;
        }
        clean += text.substr(at, open - at);
        at = close + 2;
    }
    std::vector<std::string> statements;
    std::size_t at = 0;
    while (at < clean.size()) {
        std::size_t end = at;
        while (end < clean.size() && !isBreak(clean[end]))
            ++end;
        // Only leading blanks are trimmed, by the player's JavaScript rule; trailing blanks stay
        // in the statement.
        const std::string_view line = TrimStartJs(std::string_view(clean).substr(at, end - at));
        at = end;
        while (at < clean.size() && isBreak(clean[at]))
            ++at;
        // Lines that are empty after the trim give no statement.
        if (line.empty())
            continue;
        // One leading "_" glues the rest onto the last statement, or is dropped when there is
        // none. A "__" line is a statement of its own.
        if (line[0] == '_' && (line.size() < 2 || line[1] != '_')) {
            if (!statements.empty())
                statements.back() += line.substr(1);
        } else {
            statements.emplace_back(line);
        }
    }
    return statements;
}

TEST(ScriptReading, LineByLineReadsAsTheWholeTextAtOnce)
{
    // The lone "*" and "/" let random texts assemble comment markers across piece boundaries.
    const char* const pieces[] = {"/*", "*/", "\n", "\r", "\r\n", "_", "__", ":", " ", "\t", "\xA0", "*", "/", "a", "end", "x y"};
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Between 0 and 15 pieces per text.
        for (unsigned n = random() % 16; n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        const ScriptReading reading = ReadScript(text, ScriptLines::Read);
        std::vector<std::string> statements;
        for (std::size_t n = 0; n < reading.Statements.size(); ++n)
            statements.emplace_back(reading.Text(n));
        // PrintToString escapes control and high bytes, so a failing text can be read and copied
        // back as a case.
        ASSERT_EQ(statements, PlainStatements(text)) << "text: " << ::testing::PrintToString(text);
    }
}

} // namespace
} // namespace talewright
