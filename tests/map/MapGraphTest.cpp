// SPDX-License-Identifier: GPL-3.0-or-later
// What the map of a quest shows: its boxes, its arrows by kind, stubs and shadowed locations, and
// the neighbourhood of one location.
#include "map/MapGraph.h"

#include "map/ArrowIndex.h"

#include "model/LocationLabels.h"
#include "model/Quest.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace talewright {
namespace {

// An arrow as words: from, to, kind and title.
using TArrowWords = std::tuple<std::string, std::string, TArrowKind, std::string>;

// The map's arrows in words, with a "!" before each stub's label; sorted, repeats kept.
std::vector<TArrowWords> Words(const TMapGraph& graph)
{
    std::vector<TArrowWords> words;
    const auto name = [&](std::size_t box) {
        return (graph.Boxes[box].Stub() ? "!" : "") + graph.Boxes[box].Label;
    };
    for (const TMapArrow& arrow : graph.Arrows)
        words.emplace_back(name(arrow.From), name(arrow.To), arrow.Kind, arrow.Title);
    std::sort(words.begin(), words.end());
    return words;
}

std::set<std::string> Labels(const TMapGraph& graph)
{
    std::set<std::string> labels;
    for (const TMapBox& box : graph.Boxes)
        labels.insert((box.Stub() ? "!" : "") + box.Label);
    return labels;
}

class MapGraphTest : public testing::Test {
protected:
    MapGraphTest() { quest_.SetObserver(&arrows_); }

    TResolveTarget Resolve()
    {
        labels_.Rebuild(quest_);
        return [this](std::string_view target) { return labels_.First(target); };
    }

    Quest quest_;
    LocationLabels labels_;
    ArrowIndex arrows_{quest_};
};

TEST_F(MapGraphTest, EveryWayAPlayerGoesIsOneArrowOfItsKind)
{
    // A "|" would end the location's code: its links are [[label]] alone.
    quest_.AppendLocation("Start", "pln Hello [[ hall ]] and [[Cave]] [[goto pit]]@@goto Hall@@goto HALL @@"
                                   "if a then proc Cave else btn Pit,Fall@@goto nowhere&proc Nowhere");
    quest_.AppendButton(" Hall ,x", "Walk in & goto Cave||btn Pit,Down");
    quest_.AppendButton("Hall", "Again||");
    quest_.AppendLocation("Hall", "pln A hall");
    quest_.AppendLocation("Cave", "");
    quest_.AppendLocation("Pit", "");
    const TMapGraph graph = WholeMap(quest_, Resolve());
    using K = TArrowKind;
    std::vector<TArrowWords> expected{
        {"Start", "!nowhere", K::Goto, ""}, {"Start", "!nowhere", K::Proc, ""},
        {"Start", "Cave", K::Goto, ""},     {"Start", "Cave", K::Proc, ""},
        {"Start", "Cave", K::Link, ""},     {"Start", "Hall", K::Button, "Again"},
        {"Start", "Hall", K::Button, "Walk in"}, {"Start", "Hall", K::Goto, ""},
        {"Start", "Hall", K::Link, ""},     {"Start", "Pit", K::Btn, ""},
        {"Start", "Pit", K::Btn, ""},       {"Start", "Pit", K::Goto, ""},
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Words(graph), expected);
    EXPECT_EQ(Labels(graph), (std::set<std::string>{"Start", "Hall", "Cave", "Pit", "!nowhere"}));
    EXPECT_EQ(graph.Boxes[graph.BoxOf(quest_.TopLevel(1))].FirstLine, "A hall");
    EXPECT_EQ(graph.Boxes[0].FirstLine, "Hello [[ hall ]] and [[Cave]] [[goto pit...");
}

TEST_F(MapGraphTest, StartAndShadowedLocationsAreWhereTheMarksPutThem)
{
    quest_.AppendLocation("Start", "goto room");
    quest_.AppendLocation("Room", "");
    quest_.AppendLocation(" ROOM", "goto start");
    const TMapGraph graph = WholeMap(quest_, Resolve());
    ASSERT_EQ(graph.Boxes.size(), 3u);
    EXPECT_TRUE(graph.Boxes[0].Start);
    EXPECT_FALSE(graph.Boxes[1].Start);
    EXPECT_FALSE(graph.Boxes[1].Shadowed);
    EXPECT_TRUE(graph.Boxes[2].Shadowed);
    EXPECT_EQ(Words(graph), (std::vector<TArrowWords>{{"ROOM", "Start", TArrowKind::Goto, ""},
                                                      {"Start", "Room", TArrowKind::Goto, ""}}));
}

// A chain A → B → C → D → E, with side roads: F leads to B only, and C to G only.
class NeighbourhoodTest : public MapGraphTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        for (const char* const location : {"A|goto B", "B|goto C", "C|goto D&goto G", "D|goto E", "E|", "F|goto B",
                                           "G|goto lost"}) {
            const std::string text(location);
            quest_.AppendLocation(text.substr(0, text.find('|')), text.substr(text.find('|') + 1));
        }
    }
};

TEST_P(NeighbourhoodTest, ReachesAsFarAsTheDepthBothWays)
{
    const int depth = GetParam();
    const std::set<std::string> expected[] = {
        {"C"}, {"B", "C", "D", "G", "!lost"}, {"A", "B", "C", "D", "E", "F", "G", "!lost"}};
    const TMapGraph graph = Neighbourhood(quest_, arrows_, quest_.TopLevel(2), depth, Resolve());
    EXPECT_EQ(Labels(graph), expected[std::min(depth, 2)]);
    // Among the boxes it shows, every arrow of the whole map and no other.
    const TMapGraph whole = WholeMap(quest_, Resolve());
    std::vector<TArrowWords> among;
    const std::set<std::string> shown = Labels(graph);
    for (const TArrowWords& words : Words(whole))
        if (shown.contains(std::get<0>(words)) && shown.contains(std::get<1>(words)))
            among.push_back(words);
    EXPECT_EQ(Words(graph), among);
}

INSTANTIATE_TEST_SUITE_P(Depths, NeighbourhoodTest, testing::Values(0, 1, 2, 5));

struct LinkCase {
    const char* name;
    const char* code;
    TArrowKind kind;
};

class LinkBackTest : public MapGraphTest, public testing::WithParamInterface<LinkCase> {};

// A location whose only way to another is a link is among what leads there, a step back. (A "|" would end
// the location's code, so its links name their label alone.)
TEST_P(LinkBackTest, ALinkLeadsBackAsItLeadsOn)
{
    quest_.AppendLocation("Start", "pln Hi");
    quest_.AppendLocation("Reader", GetParam().code);
    quest_.AppendLocation("Cave", "pln Dark");
    const TMapGraph back = Neighbourhood(quest_, arrows_, quest_.TopLevel(2), 1, Resolve());
    EXPECT_EQ(Labels(back), (std::set<std::string>{"Cave", "Reader"}));
    EXPECT_EQ(Words(back), (std::vector<TArrowWords>{{"Reader", "Cave", GetParam().kind, ""}}));
    // And two steps back, through the location that leads to the reader.
    quest_.SetNode(quest_.TopLevel(0), "Start", "pln [[Reader]]");
    EXPECT_EQ(Labels(Neighbourhood(quest_, arrows_, quest_.TopLevel(2), 2, Resolve())),
              (std::set<std::string>{"Cave", "Reader", "Start"}));
}

const LinkCase kLinks[] = {
    {"Bare", "pln Go to the [[ cave ]]", TArrowKind::Link},
    {"OnALaterLine", "p Look@@p around [[Cave]] here", TArrowKind::Link},
    {"UnderACondition", "if a then pln [[Cave]] else p no", TArrowKind::Link},
    {"RunningAGoto", "pln [[goto Cave]]", TArrowKind::Goto},
};

INSTANTIATE_TEST_SUITE_P(Links, LinkBackTest, testing::ValuesIn(kLinks),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A label line in a location's code is a way into that location, back as well as on.
TEST_F(MapGraphTest, ALabelLineInCodeLeadsBackToItsLocation)
{
    quest_.AppendLocation("Start", "goto Cellar");
    quest_.AppendLocation("Hall", "pln A hall@@:Cellar@@pln Dark");
    quest_.AppendLocation("Far", "btn cellar,Down");
    const std::vector<TArrowWords> expected{{"Far", "Hall", TArrowKind::Btn, ""},
                                            {"Start", "Hall", TArrowKind::Goto, ""}};
    EXPECT_EQ(Words(WholeMap(quest_, Resolve())), expected);
    const TMapGraph back = Neighbourhood(quest_, arrows_, quest_.TopLevel(1), 1, Resolve());
    EXPECT_EQ(Labels(back), (std::set<std::string>{"Far", "Hall", "Start"}));
    EXPECT_EQ(Words(back), expected);
}

TEST_F(MapGraphTest, NothingLeadsToAShadowedLocationAndAButtonShowsItsLocation)
{
    quest_.AppendLocation("Hall", "");
    quest_.AppendLocation("Way", "goto hall");
    quest_.AppendLocation("hall", "goto Way");
    quest_.AppendButton("Way", "Back||");
    const TMapGraph shadowed = Neighbourhood(quest_, arrows_, quest_.TopLevel(2)->Child(0), 1, Resolve());
    // Way's goto leads to the first Hall, a step further.
    EXPECT_EQ(Labels(shadowed), (std::set<std::string>{"hall", "Way"}));
    EXPECT_TRUE(shadowed.Boxes[0].Shadowed);
    EXPECT_EQ(Words(shadowed), (std::vector<TArrowWords>{{"hall", "Way", TArrowKind::Button, "Back"},
                                                         {"hall", "Way", TArrowKind::Goto, ""}}));
    EXPECT_TRUE(Neighbourhood(quest_, arrows_, nullptr, 2, Resolve()).Boxes.empty());
}

} // namespace
} // namespace talewright
