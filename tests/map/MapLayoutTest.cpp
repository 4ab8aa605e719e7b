// SPDX-License-Identifier: GPL-3.0-or-later
// Where the map's layout puts boxes and arrows.
#include "map/MapLayout.h"

#include "map/MapLayoutText.h"

#include "model/LocationLabels.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace talewright {
namespace {

// Boxes are centred on X and Y, so two boxes overlap when, on both axes, the distance between
// centres is under half their summed sizes; doubling the distance avoids halving. The test is
// strict, so boxes that only touch do not overlap: centres 0 and 60 with widths 60 give 120, which
// is not under 120.
bool Overlap(const TMapRect& a, const TMapRect& b)
{
    return std::abs(a.X - b.X) * 2 < a.Width + b.Width && std::abs(a.Y - b.Y) * 2 < a.Height + b.Height;
}

bool Near(const TMapPoint& point, const TMapRect& box)
{
    // Arrow ends may stop on a box's border rather than inside it, so the box is widened by this
    // much on each side before the point is tested.
    constexpr double kSlack = 2;
    return std::abs(point.X - box.X) <= box.Width / 2 + kSlack && std::abs(point.Y - box.Y) <= box.Height / 2 + kSlack;
}

// The parameter is the number of locations in the quest.
class MapLayoutTest : public testing::TestWithParam<int> {};

// A quest of n locations, each leading to the next two and back to the first.
TEST_P(MapLayoutTest, BoxesNeverOverlapAndArrowsRunFromBoxToBoxAlongTheStory)
{
    const int count = GetParam();
    Quest quest;
    // Location i leads by goto to i+1, by proc to i+2 and by a button back to L0, so the last one
    // or two locations name targets that no location has.
    for (int i = 0; i < count; ++i)
        quest.AppendLocation("L" + std::to_string(i), "goto L" + std::to_string(i + 1) + "@@proc L" +
                                                          std::to_string(i + 2) + "@@btn L0,Again");
    LocationLabels labels;
    labels.Rebuild(quest);
    // Each target resolves through the labels table to the first location carrying that label.
    const TMapGraph graph = WholeMap(quest, [&](std::string_view target) { return labels.First(target); });
    std::vector<TMapRect> sizes;
    // Only width and height are input here; widths cycle 60, 80, 100 by box index, so neighbouring
    // boxes differ in size.
    for (std::size_t i = 0; i < graph.Boxes.size(); ++i)
        sizes.push_back({0, 0, 60.0 + static_cast<double>(i % 3) * 20, 30});
    const TMapLayout layout = LayOutMap(graph, sizes);
    ASSERT_EQ(layout.Boxes.size(), graph.Boxes.size());
    ASSERT_EQ(layout.Arrows.size(), graph.Arrows.size());
    for (std::size_t i = 0; i < layout.Boxes.size(); ++i) {
        EXPECT_NEAR(layout.Boxes[i].Width, sizes[i].Width, 0.5);
        EXPECT_NEAR(layout.Boxes[i].Height, sizes[i].Height, 0.5);
        // Only the horizontal extent is held to the layout's width: each left edge at or right of
        // zero, each right edge within Width, with half a unit of slack.
        EXPECT_GE(layout.Boxes[i].X - layout.Boxes[i].Width / 2, -0.5);
        EXPECT_LE(layout.Boxes[i].X + layout.Boxes[i].Width / 2, layout.Width + 0.5);
        // Each pair is checked once, with j below i, so n boxes give n(n-1)/2 checks.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(layout.Boxes[i], layout.Boxes[j])) << graph.Boxes[i].Label << " " << graph.Boxes[j].Label;
    }
    // Layout arrows come in the graph's arrow order, so index i pairs a path with its arrow; a
    // path needs at least a start and an end point.
    for (std::size_t i = 0; i < layout.Arrows.size(); ++i) {
        const TMapArrow& arrow = graph.Arrows[i];
        const auto& path = layout.Arrows[i];
        ASSERT_GE(path.size(), 2u);
        EXPECT_TRUE(Near(path.front(), layout.Boxes[arrow.From])) << i;
        EXPECT_TRUE(Near(path.back(), layout.Boxes[arrow.To])) << i;
    }
    // The story runs left to right: something leads into every box but the first from its left.
    std::vector<bool> fromLeft(graph.Boxes.size(), false);
    // A box is reached from the left when any arrow into it starts at a box with a strictly
    // smaller centre X; box 0 is skipped below because the story starts there.
    for (const TMapArrow& arrow : graph.Arrows)
        if (layout.Boxes[arrow.From].X < layout.Boxes[arrow.To].X)
            fromLeft[arrow.To] = true;
    for (std::size_t i = 1; i < fromLeft.size(); ++i)
        EXPECT_TRUE(fromLeft[i]) << graph.Boxes[i].Label;
}

// One location covers the smallest map; 400 makes the pairwise and left-to-right checks cover a
// large one.
INSTANTIATE_TEST_SUITE_P(Sizes, MapLayoutTest, testing::Values(1, 12, 400));

// A layout made in another process: the shape goes there as text and the layout comes back, bit for bit.
TEST(MapLayoutText, ShapeAndLayoutComeBackAsTheyWent)
{
    Quest quest;
    for (int i = 0; i < 12; ++i)
        quest.AppendLocation("L" + std::to_string(i), "goto L" + std::to_string((i * 5 + 1) % 12) + "@@goto nowhere");
    LocationLabels labels;
    labels.Rebuild(quest);
    const TMapGraph graph = WholeMap(quest, [&](std::string_view target) { return labels.First(target); });
    std::vector<TMapRect> sizes;
    for (std::size_t i = 0; i < graph.Boxes.size(); ++i)
        sizes.push_back({0, 0, 60.5 + static_cast<double>(i) / 3, 30.25});

    TMapGraph shape;
    std::vector<TMapRect> readSizes;
    double gap = 0;
    // The request text carries graph, sizes and gap; reading it fills the three out-parameters and
    // returns false when the text is refused.
    ASSERT_TRUE(ReadLayoutRequest(LayoutRequestText(graph, sizes, 97.125), shape, readSizes, gap));
    EXPECT_EQ(gap, 97.125);
    ASSERT_EQ(shape.Boxes.size(), graph.Boxes.size());
    ASSERT_EQ(shape.Arrows.size(), graph.Arrows.size());
    for (std::size_t i = 0; i < graph.Arrows.size(); ++i) {
        EXPECT_EQ(shape.Arrows[i].From, graph.Arrows[i].From);
        EXPECT_EQ(shape.Arrows[i].To, graph.Arrows[i].To);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(readSizes[i].Width, sizes[i].Width);
        EXPECT_EQ(readSizes[i].Height, sizes[i].Height);
    }

    const TMapLayout layout = LayOutMap(shape, readSizes, gap);
    // Reading the layout back needs the box and arrow counts that the sender already knows.
    const std::optional<TMapLayout> back = ReadLayoutText(LayoutText(layout), graph.Boxes.size(), graph.Arrows.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Width, layout.Width);
    EXPECT_EQ(back->Height, layout.Height);
    for (std::size_t i = 0; i < layout.Boxes.size(); ++i) {
        EXPECT_EQ(back->Boxes[i].X, layout.Boxes[i].X);
        EXPECT_EQ(back->Boxes[i].Y, layout.Boxes[i].Y);
        EXPECT_EQ(back->Boxes[i].Width, layout.Boxes[i].Width);
    }
    for (std::size_t i = 0; i < layout.Arrows.size(); ++i) {
        ASSERT_EQ(back->Arrows[i].size(), layout.Arrows[i].size());
        for (std::size_t p = 0; p < layout.Arrows[i].size(); ++p) {
            EXPECT_EQ(back->Arrows[i][p].X, layout.Arrows[i][p].X);
            EXPECT_EQ(back->Arrows[i][p].Y, layout.Arrows[i][p].Y);
        }
    }
}

// One malformed pair per case: request goes to ReadLayoutRequest, layout to ReadLayoutText.
struct BrokenText {
    const char* name;
    const char* request;
    const char* layout;
};

// What a process that died half-way, or another program, writes is no layout.
class MapLayoutTextRefusal : public testing::TestWithParam<BrokenText> {};

TEST_P(MapLayoutTextRefusal, IsNoLayout)
{
    TMapGraph shape;
    std::vector<TMapRect> sizes;
    double gap = 0;
    EXPECT_FALSE(ReadLayoutRequest(GetParam().request, shape, sizes, gap));
    // The layout texts describe two boxes and one arrow, so these counts fit them and only each
    // case's fault is left to refuse.
    EXPECT_FALSE(ReadLayoutText(GetParam().layout, 2, 1).has_value());
}

// Apart from Empty, each text keeps the shape of a two-box, one-arrow request or layout and breaks
// it one way: another header, a number missing at the end, one number too many, a word where a
// number goes, or an arrow to box 2 of two and a path claiming far more points than it holds.
const BrokenText kBroken[] = {
    {"Empty", "", ""},
    {"OtherHeader", "map 1\n2 1 90\n1 1\n1 1\n0 1\n", "map 1\n10 10\n0 0 1 1\n5 5 1 1\n2 0 0 5 5\n"},
    {"CutShort", "talewright map layout request 1\n2 1 90\n1 1\n1 1\n0",
     "talewright map layout 1\n10 10\n0 0 1 1\n5 5 1 1\n2 0 0 5"},
    {"TooMuch", "talewright map layout request 1\n2 1 90\n1 1\n1 1\n0 1\n7\n",
     "talewright map layout 1\n10 10\n0 0 1 1\n5 5 1 1\n2 0 0 5 5\n7\n"},
    {"NotNumbers", "talewright map layout request 1\n2 1 90\n1 x\n1 1\n0 1\n",
     "talewright map layout 1\n10 10\n0 0 1 1\n5 five 1 1\n2 0 0 5 5\n"},
    {"ArrowToNoBoxOrEndlessPath", "talewright map layout request 1\n2 1 90\n1 1\n1 1\n0 2\n",
     "talewright map layout 1\n10 10\n0 0 1 1\n5 5 1 1\n99999999999 0 0\n"},
};

// The case name becomes the test name, so it must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Texts, MapLayoutTextRefusal, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenText>& info) { return std::string(info.param.name); });

} // namespace
} // namespace talewright
