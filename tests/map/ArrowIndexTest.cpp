// SPDX-License-Identifier: GPL-3.0-or-later
// The map's index of arrows: every location that leads to a label is among those it names, after every
// kind of change to the quest, and few others are.
#include "map/ArrowIndex.h"

#include "map/MapGraph.h"
#include "model/LocationLabels.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace talewright {
namespace {

std::string Label(std::size_t i)
{
    return "L" + std::to_string(i);
}

// 130 locations, so that rows cross the words of the index: each leads on by goto, a link and two
// buttons; L5 has 100 buttons, more than a change reads again at once.
void Fill(Quest& quest)
{
    constexpr std::size_t kLocations = 130;
    for (std::size_t i = 0; i < kLocations; ++i) {
        quest.AppendLocation(Label(i), "goto " + Label((i + 1) % kLocations) + "@@pln see [[" +
                                           Label((i + 3) % kLocations) + "]]");
        const std::size_t buttons = i == 5 ? 100 : 2;
        for (std::size_t b = 0; b < buttons; ++b)
            quest.AppendButton(Label((i * 7 + b * 11) % kLocations), "Go||");
    }
}

// The rows whose location or buttons truly lead to the location, as the map reads them.
std::vector<std::size_t> RowsLeadingTo(const Quest& quest, const Node& to, const LocationLabels& labels)
{
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        const Node& from = *quest.TopLevel(row);
        bool leads = false;
        const auto check = [&](const Node& node) {
            ForEachArrowOf(node, [&](TArrowKind, std::string_view target, std::string_view) {
                leads = leads || labels.First(target) == &to;
            });
        };
        check(from);
        for (std::size_t i = 0; i < from.ChildCount(); ++i)
            check(*from.Child(i));
        if (leads)
            rows.push_back(row);
    }
    return rows;
}

// Every location that leads to a location is among those the index names for its label.
void ExpectEveryWayBackFound(const Quest& quest, ArrowIndex& index)
{
    LocationLabels labels;
    labels.Rebuild(quest);
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        const Node& to = *quest.TopLevel(row);
        std::vector<std::size_t> named;
        index.AddMayLeadTo(to.Text(), named);
        EXPECT_TRUE(std::is_sorted(named.begin(), named.end()));
        for (const std::size_t from : RowsLeadingTo(quest, to, labels))
            EXPECT_TRUE(std::binary_search(named.begin(), named.end(), from))
                << quest.TopLevel(from)->Text() << " leads to " << to.Text() << " unnamed";
    }
}

struct Change {
    const char* name;
    std::function<void(Quest&)> make;
};

class ArrowIndexTest : public testing::TestWithParam<Change> {
protected:
    ArrowIndexTest() : index_(quest_) { quest_.SetObserver(&index_); }

    Quest quest_;
    ArrowIndex index_;
};

TEST_P(ArrowIndexTest, NamesEveryLocationThatLeadsToALabelAfterTheChange)
{
    Fill(quest_);
    index_.MakeAll();
    GetParam().make(quest_);
    ExpectEveryWayBackFound(quest_, index_);
    // Read again while the editor waits, the summaries still hold.
    EXPECT_TRUE(index_.MakeMore(SIZE_MAX));
    ExpectEveryWayBackFound(quest_, index_);
}

const Change kChanges[] = {
    {"LocationInsertedAbove",
     [](Quest& quest) {
         quest.SetCurrent(quest.TopLevel(1));
         quest.AddLocation("New", "goto L100@@pln [[L64]]");
     }},
    {"LocationInsertedAtTheEnd", [](Quest& quest) { quest.AppendLocation("Last", "goto L0"); }},
    {"LocationTakenOut", [](Quest& quest) { static_cast<void>(quest.TakeOut(quest.TopLevel(2))); }},
    {"LocationTakenOutAndPutBack", [](Quest& quest) { quest.PutBack(quest.TakeOut(quest.TopLevel(63))); }},
    {"ButtonAdded",
     [](Quest& quest) {
         quest.SetCurrent(quest.TopLevel(70));
         quest.AddButton("L3", "Back||");
     }},
    {"ButtonTakenOut", [](Quest& quest) { static_cast<void>(quest.TakeOut(quest.TopLevel(3)->Child(0))); }},
    {"CodeChanged", [](Quest& quest) { quest.SetNode(quest.TopLevel(4), "L4", "goto L99@@pln [[L98]]"); }},
    {"ButtonRetargeted", [](Quest& quest) { quest.SetText(quest.TopLevel(4)->Child(1), "L97"); }},
    {"ButtonOfALargeLocationRetargeted", [](Quest& quest) { quest.SetText(quest.TopLevel(5)->Child(50), "L96"); }},
    {"ButtonOfALargeLocationTakenOut",
     [](Quest& quest) { static_cast<void>(quest.TakeOut(quest.TopLevel(5)->Child(0))); }},
    {"ManyChangesAtOnce",
     [](Quest& quest) {
         std::vector<Quest::TNodeChange> changes;
         for (const std::size_t row : {1, 64, 65, 128})
             changes.push_back({quest.TopLevel(row)->Child(0), "L" + std::to_string(row / 2), "Go||"});
         changes.push_back({quest.TopLevel(7), "L7", "btn L77,Then"});
         quest.ExchangeNodes(changes);
     }},
    {"SwappedAwayAndBack",
     [](Quest& quest) {
         Quest other;
         other.AppendLocation("Elsewhere", "goto L1");
         quest.Swap(other);
         quest.Swap(other);
     }},
    {"Cleared",
     [](Quest& quest) {
         quest.Clear();
         Fill(quest);
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, ArrowIndexTest, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(ArrowIndex, KeepsTheSummariesOfAQuestSwappedAway)
{
    Quest quest;
    ArrowIndex index(quest);
    quest.SetObserver(&index);
    Fill(quest);
    index.MakeAll();
    Quest other;
    other.AppendLocation("Elsewhere", "goto L1");
    quest.Swap(other);
    EXPECT_FALSE(index.AllMade());
    quest.Swap(other);
    // An undo of Load or New finds them made.
    EXPECT_TRUE(index.AllMade());
    ExpectEveryWayBackFound(quest, index);
}

TEST(ArrowIndex, NamesFewLocationsThatDoNotLeadThere)
{
    // A thousand locations that lead to four labels each.
    Quest quest;
    for (std::size_t i = 0; i < 1000; ++i) {
        quest.AppendLocation(Label(i), "goto " + Label(i + 1) + "@@pln [[" + Label(i + 2) + "]]");
        quest.AppendButton(Label(i * 3), "Go||");
        quest.AppendButton(Label(i * 5), "Run||");
    }
    ArrowIndex index(quest);
    std::vector<std::size_t> named;
    for (const char* label : {"nowhere", "L10000", "Pit", "x"})
        index.AddMayLeadTo(label, named);
    EXPECT_LE(named.size(), 2u);
}

} // namespace
} // namespace talewright
