// SPDX-License-Identifier: GPL-3.0-or-later
// Where the map's layout puts boxes and arrows.
#include "map/MapLayout.h"

#include "model/LocationLabels.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace talewright {
namespace {

bool Overlap(const TMapRect& a, const TMapRect& b)
{
    return std::abs(a.X - b.X) * 2 < a.Width + b.Width && std::abs(a.Y - b.Y) * 2 < a.Height + b.Height;
}

bool Near(const TMapPoint& point, const TMapRect& box)
{
    constexpr double kSlack = 2;
    return std::abs(point.X - box.X) <= box.Width / 2 + kSlack && std::abs(point.Y - box.Y) <= box.Height / 2 + kSlack;
}

class MapLayoutTest : public testing::TestWithParam<int> {};

// A quest of n locations, each leading to the next two and back to the first.
TEST_P(MapLayoutTest, BoxesNeverOverlapAndArrowsRunFromBoxToBoxAlongTheStory)
{
    const int count = GetParam();
    Quest quest;
    for (int i = 0; i < count; ++i)
        quest.AppendLocation("L" + std::to_string(i), "goto L" + std::to_string(i + 1) + "@@proc L" +
                                                          std::to_string(i + 2) + "@@btn L0,Again");
    LocationLabels labels;
    labels.Rebuild(quest);
    const TMapGraph graph = WholeMap(quest, [&](std::string_view target) { return labels.First(target); });
    std::vector<TMapRect> sizes;
    for (std::size_t i = 0; i < graph.Boxes.size(); ++i)
        sizes.push_back({0, 0, 60.0 + static_cast<double>(i % 3) * 20, 30});
    const TMapLayout layout = LayOutMap(graph, sizes);
    ASSERT_EQ(layout.Boxes.size(), graph.Boxes.size());
    ASSERT_EQ(layout.Arrows.size(), graph.Arrows.size());
    for (std::size_t i = 0; i < layout.Boxes.size(); ++i) {
        EXPECT_NEAR(layout.Boxes[i].Width, sizes[i].Width, 0.5);
        EXPECT_NEAR(layout.Boxes[i].Height, sizes[i].Height, 0.5);
        EXPECT_GE(layout.Boxes[i].X - layout.Boxes[i].Width / 2, -0.5);
        EXPECT_LE(layout.Boxes[i].X + layout.Boxes[i].Width / 2, layout.Width + 0.5);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(layout.Boxes[i], layout.Boxes[j])) << graph.Boxes[i].Label << " " << graph.Boxes[j].Label;
    }
    for (std::size_t i = 0; i < layout.Arrows.size(); ++i) {
        const TMapArrow& arrow = graph.Arrows[i];
        const auto& path = layout.Arrows[i];
        ASSERT_GE(path.size(), 2u);
        EXPECT_TRUE(Near(path.front(), layout.Boxes[arrow.From])) << i;
        EXPECT_TRUE(Near(path.back(), layout.Boxes[arrow.To])) << i;
    }
    // The story runs left to right: something leads into every box but the first from its left.
    std::vector<bool> fromLeft(graph.Boxes.size(), false);
    for (const TMapArrow& arrow : graph.Arrows)
        if (layout.Boxes[arrow.From].X < layout.Boxes[arrow.To].X)
            fromLeft[arrow.To] = true;
    for (std::size_t i = 1; i < fromLeft.size(); ++i)
        EXPECT_TRUE(fromLeft[i]) << graph.Boxes[i].Label;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapLayoutTest, testing::Values(1, 12, 400));

} // namespace
} // namespace talewright
