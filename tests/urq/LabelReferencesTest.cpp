// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/LabelReferences.h"

#include "CoreTestSupport.h"

#include "script/CodeLine.h"
#include "script/Commands.h"
#include "script/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talewright {
namespace {

using Labels = std::vector<std::string>;

struct MatchCase {
    const char* name;
    std::string first;
    std::string second;
    bool match;
};

class LabelKeyTest : public testing::TestWithParam<MatchCase> {};

TEST_P(LabelKeyTest, LabelsMatchWhenTheirKeysAreEqual)
{
    const MatchCase& c = GetParam();
    // Each case is checked in both orders, so a key or match that is not symmetric fails.
    EXPECT_EQ(LabelKey(c.first) == LabelKey(c.second), c.match);
    EXPECT_EQ(LabelKey(c.second) == LabelKey(c.first), c.match);
    // The same rule without making the keys.
    EXPECT_EQ(LabelsMatch(c.first, c.second), c.match);
    EXPECT_EQ(LabelsMatch(c.second, c.first), c.match);
    if (c.match) {
        EXPECT_EQ(LabelHash(c.first), LabelHash(c.second));
    }
}

// Labels are trimmed of bytes 32 or less at both ends. Inner blanks count exactly, including how
// many there are and whether they are spaces or tabs. "|" and "&" are ordinary label bytes.
// Folding joins only the listed case pairs and never bytes that merely sit a fixed distance apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelKeyTest,
    testing::Values(
        MatchCase{"AsciiCase", "Forest", "fOREST", true}, MatchCase{"AsciiOtherLetters", "forest", "forset", false},
        // Лес / лЕС
        MatchCase{"CyrillicCase", "\xCB\xE5\xF1", "\xEB\xC5\xD1", true},
        // А, Я, Ч / а, я, ч: the ends of the run, and a byte that is no letter in Latin-1
        MatchCase{"CyrillicRunEnds", "\xC0\xDF\xD7", "\xE0\xFF\xF7", true}, MatchCase{"YoPair", "\xA8", "\xB8", true},
        MatchCase{"YoIsNotYe", "\xB8", "\xE5", false}, MatchCase{"DjePair", "\x80", "\x90", true},
        MatchCase{"GjePair", "\x81", "\x83", true}, MatchCase{"JePair", "\xA3", "\xBC", true},
        MatchCase{"GhePair", "\xA5", "\xB4", true}, MatchCase{"UkrainianIPair", "\xB2", "\xB3", true},
        MatchCase{"DzePair", "\xBD", "\xBE", true}, MatchCase{"LatinANotCyrillicA", "a", "\xE0", false},
        MatchCase{"BlanksAround", " \tforest  ", "Forest", true},
        MatchCase{"ControlBytesAround",
                  "\x01"
                  "forest\x1F",
                  "forest", true},
        MatchCase{"InnerSpaceKept", "dark forest", "darkforest", false},
        MatchCase{"InnerSpacesCounted", "dark  forest", "dark forest", false},
        MatchCase{"InnerTabIsNotSpace", "dark\tforest", "dark forest", false},
        MatchCase{"PipeInLabel", "a|b", "A|B", true}, MatchCase{"PipeNotCut", "a|b", "a", false},
        MatchCase{"AmpersandInLabel", "a&b", "A&B", true}, MatchCase{"EmptyAndBlanks", "", " \t ", true},
        MatchCase{"EmptyAndLetter", "", "a", false}, MatchCase{"DigitsKept", "room1", "room2", false},
        // №, ©: a fold by a fixed distance would pair them
        MatchCase{"NumeroNotFolded", "\xB9", "\xA9", false}, MatchCase{"NumeroIsNotN", "\xB9", "N", false},
        MatchCase{"UnderscoreNotFolded", "_", "\x7F", false}, MatchCase{"AtNotFolded", "@", "`", false},
        MatchCase{"BracketNotFolded", "[", "{", false},
        // ‹ / ›, ‚ / ’, ѓ / “: neighbours of letter pairs, sixteen apart
        MatchCase{"AngleQuotesNotFolded", "\x8B", "\x9B", false}, MatchCase{"LowQuoteNotFolded", "\x82", "\x92", false},
        MatchCase{"LowerGjeNotFoldedFurther", "\x83", "\x93", false}),
    CaseName<MatchCase>);

// An exhaustive check of every ordered pair of the 256 single-byte labels against the fold rule
// written out below.
TEST(LabelKeyFoldTest, EachByteMatchesOnlyItselfAndItsCasePair)
{
    // The same fifteen pairs as FoldingBytes in FoldTest.cpp. ASCII and the 0xC0..0xDF run are
    // appended after it.
    std::vector<std::pair<int, int>> pairs = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
        {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pairs.emplace_back(c, c - 'A' + 'a');
    for (int c = 0xC0; c <= 0xDF; ++c)
        pairs.emplace_back(c, c + 0x20);
    const auto expectedMatch = [&pairs](int a, int b) {
        // Equal bytes always match. Any two bytes of 32 or less match because each trims to the
        // empty key.
        if (a == b || (a <= 32 && b <= 32))
            return true;
        for (const auto& [upper, lower] : pairs)
            if ((a == upper && b == lower) || (a == lower && b == upper))
                return true;
        return false;
    };
    // The 256 keys are built once instead of twice in each of the 65536 pairs.
    std::vector<std::string> keys;
    for (int c = 0; c < 256; ++c)
        keys.push_back(LabelKey(std::string(1, static_cast<char>(c))));
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string first(1, static_cast<char>(a));
            const std::string second(1, static_cast<char>(b));
            // ASSERT stops at the first wrong pair, so a broken fold reports one failure instead
            // of thousands.
            ASSERT_EQ(keys[static_cast<std::size_t>(a)] == keys[static_cast<std::size_t>(b)], expectedMatch(a, b))
                << "bytes " << a << " and " << b;
            ASSERT_EQ(LabelsMatch(first, second), expectedMatch(a, b)) << "bytes " << a << " and " << b;
        }
    }
}

TEST(LabelKeyFoldTest, KeyIsTrimmedAndLowerCase)
{
    // \tЁлКА| / ёлка|
    EXPECT_EQ(LabelKey("\t\xA8\xEB\xCA\xC0| "), "\xB8\xEB\xEA\xE0|");
}

// Every byte of code 32 or less, as Trim counts blanks.
const std::string kBlanks = [] {
    std::string blanks;
    for (int c = 1; c <= 32; ++c)
        blanks += static_cast<char>(c);
    // NUL is appended as a one-byte string so it counts in the size. find_first_not_of and find
    // then treat byte 0 as a blank as well.
    return blanks + std::string(1, '\0');
}();

// What the editor itself reads from the data, one step at a time.
Labels ReferencesThroughParseLine(std::string_view locationData)
{
    // An independent path to the same answer: split on "|" and "@@", ParseLine each line, then
    // RecogniseCommand each command of both blocks.
    Labels labels;
    const auto collect = [&labels](const std::vector<std::string>& block) {
        for (const std::string& command : block) {
            // A player takes the blanks off the front of each command before it recognises it.
            const std::size_t start = command.find_first_not_of(kBlanks);
            // A player's first word runs to the first space; RecogniseCommand trims it, a player does not.
            const std::string first =
                start == std::string::npos ? std::string() : command.substr(start, command.find(' ', start) - start);
            // A first word ending in a blank byte is skipped. For example, "goto\t a" has the
            // first word "goto\t", which RecogniseCommand would trim into a keyword but a player
            // does not read as one.
            if (!first.empty() && kBlanks.find(first.back()) != std::string_view::npos)
                continue;
            const TRecognisedCommand recognised =
                RecogniseCommand(start == std::string::npos ? std::string() : command.substr(start));
            // Rows 4 and 5 give the whole parameter. Row 3 gives only the text before the first
            // comma.
            if (recognised.Row == 4 || recognised.Row == 5)
                labels.push_back(recognised.Param);
            else if (recognised.Row == 3)
                labels.push_back(TextBefore(recognised.Param, ","));
        }
    };
    // Only the text before the first "|" is split into lines, and each line adds its main block's
    // labels before its alternative's.
    for (const std::string& line : Explode("@@", Explode("|", locationData)[0])) {
        const TParsedLine parsed = ParseLine(line);
        collect(parsed.Main);
        collect(parsed.Alternative);
    }
    return labels;
}

Labels References(std::string_view locationData)
{
    Labels labels;
    // Collects the labels that ForEachLabelReference reports, in the order it reports them,
    // copying each view into a string.
    ForEachLabelReference(locationData, [&labels](std::string_view label) { labels.emplace_back(label); });
    return labels;
}

struct ReferenceCase {
    const char* name;
    std::string data;
    Labels labels;
};

class LabelReferencesTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(LabelReferencesTest, FindsTheLabelsOfGotoProcAndBtn)
{
    const ReferenceCase& c = GetParam();
    EXPECT_EQ(References(c.data), c.labels);
    // Both readings must give the expected list, so a case that the two disagree on fails here as
    // well as in the random test below.
    EXPECT_EQ(ReferencesThroughParseLine(c.data), c.labels);
}

// Order and repeats are kept. The parameter after the first space keeps its own blanks ("goto  a"
// gives " a"), but the block is trimmed as a whole. A condition needs a lower-case "if" and a "
// then ", and a second " then " or " else " stays inside the label. "goto a@@@goto b" gives only
// "a" because the second line starts with "@".
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelReferencesTest,
    testing::Values(
        ReferenceCase{"Empty", "", {}}, ReferenceCase{"Goto", "goto forest", {"forest"}},
        ReferenceCase{"Proc", "proc sub", {"sub"}},
        ReferenceCase{"BtnWithTitle", "btn forest,To the forest", {"forest"}},
        ReferenceCase{"BtnTitleWithCommas", "btn forest,Go, now", {"forest"}},
        ReferenceCase{"BtnWithoutComma", "btn forest", {"forest"}},
        ReferenceCase{"BtnLabelKeepsBlanks", "btn  forest ,Go", {" forest "}},
        ReferenceCase{"CyrillicLabel", "goto \xCB\xE5\xF1", {"\xCB\xE5\xF1"}},
        ReferenceCase{"SeveralCommandsInABlock", "pln hi&goto a&proc b&btn c,C", {"a", "b", "c"}},
        ReferenceCase{"RepeatsKept", "goto a&goto a", {"a", "a"}},
        ReferenceCase{"EmptyCommandsSkipped", "goto a&&goto b&", {"a", "b"}},
        ReferenceCase{"BlankBeforeAmpersandKept", "goto a &goto b", {"a ", "b"}},
        ReferenceCase{"BothBlocks", "if c then goto a else goto b", {"a", "b"}},
        ReferenceCase{"ElseWithoutCondition", "goto a else goto b", {"a", "b"}},
        ReferenceCase{"SecondElseStaysInLabel", "if c then goto a else goto b else goto c", {"a", "b else goto c"}},
        ReferenceCase{"SecondThenStaysInLabel", "if c then goto a then b", {"a then b"}},
        ReferenceCase{"ConditionMentioningALabel", "if goto x then pln y", {}},
        ReferenceCase{"CapitalIfIsNoCondition", "IF c then goto a", {}},
        ReferenceCase{"IfWithoutThen", "if c goto a", {}},
        ReferenceCase{"IfThenWithoutCondition", "if then goto a", {"a"}},
        ReferenceCase{"UpperCaseKeyword", "GOTO a", {"a"}}, ReferenceCase{"MixedCaseBtn", "bTn a,A", {"a"}},
        ReferenceCase{"LeadingSpaceInCommand", "pln x& goto a", {"a"}},
        ReferenceCase{"BlanksAroundAmpersand", "pln a & goto Missing", {"Missing"}},
        ReferenceCase{"BlanksAfterAmpersandBeforeBtn", "p x &   btn b,B & proc c", {"b", "c"}},
        ReferenceCase{"BlankParameterKept", "pln x &  goto  a", {" a"}},
        ReferenceCase{"LeadingTabBeforeKeyword", "pln x&\tgoto a", {"a"}},
        ReferenceCase{"BlockTrimmedAsWhole", "  goto a  ", {"a"}}, ReferenceCase{"TabInsteadOfSpace", "goto\ta", {}},
        ReferenceCase{
            "FreeCodeAndOtherCommands", "pln goto a&p btn b&instr s=goto&inv+ proc&music goto.mid&goto_x y", {}},
        ReferenceCase{"SeveralLines", "goto a@@pln x@@if c then btn b,B else proc d", {"a", "b", "d"}},
        ReferenceCase{"ThreeAtSigns", "goto a@@@goto b", {"a"}},
        ReferenceCase{"CodeAfterPipeIgnored", "goto a|goto b", {"a"}},
        ReferenceCase{"PipeEndsTheCodeMidLine", "goto a@@goto b|c@@goto d", {"a", "b"}},
        ReferenceCase{"EmptyGoto", "goto", {""}}, ReferenceCase{"GotoWithBlanksOnly", "goto  ", {""}},
        ReferenceCase{"EmptyBtn", "btn ,Title", {""}}, ReferenceCase{"TabAfterKeywordThenSpace", "goto\t a", {}},
        ReferenceCase{"TabAfterKeywordAlone", "pln x&goto\t&proc b", {"b"}}),
    CaseName<ReferenceCase>);

// A keyword with nothing after it leads to the empty label, at the end of the command, so that a rename
// knows where to write the new one.
TEST(CommandTargetTest, KeywordAloneLeadsToAnEmptyLabelAtItsEnd)
{
    for (const std::string_view command :
         {std::string_view("goto"), std::string_view("PROC"), std::string_view("btn")}) {
        const std::optional<std::string_view> target = CommandTarget(command);
        ASSERT_TRUE(target.has_value()) << command;
        EXPECT_TRUE(target->empty()) << command;
        // Comparing data() also rules out a default-constructed empty view, whose data() is null.
        EXPECT_EQ(target->data(), command.data() + command.size()) << command;
    }
}

struct ButtonCase {
    const char* name;
    // The button node's own text, whose part before the first comma is the label it leads to.
    std::string target;
    // The button's data as "title|condition|commands". An "&" inside the title starts commands
    // too, while the condition and anything after the third field are not read.
    std::string data;
    Labels labels;
};

class NodeReferenceTest : public testing::TestWithParam<ButtonCase> {};

// A button leads to its target and to what its commands, and any text after an "&" in its title, run
// when the exported "btn target,title&commands" is read by a player.
TEST_P(NodeReferenceTest, ButtonLeadsWhereAPlayerGoes)
{
    const ButtonCase& c = GetParam();
    Labels labels;
    // Level 1 marks a button node; the test after this one passes 0 for a location.
    ForEachNodeReference(1, c.target, c.data, [&labels](std::string_view label) { labels.emplace_back(label); });
    EXPECT_EQ(labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeReferenceTest,
    testing::Values(ButtonCase{"TargetOnly", "forest", "Go||", {"forest"}},
                    ButtonCase{"NoData", "forest", "", {"forest"}},
                    ButtonCase{"CommandsGoto", "forest", "Go||goto cave", {"forest", "cave"}},
                    ButtonCase{"CommandsChain", "a", "Go|x>1|pln hi & proc b&btn c,C", {"a", "b", "c"}},
                    ButtonCase{"CommandsWithBlankInFront", "a", "Go|| goto b", {"a", "b"}},
                    ButtonCase{"BlankCommandsNothing", "a", "Go||  ", {"a"}},
                    ButtonCase{"ConditionIsNoCommand", "a", "Go|goto b|", {"a"}},
                    ButtonCase{"AmpersandInTitleRuns", "a", "Go & goto b||", {"a", "b"}},
                    ButtonCase{"TitleRestThenCommands", "a", "Go&proc b||goto c", {"a", "b", "c"}},
                    ButtonCase{"TargetEndsAtComma", "a,b", "Go||", {"a"}},
                    ButtonCase{"FreeCodeInCommands", "a", "Go||pln goto x&inv+ proc", {"a"}},
                    ButtonCase{"FieldsBehindAreNotRead", "a", "Go|||goto b", {"a"}},
                    ButtonCase{"CyrillicCommand", "a", "Go||GOTO \xCB\xE5\xF1", {"a", "\xCB\xE5\xF1"}}),
    CaseName<ButtonCase>);

TEST(NodeReferenceTest, LocationLeadsWhereItsCodeDoes)
{
    Labels labels;
    // At level 0 the text "goto x" is not read as code, and neither is "goto d" after the "|", so
    // only "b" and "c" come back.
    ForEachNodeReference(0, "goto x", "pln a & goto b@@proc c|goto d",
                         [&labels](std::string_view label) { labels.emplace_back(label); });
    EXPECT_EQ(labels, (Labels{"b", "c"}));
}

// Pieces that steer ParseLine and RecogniseCommand: any text made of them must be read the same both ways.
TEST(LabelReferencesAgreementTest, AgreesWithParseLineOnMixedPieces)
{
    // The pieces sit on every split point both readings use. They include spaced and unspaced
    // "then", a lone "@" against "@@", keyword spellings in two cases, a space against a tab, and
    // a byte above 127.
    const std::string_view pieces[] = {"if ",  " then ", "then ", " else ", "&", "@@", "@", "|",   "goto",
                                       "GoTo", "proc",   "btn",   ",",      " ", "\t", "x", "\xC0"};
    constexpr std::size_t kPieceCount = std::size(pieces);
    // A fixed seed builds the same 50000 strings on every run, so a failure can be reproduced from
    // the printed data.
    std::mt19937 random(20240611);
    for (int round = 0; round < 50000; ++round) {
        std::string data;
        // Between 0 and 12 pieces, so empty data is among the inputs.
        const auto length = random() % 13;
        for (std::size_t i = 0; i < length; ++i)
            data += pieces[random() % kPieceCount];
        ASSERT_EQ(References(data), ReferencesThroughParseLine(data)) << "data: \"" << data << '"';
    }
}

} // namespace
} // namespace talewright
