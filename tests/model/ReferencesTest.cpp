// SPDX-License-Identifier: GPL-3.0-or-later
// What leads to a location, where a node leads, and renaming a location together with everything
// that leads to it.
#include "model/References.h"

#include "model/Quest.h"

#include <gtest/gtest.h>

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
    Node* blank = quest.AppendLocation("", "btn ");
    std::vector<Quest::TNodeChange> changes;
    ASSERT_NO_THROW(changes = RenameEverywhere(quest, *blank, "Hall"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Target, blank);
    EXPECT_EQ(changes[0].Text, "Hall");
}

} // namespace
} // namespace talewright
