// SPDX-License-Identifier: GPL-3.0-or-later
// The table of location labels against the plain rule, through every way locations come and go.
#include "model/LocationLabels.h"

#include "model/Quest.h"
#include "urq/LabelReferences.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace talewright {
namespace {

// The rule spelled out: a count of locations for each label key.
std::map<std::string, int> CountsOf(const Quest& quest)
{
    std::map<std::string, int> counts;
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row)
        ++counts[LabelKey(quest.TopLevel(row)->Text())];
    return counts;
}

// The location a player goes to: the first in the tree with the label.
const Node* FirstByRule(const Quest& quest, std::string_view label)
{
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row)
        if (LabelKey(quest.TopLevel(row)->Text()) == LabelKey(label))
            return quest.TopLevel(row);
    return nullptr;
}

TEST(LocationLabelsTest, FirstIsTheLocationHighestInTheTree)
{
    Quest quest;
    quest.AppendLocation("b", "");
    const Node* upper = quest.AppendLocation(" A", "");
    const Node* lower = quest.AppendLocation("a ", "");
    const Node* third = quest.AppendLocation("\xE0", "");
    LocationLabels labels;
    labels.Rebuild(quest);
    EXPECT_EQ(labels.First("A"), upper);
    EXPECT_EQ(labels.First("\xC0"), third);
    EXPECT_EQ(labels.First("c"), nullptr);
    EXPECT_FALSE(labels.HasEarlier(upper));
    EXPECT_TRUE(labels.HasEarlier(lower));
    EXPECT_FALSE(labels.HasEarlier(third));
}

TEST(LocationLabelsTest, FindsLabelsAsPlayersMatchThem)
{
    Quest quest;
    quest.AppendLocation(" Forest ", "");
    quest.AppendButton("Cave", "");
    quest.AppendLocation("\xCF\xE5\xF9\xE5\xF0\xE0", "");
    LocationLabels labels;
    labels.Rebuild(quest);
    EXPECT_TRUE(labels.Has("forest"));
    EXPECT_TRUE(labels.Has("\tFOREST"));
    EXPECT_TRUE(labels.Has("\xEF\xE5\xF9\xE5\xF0\xE0"));
    EXPECT_FALSE(labels.Has("Cave"));
    EXPECT_FALSE(labels.Has("Fores"));
    EXPECT_FALSE(labels.Has(""));
    EXPECT_EQ(labels.Size(), 2u);
}

// Large enough for the table's places to be sorted in more than one pass.
TEST(LocationLabelsTest, RebuildFindsEveryLabelOfALargeQuest)
{
    Quest quest;
    for (int i = 0; i < 5000; ++i)
        quest.AppendLocation("L" + std::to_string(i), "");
    LocationLabels labels;
    labels.Rebuild(quest);
    EXPECT_EQ(labels.Size(), 5000u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(labels.Has(" l" + std::to_string(i))) << i;
    EXPECT_FALSE(labels.Has("L5000"));
    // Removing them one by one leaves each other label in place.
    for (int i = 0; i < 5000; i += 2)
        EXPECT_TRUE(labels.Remove(quest.TopLevel(static_cast<std::size_t>(i))));
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(labels.Has("L" + std::to_string(i)), i % 2 == 1) << i;
}

// Random locations added, removed and renamed, many with the same label in other cases: the table
// tells the same as the counts, and reports exactly when a label comes or goes.
TEST(LocationLabelsTest, AgreesWithCountsThroughRandomChanges)
{
    std::mt19937 random(7);
    const auto below = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    const char* const names[] = {"a", "A", " a ", "b", "\xC0", "\xE0", "", " ", "ab", "Ab\t", "c"};
    const auto name = [&] { return std::string(names[below(static_cast<int>(std::size(names)))]); };
    Quest quest;
    LocationLabels labels;
    labels.Rebuild(quest);
    for (int step = 0; step < 5000; ++step) {
        const std::map<std::string, int> before = CountsOf(quest);
        const std::size_t count = quest.TopLevelCount();
        const int kind = count == 0 ? 0 : below(3);
        std::string changedKey;
        bool cameOrWent = false;
        if (kind == 0) {
            quest.SetCurrent(count == 0 ? nullptr
                                        : quest.TopLevel(static_cast<std::size_t>(below(static_cast<int>(count)))));
            Node* added = quest.AddLocation(name(), "");
            cameOrWent = labels.Add(added);
            changedKey = LabelKey(added->Text());
            EXPECT_EQ(cameOrWent, before.count(changedKey) == 0);
        } else {
            Node* location = quest.TopLevel(static_cast<std::size_t>(below(static_cast<int>(count))));
            changedKey = LabelKey(location->Text());
            cameOrWent = labels.Remove(location);
            EXPECT_EQ(cameOrWent, before.at(changedKey) == 1);
            if (kind == 1) {
                quest.SetCurrent(location);
                quest.DeleteCurrent();
            } else {
                quest.SetText(location, name());
                labels.Add(location);
            }
        }
        ASSERT_EQ(labels.Size(), quest.TopLevelCount());
        for (const char* probe : names) {
            ASSERT_EQ(labels.Has(probe), CountsOf(quest).count(LabelKey(probe)) > 0) << "step " << step;
            ASSERT_EQ(labels.First(probe), FirstByRule(quest, probe)) << "step " << step;
        }
        for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
            const Node* location = quest.TopLevel(row);
            ASSERT_EQ(labels.HasEarlier(location), FirstByRule(quest, location->Text()) != location) << "step " << step;
        }
    }
    // Rebuilt from scratch, it answers the same.
    LocationLabels rebuilt;
    rebuilt.Rebuild(quest);
    for (const char* probe : names)
        EXPECT_EQ(rebuilt.Has(probe), labels.Has(probe));
}

} // namespace
} // namespace talewright
