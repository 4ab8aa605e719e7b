// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTestSupport.h"

#include "urq/ExportLayout.h"
#include "urq/Statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talewright {
namespace {

// Just what the layout reads of a quest: its nodes in depth-first order.
struct FakeNode {
    // Level 0 is a location and level 1 a button under the location listed before it. In the
    // Buttons case, "b" and "c" come out as btn lines inside ":a".
    int level = 0;
    std::string text;
    std::string data;
    int Level() const { return level; }
    const std::string& Text() const { return text; }
    const std::string& Data() const { return data; }
};

struct FakeQuest {
    std::vector<FakeNode> nodes;
    // Visits the nodes in vector order, so each case must list a button directly after its
    // location to stand for the depth-first order the layout reads.
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        for (const FakeNode& node : nodes)
            visit(node);
    }
};

struct LayoutCase {
    const char* name;
    std::vector<FakeNode> nodes;
    // The exact output expected, with "\r\n" line ends and the "end" that closes every block.
    std::string script;
};

class ExportLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ExportLayoutTest, WritesTheBlocks)
{
    const LayoutCase& c = GetParam();
    std::string out;
    std::vector<std::size_t> starts;
    // Each callback records how long the output is at that moment. The loop below then requires
    // the byte at each recorded offset to be ":", so every call must come just before a label line
    // is written.
    WriteExportScript(FakeQuest{c.nodes}, out, [&starts](const std::string& written) { starts.push_back(written.size()); });
    EXPECT_EQ(out, c.script);
    for (const std::size_t start : starts)
        EXPECT_EQ(out.substr(start, 1), ":");
}

// Blank code lines are left out, where blank means every byte is 32 or less; a lone "\x01" line
// goes but a "\xA0" line stays. Nothing after "|" in a location's data is written. A button's
// "Title|condition|commands" becomes "if condition then btn target,Title&commands". An empty
// condition drops the "if", blank commands drop the "&", and blocks are parted by an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportLayoutTest,
    testing::Values(
        LayoutCase{"NoLocations", {}, "end\r\n"},
        LayoutCase{"LabelOnly", {{0, "start", ""}}, ":start\r\nend\r\n"},
        LayoutCase{"BlankCodeLinesLeftOut", {{0, "a", "pln x@@ \t@@@@  pln y |ignored"}}, ":a\r\npln x\r\n  pln y \r\nend\r\n"},
        LayoutCase{"ControlByteLineIsBlank", {{0, "a", "\x01@@\xA0"}}, ":a\r\n\xA0\r\nend\r\n"},
        LayoutCase{"Buttons", {{0, "a", ""}, {1, "b", "Go|x>1|pln y"}, {1, "c", "Stay|| "}},
                   ":a\r\nif x>1 then btn b,Go&pln y\r\nbtn c,Stay\r\nend\r\n"},
        LayoutCase{"BlocksParted", {{0, "a", "pln 1"}, {0, "b", ""}}, ":a\r\npln 1\r\nend\r\n\r\n:b\r\nend\r\n"}),
    CaseName<LayoutCase>);

TEST(ExportLayout, ButtonStatementForPreviewAndExport)
{
    // The last argument decides whether the commands are trimmed: false keeps "  pln a " as
    // written, true gives "pln a". The condition " c " comes out as "c" either way.
    EXPECT_EQ(RenderButtonStatement("t", "Title| c |  pln a ", false), "if c then btn t,Title&  pln a ");
    EXPECT_EQ(RenderButtonStatement("t", "Title| c |  pln a ", true), "if c then btn t,Title&pln a");
}

struct WordCase {
    const char* name;
    std::string statement;
    std::string word;
    std::string rest;
};

class FirstWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(FirstWordTest, RunsToTheFirstSpace)
{
    const WordCase& c = GetParam();
    // The split happens at the first space only, so a tab stays inside the word ("goto\tx") and
    // later spaces stay in the rest (" a b").
    const TFirstWord first = FirstWord(c.statement);
    EXPECT_EQ(first.Word, c.word);
    EXPECT_EQ(first.Rest, c.rest);
    // The rest is a view into the statement, at its end when there is none.
    EXPECT_EQ(first.Rest.data() + first.Rest.size(), c.statement.data() + c.statement.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstWordTest,
                         testing::Values(WordCase{"KeywordAndArgument", "goto room", "goto", "room"},
                                         WordCase{"OnlyTheFirstSpace", "pln  a b", "pln", " a b"},
                                         WordCase{"TabIsNoSpace", "goto\tx", "goto\tx", ""},
                                         WordCase{"Alone", "cls", "cls", ""}, WordCase{"Empty", "", "", ""},
                                         WordCase{"SpaceFirst", " x", "", "x"}),
                         CaseName<WordCase>);

TEST(FirstWord, KeywordsInAnyCase)
{
    // The whole word is compared without regard to case, so the prefix "got" and the longer
    // "goto_" both fail.
    EXPECT_TRUE(IsKeyword("GoTo", "goto"));
    EXPECT_TRUE(IsKeyword("btn", "btn"));
    EXPECT_FALSE(IsKeyword("got", "goto"));
    EXPECT_FALSE(IsKeyword("goto_", "goto"));
}

} // namespace
} // namespace talewright
