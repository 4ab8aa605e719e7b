// SPDX-License-Identifier: GPL-3.0-or-later
// What leads to a location, where a node leads, and renaming a location together with everything
// that leads to it.
#include "model/References.h"

#include "model/Quest.h"
#include "urq/LabelReferences.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace talewright {
namespace {

std::vector<std::string> Strings(const std::vector<std::string_view>& views)
{
    return {views.begin(), views.end()};
}

TEST(ReferencesTest, TargetsOfANodeAsAPlayerReadsThem)
{
    Quest quest;
    const Node* location =
        quest.AppendLocation("Start", "pln a & goto  Hall @@if x then proc cave else btn HALL,Again@@goto Pit");
    const Node* button = quest.AppendButton(" Cave ,x", "Go & goto Pit||proc sub");
    EXPECT_EQ(Strings(TargetsOf(*location)), (std::vector<std::string>{"Hall", "cave", "Pit"}));
    EXPECT_EQ(Strings(TargetsOf(*button)), (std::vector<std::string>{"Cave", "Pit", "sub"}));
}

// The quest of the rename test: Hall is named in every way a reference can name it.
Quest& HallQuest(Quest& quest)
{
    quest.AppendLocation("Start", "pln Hall@@goto hall &pln x@@if a then proc  HALL  else btn Hall,Hall");
    quest.AppendButton(" Hall ", "To the Hall|hall>1|goto Hall&p Hall");
    quest.AppendButton("Cave", "Go & goto hall||");
    quest.AppendLocation("Hall", "goto Hall");
    quest.AppendButton("hall", "Stay||");
    quest.AppendLocation("Cave", "pln no hall here@@goto Halls");
    quest.AppendButton("Halls", "Hall||");
    return quest;
}

TEST(ReferencesTest, EverythingThatLeadsToALocation)
{
    Quest quest;
    HallQuest(quest);
    const Node* hall = quest.TopLevel(1);
    const std::vector<TReference> found = ReferencesTo(quest, *hall);
    std::vector<std::string> seen;
    for (const TReference& reference : found) {
        const std::string& text = reference.InData ? reference.From->Data() : reference.From->Text();
        seen.push_back(reference.From->Text() + (reference.InData ? " data " : " text ") +
                       text.substr(reference.Offset, reference.Length));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Start data hall", "Start data HALL", "Start data Hall", " Hall  text Hall",
                                        " Hall  data Hall", "Cave data hall", "Hall data Hall", "hall text hall"}));
    // Nothing leads to Cave's button or to a label no location has.
    EXPECT_TRUE(ReferencesTo(quest, *quest.TopLevel(0)->Child(0)).empty());
}

TEST(ReferencesTest, NothingLeadsToALaterLocationWithTheSameLabel)
{
    Quest quest;
    quest.AppendLocation("Start", "goto hall");
    const Node* first = quest.AppendLocation("Hall", "");
    const Node* second = quest.AppendLocation(" HALL", "");
    EXPECT_TRUE(IsFirstWithLabel(quest, *first));
    EXPECT_FALSE(IsFirstWithLabel(quest, *second));
    EXPECT_EQ(ReferencesTo(quest, *first).size(), 1u);
    EXPECT_TRUE(ReferencesTo(quest, *second).empty());
}

TEST(ReferencesTest, RenameRewritesEveryReferenceAndNothingElse)
{
    Quest quest;
    HallQuest(quest);
    Node* hall = quest.TopLevel(1);
    const std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *hall, "Tower");
    std::vector<std::string> written;
    for (const Quest::TNodeChange& change : changes)
        written.push_back(change.Text + " | " + change.Data);
    EXPECT_EQ(written, (std::vector<std::string>{
                           "Start | pln Hall@@goto Tower &pln x@@if a then proc  Tower  else btn Tower,Hall",
                           " Tower  | To the Hall|hall>1|goto Tower&p Hall",
                           "Cave | Go & goto Tower||",
                           "Tower | goto Tower",
                           "Tower | Stay||",
                       }));
    EXPECT_EQ(changes[1].Target, quest.TopLevel(0)->Child(0));
}

TEST(ReferencesTest, RenameOfALocationNothingLeadsTo)
{
    Quest quest;
    quest.AppendLocation("Start", "goto Hall");
    quest.AppendButton("Hall", "Go||");
    Node* cave = quest.AppendLocation("Cave", "pln x");
    const std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *cave, "Pit");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Target, cave);
    EXPECT_EQ(changes[0].Text, "Pit");
    EXPECT_EQ(changes[0].Data, "pln x");
}

// A keyword alone leads to the blank label; a rename of that label must not lose its place.
TEST(ReferencesTest, RenameOfABlankLabelWithAKeywordAlone)
{
    Quest quest;
    Node* blank = quest.AppendLocation("", "btn @@goto&pln x");
    std::vector<Quest::TNodeChange> changes;
    ASSERT_NO_THROW(changes = RenameEverywhere(quest, *blank, "Hall"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Target, blank);
    EXPECT_EQ(changes[0].Text, "Hall");
    // The new label is put after the keyword with the one blank that makes it a target again.
    EXPECT_EQ(changes[0].Data, "btn Hall @@goto Hall&pln x");
}

// Each node's summary of targets must follow every kind of change once the quest has made them, or
// everything that leads to a location misses the nodes that changed.
// Start, Hall and Cave, each led to from another location and from buttons.
Quest& RoundQuest(Quest& quest)
{
    quest.AppendLocation("Start", "goto Cave@@btn Hall,x");
    quest.AppendButton("Hall", "Go||goto Cave");
    quest.AppendLocation("Hall", "proc Start");
    quest.AppendButton("Cave", "x||");
    quest.AppendLocation("Cave", "pln x");
    quest.AppendButton("Start", "y||goto Hall");
    return quest;
}

// The nodes that lead to a location, by reading every node's targets.
std::vector<const Node*> SlowReferrers(const Quest& quest, const Node& location)
{
    std::vector<const Node*> nodes;
    for (std::size_t row = 0; row < location.Row(); ++row)
        if (LabelsMatch(quest.TopLevel(row)->Text(), location.Text()))
            return nodes;
    quest.ForEach([&](const Node& node) {
        for (const std::string_view target : TargetsOf(node))
            if (LabelsMatch(target, location.Text())) {
                nodes.push_back(&node);
                return;
            }
    });
    return nodes;
}

void ExpectInStep(const Quest& quest)
{
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        const Node& location = *quest.TopLevel(row);
        SCOPED_TRACE("references to " + location.Text());
        std::vector<const Node*> referrers;
        for (const TReference& reference : ReferencesTo(quest, location))
            if (referrers.empty() || referrers.back() != reference.From)
                referrers.push_back(reference.From);
        EXPECT_EQ(referrers, SlowReferrers(quest, location));
    }
    quest.ForEach([](const Node& node) {
        for (const std::string_view target : TargetsOf(node))
            EXPECT_TRUE(node.MayLeadTo(TargetBits(target))) << node.Text() << " to " << target;
    });
}

// Once the editor has waited, each location's summary is what a quest made anew from the same nodes
// has: no wider than it must be, unless it has more buttons than are read again for one change.
void ExpectExactOnceIdle(const Quest& quest)
{
    EXPECT_TRUE(quest.SummariseMore(SIZE_MAX));
    Quest fresh;
    quest.ForEach([&fresh](const Node& node) {
        if (node.Parent() == nullptr)
            fresh.AppendLocation(node.Text(), node.Data());
        else
            fresh.AppendButton(node.Text(), node.Data());
    });
    fresh.UpdateTargetSummaries();
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        if (quest.TopLevel(row)->ChildCount() <= 64) {
            EXPECT_EQ(quest.LocationTargets(row), fresh.LocationTargets(row)) << "location " << row;
        }
    }
}

// A change that leaves every summary exact leaves nothing for the editor to do while it waits.
TEST(TargetSummaryWorkTest, NothingLeftAfterExactChanges)
{
    Quest quest;
    RoundQuest(quest);
    EXPECT_FALSE(quest.SummariseMore(0));
    EXPECT_TRUE(quest.SummariseMore(SIZE_MAX));
    TakenNode taken = quest.TakeOut(quest.TopLevel(0));
    EXPECT_TRUE(quest.SummariseMore(0));
    quest.PutBack(std::move(taken));
    quest.SetText(quest.TopLevel(1)->Child(0), "Start");
    EXPECT_TRUE(quest.SummariseMore(0));
    // A rename everywhere leaves the locations it touched to read again.
    std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *quest.TopLevel(2), "Pit");
    quest.ExchangeNodes(changes);
    EXPECT_FALSE(quest.SummariseMore(0));
    EXPECT_TRUE(quest.SummariseMore(1000));
}

struct ChangeCase {
    const char* name;
    // Changes a quest whose summaries are made, checking with ExpectInStep after each step.
    void (*run)(Quest& quest);
};

class TargetSummaryTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(TargetSummaryTest, FollowsTheChange)
{
    Quest quest;
    RoundQuest(quest);
    ExpectInStep(quest);
    GetParam().run(quest);
    ExpectInStep(quest);
    ExpectExactOnceIdle(quest);
}

// The summaries made a few locations at a time while the editor waits: a change before they are all
// made must leave the made ones right, and the rest to be made.
TEST_P(TargetSummaryTest, FollowsTheChangeWhenPartlyMade)
{
    for (std::size_t made = 0; made <= 3; ++made) {
        SCOPED_TRACE("locations summarised before: " + std::to_string(made));
        Quest quest;
        RoundQuest(quest);
        EXPECT_EQ(quest.SummariseMore(made), made == 3);
        GetParam().run(quest);
        ExpectInStep(quest);
        ExpectExactOnceIdle(quest);
    }
}

void Exchange(Quest& quest, std::vector<Quest::TNodeChange>& changes)
{
    quest.ExchangeNodes(changes);
    ExpectInStep(quest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetSummaryTest,
    testing::Values(
        ChangeCase{"AddLocation",
                   [](Quest& quest) {
                       quest.SetCurrent(quest.TopLevel(1));
                       quest.AddLocation("Pit", "goto Hall@@proc Pit");
                   }},
        ChangeCase{"AddButton",
                   [](Quest& quest) {
                       quest.SetCurrent(quest.TopLevel(2));
                       quest.AddButton("Cave", "z||btn Start,again");
                   }},
        ChangeCase{"AppendAfterTheSummaries",
                   [](Quest& quest) {
                       quest.AppendLocation("Pit", "goto Start");
                       quest.AppendButton(" hall ", "up||");
                   }},
        ChangeCase{"SetNode", [](Quest& quest) { quest.SetNode(quest.TopLevel(1), "Hall", "goto Hall&proc cave"); }},
        ChangeCase{"SetTextOfAButton", [](Quest& quest) { quest.SetText(quest.TopLevel(1)->Child(0), "Start,back"); }},
        ChangeCase{"SetTextOfALocation", [](Quest& quest) { quest.SetText(quest.TopLevel(2), "Start"); }},
        // A rename everywhere, its undo and its redo.
        ChangeCase{"ExchangeUndoRedo",
                   [](Quest& quest) {
                       std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *quest.TopLevel(2), "Pit");
                       Exchange(quest, changes);
                       Exchange(quest, changes);
                       Exchange(quest, changes);
                   }},
        // A delete, its undo and its redo.
        ChangeCase{"TakeOutPutBack",
                   [](Quest& quest) {
                       TakenNode taken = quest.TakeOut(quest.TopLevel(0));
                       ExpectInStep(quest);
                       quest.PutBack(std::move(taken));
                       ExpectInStep(quest);
                       taken = quest.TakeOut(quest.TopLevel(0)->Child(0));
                       ExpectInStep(quest);
                       quest.PutBack(std::move(taken));
                   }},
        // Taken out before the summaries were made, and put back after.
        ChangeCase{"PutBackFromBeforeTheSummaries",
                   [](Quest& quest) {
                       Quest older;
                       RoundQuest(older);
                       TakenNode taken = older.TakeOut(older.TopLevel(2));
                       ExpectInStep(older);
                       older.PutBack(std::move(taken));
                       ExpectInStep(older);
                       quest.Swap(older);
                   }},
        // Load and its undo and redo.
        ChangeCase{"ReplaceWithAndSwap",
                   [](Quest& quest) {
                       Quest loaded;
                       loaded.AppendLocation("Cave", "goto Pit");
                       loaded.AppendLocation("Pit", "goto Cave");
                       loaded.AppendButton("Cave", "x||proc Pit");
                       Quest kept;
                       kept.Swap(quest);
                       quest.ReplaceWith(std::move(loaded));
                       ExpectInStep(quest);
                       quest.Swap(kept);
                       ExpectInStep(quest);
                       ExpectInStep(kept);
                       kept.SetText(kept.TopLevel(1)->Child(0), "Pit");
                       quest.Swap(kept);
                   }},
        // A location with so many buttons that a change of one is not read whole again.
        ChangeCase{"ManyButtons",
                   [](Quest& quest) {
                       quest.SetCurrent(quest.TopLevel(2));
                       for (int i = 0; i < 100; ++i)
                           quest.AddButton("Button" + std::to_string(i), "x||");
                       ExpectInStep(quest);
                       Node* location = quest.TopLevel(2);
                       quest.SetText(location->Child(50), "Cave");
                       ExpectInStep(quest);
                       quest.SetNode(location->Child(60), "Button60", "x||proc cave");
                       ExpectInStep(quest);
                       TakenNode taken = quest.TakeOut(location->Child(50));
                       ExpectInStep(quest);
                       quest.PutBack(std::move(taken));
                   }},
        // A label an earlier location takes over, and gives back.
        ChangeCase{"LabelTakenOverAndBack",
                   [](Quest& quest) {
                       quest.SetText(quest.TopLevel(0), "cave");
                       ExpectInStep(quest);
                       quest.SetText(quest.TopLevel(0), "Start");
                   }},
        ChangeCase{"ClearAndLoad",
                   [](Quest& quest) {
                       quest.Clear();
                       quest.AppendLocation("Start", "goto Start");
                       quest.AppendButton("Start", "again||");
                   }}),
    CaseName<ChangeCase>);

} // namespace
} // namespace talewright
