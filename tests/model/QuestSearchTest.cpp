// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a text in the quest: letters in any case as labels match, node by node in tree order from
// after a node, around the ends.
#include "model/QuestSearch.h"

#include "CoreTestSupport.h"

#include "model/Quest.h"
#include "urq/LabelReferences.h"

#include <gtest/gtest.h>

#include <string>

namespace talewright {
namespace {

struct MatchCase {
    const char* name;
    std::string text;
    std::string needle;
    std::size_t at;
};

class TextFinderTest : public testing::TestWithParam<MatchCase> {};

TEST_P(TextFinderTest, FindsTheFirstMatchInAnyCase)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(TextFinder(c.needle).FindIn(c.text), c.at);
}

constexpr std::size_t kNone = std::string_view::npos;

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFinderTest,
    testing::Values(MatchCase{"Same", "forest", "forest", 0}, MatchCase{"AsciiCase", "Dark FOREST", "forest", 5},
                    MatchCase{"NeedleUpper", "dark forest", "FoReSt", 5},
                    // Лес in лЕС
                    MatchCase{"Cyrillic", "x \xEB\xC5\xD1", "\xCB\xE5\xF1", 2},
                    // Ёлка / ёЛКА
                    MatchCase{"YoUpperFindsLower", "\xB8\xCB\xCA\xC0", "\xA8\xEB\xEA\xE0", 0},
                    MatchCase{"YoLowerFindsUpper", "a\xA8", "\xB8", 1},
                    // ё is not е
                    MatchCase{"YoIsNotYe", "\xE5\xEB\xEA\xE0", "\xB8\xEB\xEA\xE0", kNone},
                    MatchCase{"LatinANotCyrillicA", "\xE0", "a", kNone}, MatchCase{"NotThere", "forest", "cave", kNone},
                    MatchCase{"LongerThanText", "ab", "abc", kNone}, MatchCase{"EmptyNeedle", "abc", "", kNone},
                    MatchCase{"EmptyText", "", "a", kNone}, MatchCase{"AtTheEnd", "xxab", "AB", 2},
                    MatchCase{"RepeatsInNeedle", "aaab aab", "aab", 1}, MatchCase{"BlanksCount", "a  b", "a b", kNone},
                    MatchCase{"Separators", "a|b@@c", "B@@C", 2}),
    CaseName<MatchCase>);

// Where a match lies against the sixteen-byte pieces the finder reads: every place in texts of every
// length up to three pieces, the needle spelt in the text's other case, among near misses that share
// its first and last letter.
struct PieceCase {
    const char* name;
    std::string needle;
    // The needle as the text spells it, and a filler sharing its first and last letter but not the rest.
    std::string spelt;
    std::string nearMiss;
};

class TextFinderPiecesTest : public testing::TestWithParam<PieceCase> {};

// The first match by folding every byte and comparing byte for byte, one place after another.
std::size_t SlowFind(const std::string& text, const std::string& needle, std::size_t from)
{
    std::string folded = text;
    std::string foldedNeedle = needle;
    for (char& c : folded)
        c = static_cast<char>(FoldedByte(static_cast<unsigned char>(c)));
    for (char& c : foldedNeedle)
        c = static_cast<char>(FoldedByte(static_cast<unsigned char>(c)));
    return from > folded.size() ? kNone : folded.find(foldedNeedle, from);
}

TEST_P(TextFinderPiecesTest, FindsAtEveryPlaceAroundThePieces)
{
    const PieceCase& c = GetParam();
    const TextFinder finder(c.needle);
    for (std::size_t length = 0; length <= 48; ++length) {
        // A text of near misses only, then the needle at every place it fits.
        std::string filler;
        while (filler.size() < length)
            filler += c.nearMiss + "x";
        filler.resize(length);
        for (std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{17}}) {
            SCOPED_TRACE("length " + std::to_string(length) + " from " + std::to_string(from));
            EXPECT_EQ(finder.FindIn(filler, from), SlowFind(filler, c.needle, from));
        }
        for (std::size_t place = 0; place + c.spelt.size() <= length; ++place) {
            std::string text = filler;
            text.replace(place, c.spelt.size(), c.spelt);
            for (std::size_t from : {std::size_t{0}, place, place + 1}) {
                SCOPED_TRACE("length " + std::to_string(length) + " place " + std::to_string(place) + " from " +
                             std::to_string(from));
                const std::size_t expected = SlowFind(text, c.needle, from);
                EXPECT_EQ(finder.FindIn(text, from), expected);
                if (from <= place) {
                    EXPECT_LE(expected, place);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFinderPiecesTest,
    testing::Values(
        PieceCase{"AsciiOtherCase", "cave", "CAVE", "CaXe"}, PieceCase{"AsciiMixedCase", "CaVe", "cAvE", "cxve"},
        PieceCase{"OneLetter", "q", "Q", "z"},
        // дракон / ДРАКОН, near miss ДРОКОН
        PieceCase{"Cyrillic", "\xE4\xF0\xE0\xEA\xEE\xED", "\xC4\xD0\xC0\xCA\xCE\xCD", "\xC4\xD0\xCE\xCA\xCE\xCD"},
        // ёж / ЁЖ, near miss еж
        PieceCase{"YoUpperInText", "\xB8\xE6", "\xA8\xC6", "\xE5\xE6"},
        // Ёлка / ёлка, near miss Ёлеа
        PieceCase{"YoLowerInText", "\xA8\xEB\xEA\xE0", "\xB8\xEB\xEA\xE0", "\xA8\xEB\xE5\xE0"},
        // A needle longer than a piece: both its ends in different pieces.
        PieceCase{"LongerThanAPiece", "the gold of the hall", "THE GOLD OF THE HALL", "the gold of thx hall"}),
    CaseName<PieceCase>);

TEST(TextFinderTest, FindsFromAnOffset)
{
    EXPECT_EQ(TextFinder("ab").FindIn("ab ab", 1), 3u);
}

// Start, its two buttons, Hall, Cave with one button.
class FindNodeTest : public testing::Test {
protected:
    FindNodeTest()
    {
        start = quest.AppendLocation("Start", "pln The gold@@goto Hall");
        startFirst = quest.AppendButton("Hall", "Go on|gold>1|");
        startSecond = quest.AppendButton("Cave", "Descend||pln dark");
        hall = quest.AppendLocation("Hall", "pln Nothing");
        cave = quest.AppendLocation("Cave", "pln Gold here");
        caveButton = quest.AppendButton("Start", "Back||");
    }
    const Node* Find(const Node* from, std::string_view text, bool backward = false) const
    {
        return FindNode(quest, from, TextFinder(text), backward).Found;
    }

    Quest quest;
    Node* start;
    Node* startFirst;
    Node* startSecond;
    Node* hall;
    Node* cave;
    Node* caveButton;
};

TEST_F(FindNodeTest, TreeOrderGoesThroughButtons)
{
    std::vector<const Node*> order;
    for (const Node* node = NextInTree(quest, nullptr); node != nullptr; node = NextInTree(quest, node))
        order.push_back(node);
    EXPECT_EQ(order, (std::vector<const Node*>{start, startFirst, startSecond, hall, cave, caveButton}));
    std::vector<const Node*> back;
    for (const Node* node = PreviousInTree(quest, nullptr); node != nullptr; node = PreviousInTree(quest, node))
        back.insert(back.begin(), node);
    EXPECT_EQ(back, order);
}

TEST_F(FindNodeTest, StartsAfterTheNodeAndWraps)
{
    // gold: Start's code, the first button's condition, Cave's code.
    EXPECT_EQ(Find(nullptr, "GOLD"), start);
    EXPECT_EQ(Find(start, "gold"), startFirst);
    EXPECT_EQ(Find(startFirst, "gold"), cave);
    EXPECT_EQ(Find(cave, "gold"), start);
    EXPECT_EQ(Find(caveButton, "gold"), start);
    // Backward, the other way round.
    EXPECT_EQ(Find(start, "gold", true), cave);
    EXPECT_EQ(Find(cave, "gold", true), startFirst);
    EXPECT_EQ(Find(nullptr, "gold", true), cave);
}

TEST_F(FindNodeTest, TheNodeItselfComesLast)
{
    EXPECT_EQ(Find(hall, "nothing"), hall);
    EXPECT_EQ(Find(hall, "nothing", true), hall);
}

TEST_F(FindNodeTest, LabelsTargetsTitlesConditionsAndCommandsAreSearched)
{
    EXPECT_EQ(Find(nullptr, "descend"), startSecond);
    EXPECT_EQ(Find(nullptr, "gold>1"), startFirst);
    EXPECT_EQ(Find(startFirst, "cave"), startSecond);
    EXPECT_EQ(Find(startSecond, "pln dark"), startSecond);
    EXPECT_EQ(Find(nullptr, "back"), caveButton);
    const TFindHit label = FindNode(quest, start, TextFinder("hall"), false);
    EXPECT_EQ(label.Found, startFirst);
    EXPECT_FALSE(label.InData);
    const TFindHit code = FindNode(quest, nullptr, TextFinder("the GOLD"), false);
    EXPECT_TRUE(code.InData);
    EXPECT_EQ(code.Offset, 4u);
}

TEST_F(FindNodeTest, NothingFoundAndEmptySearch)
{
    EXPECT_EQ(Find(start, "dragon"), nullptr);
    EXPECT_EQ(Find(start, ""), nullptr);
    Quest empty;
    EXPECT_EQ(FindNode(empty, nullptr, TextFinder("a"), false).Found, nullptr);
}

TEST_F(FindNodeTest, CounterCountsNodesAndPlacesTheShownOne)
{
    MatchCounter counter;
    counter.Start(quest, "GOLD", cave);
    while (!counter.Continue(1)) {
    }
    EXPECT_EQ(counter.Matches(), 3u);
    EXPECT_EQ(counter.PlaceOfShown(), 3u);
    counter.Start(quest, "gold", startFirst);
    EXPECT_FALSE(counter.Continue(2));
    EXPECT_TRUE(counter.Continue(100));
    EXPECT_EQ(counter.PlaceOfShown(), 2u);
    counter.Start(quest, "", start);
    EXPECT_TRUE(counter.Done());
    EXPECT_EQ(counter.Matches(), 0u);
}

} // namespace
} // namespace talewright
