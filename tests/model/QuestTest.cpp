// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Quest.h"
#include "model/QuestInspection.h"
#include "model/QuestObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace talewright {
namespace {

using Lines = std::vector<std::string>;

// L1 with buttons a and b, L2 with button c, L3 without buttons; L3 is current, as after loading.
void FillSample(Quest& quest)
{
    // AppendLocation makes the new location current, and AppendButton puts each button under the
    // current location. The sample therefore reads in depth-first positions 0 L1, 1 a, 2 b, 3 L2,
    // 4 c, 5 L3, six nodes in all, and the cases below rely on these numbers.
    quest.AppendLocation("L1", "C1@@C2");
    quest.AppendButton("a", "A||");
    quest.AppendButton("b", "B|k|m");
    quest.AppendLocation("L2", "C3");
    quest.AppendButton("c", "C||");
    quest.AppendLocation("L3", "");
}

TEST(QuestTest, StartsEmptyWithNoCurrentNode)
{
    Quest quest;
    EXPECT_TRUE(quest.Empty());
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    ExpectConsistent(quest);
}

TEST(QuestTest, LocationsAddedOneAfterAnotherComeInReverseOrder)
{
    Quest quest;
    // AddLocation inserts before the current location and makes the new one current. So A comes
    // first, then B in front of A, then C in front of B, and the outline lists C, B, A.
    for (const char* label : {"A", "B", "C"}) {
        Node* added = quest.AddLocation(label, std::string("data ") + label);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(quest.CurrentNode(), added);
    }
    // Each outline line is the node's level, its text, a bar and its data: level 0 for top-level
    // nodes, 1 for buttons under a location.
    EXPECT_EQ(Outline(quest), (Lines{"0 C|data C", "0 B|data B", "0 A|data A"}));
    ExpectConsistent(quest);
}

TEST(QuestTest, AddLocationGoesDirectlyBeforeTheCurrentLocation)
{
    Quest quest;
    FillSample(quest);
    // L2 is top row 1 but position 3, because positions also count L1's two buttons. The new
    // location takes position 3 and pushes L2 to 4.
    Node* l2 = quest.TopLevel(1);
    quest.SetCurrent(l2);
    Node* added = quest.AddLocation("N", "new");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(quest.CurrentNode(), added);
    EXPECT_EQ(quest.PositionOf(added), 3u);
    EXPECT_EQ(quest.DataAt(3), "new");
    EXPECT_EQ(quest.PositionOf(l2), 4u);
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 a|A||", "1 b|B|k|m", "0 N|new", "0 L2|C3", "1 c|C||", "0 L3|"}));
    ExpectConsistent(quest);
}

TEST(QuestTest, AddLocationBeforeTheFirstLocation)
{
    Quest quest;
    FillSample(quest);
    quest.SetCurrent(quest.TopLevel(0));
    ASSERT_NE(quest.AddLocation("N", ""), nullptr);
    EXPECT_EQ(Outline(quest).front(), "0 N|");
    EXPECT_EQ(quest.DataAt(1), "C1@@C2");
    ExpectConsistent(quest);
}

TEST(QuestTest, WithAButtonCurrentANewLocationGoesBeforeItsLocation)
{
    Quest quest;
    FillSample(quest);
    // Button c of L2 is current, yet the new location still goes in front of L2. This gives the
    // same outline as when L2 itself is current.
    quest.SetCurrent(quest.TopLevel(1)->Child(0));
    Node* added = quest.AddLocation("N", "new");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 a|A||", "1 b|B|k|m", "0 N|new", "0 L2|C3", "1 c|C||", "0 L3|"}));
    EXPECT_EQ(quest.CurrentNode(), added);
    EXPECT_EQ(quest.DataAt(3), "new");
    ExpectConsistent(quest);
}

TEST(QuestTest, WithAButtonCurrentNoButtonIsAdded)
{
    Quest quest;
    FillSample(quest);
    Node* button = quest.TopLevel(0)->Child(1);
    quest.SetCurrent(button);
    const Lines before = Outline(quest);
    // AddButton refuses with nullptr while a button is current, and neither the tree nor the
    // current node changes.
    EXPECT_EQ(quest.AddButton("N", "n||"), nullptr);
    EXPECT_EQ(Outline(quest), before);
    EXPECT_EQ(quest.CurrentNode(), button);
    ExpectConsistent(quest);
}

TEST(QuestTest, AddButtonAppendsUnderTheCurrentLocationAndKeepsItCurrent)
{
    Quest quest;
    FillSample(quest);
    Node* l1 = quest.TopLevel(0);
    quest.SetCurrent(l1);
    // The new button goes after a and b at row 2 and takes position 3, so L2's data C3 moves from
    // position 3 to 4. The location, not the new button, stays current.
    Node* added = quest.AddButton("t", "T|K|M");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent(), l1);
    EXPECT_EQ(added->Row(), 2u);
    EXPECT_EQ(quest.CurrentNode(), l1);
    EXPECT_EQ(quest.DataAt(3), "T|K|M");
    EXPECT_EQ(quest.DataAt(4), "C3");
    ExpectConsistent(quest);
}

TEST(QuestTest, AddButtonWithoutCurrentNodeAddsNothing)
{
    Quest quest;
    // An empty quest has no current node, so even this first call, before any sample exists, is
    // refused.
    EXPECT_EQ(quest.AddButton("t", "T||"), nullptr);
    FillSample(quest);
    quest.SetCurrent(nullptr);
    EXPECT_EQ(quest.AddButton("t", "T||"), nullptr);
    EXPECT_EQ(quest.Count(), 6u);
}

TEST(QuestTest, DeletingALocationTakesItsButtonsAndKeepsLaterDataWithTheirNodes)
{
    Quest quest;
    quest.AppendLocation("L1", "one");
    quest.AppendButton("x", "X||");
    Node* doomed = quest.AppendLocation("L2", "two");
    quest.AppendButton("a", "A||");
    quest.AppendButton("b", "B||");
    quest.AppendButton("c", "C||");
    quest.AppendLocation("L3", "three");
    quest.AppendButton("y", "Y|k|m");
    quest.SetCurrent(doomed);
    // Deleting L2 removes four nodes, L2 with a, b and c, out of eight. The remaining nodes keep
    // their own data, and no node is current afterwards.
    quest.DeleteCurrent();
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|one", "1 x|X||", "0 L3|three", "1 y|Y|k|m"}));
    ExpectConsistent(quest);

    // With no current node a new location goes to the end.
    ASSERT_NE(quest.AddLocation("N", "n"), nullptr);
    EXPECT_EQ(Outline(quest).back(), "0 N|n");
    ExpectConsistent(quest);
}

TEST(QuestTest, DeletingAButtonRenumbersItsSiblings)
{
    Quest quest;
    FillSample(quest);
    Node* l1 = quest.TopLevel(0);
    quest.SetCurrent(l1->Child(0));
    // With a gone, b is the only button left; it moves to row 0 and position 1, right after L1.
    quest.DeleteCurrent();
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    ASSERT_EQ(l1->ChildCount(), 1u);
    EXPECT_EQ(l1->Child(0)->Text(), "b");
    EXPECT_EQ(l1->Child(0)->Row(), 0u);
    EXPECT_EQ(quest.DataAt(1), "B|k|m");
    ExpectConsistent(quest);
}

TEST(QuestTest, DeleteWithoutCurrentNodeDoesNothing)
{
    Quest quest;
    // DeleteCurrent on an empty quest must not fail either.
    quest.DeleteCurrent();
    FillSample(quest);
    quest.SetCurrent(nullptr);
    const Lines before = Outline(quest);
    quest.DeleteCurrent();
    EXPECT_EQ(Outline(quest), before);
}

TEST(QuestTest, LocationExistsComparesLocationLabelsExactly)
{
    Quest quest;
    EXPECT_FALSE(quest.LocationExists(""));
    FillSample(quest);
    // A label of non-ASCII bytes; the lookups below must match it byte for byte.
    quest.AppendLocation("\xC4\xEE\xEC", "");
    EXPECT_TRUE(quest.LocationExists("L2"));
    EXPECT_TRUE(quest.LocationExists("\xC4\xEE\xEC"));
    // Comparison is case-sensitive, blanks are not trimmed, and a prefix is no match. The byte
    // string at the next check differs from the stored label only in its first byte, and is not
    // found.
    EXPECT_FALSE(quest.LocationExists("l2"));
    EXPECT_FALSE(quest.LocationExists("\xE4\xEE\xEC"));
    EXPECT_FALSE(quest.LocationExists("L2 "));
    EXPECT_FALSE(quest.LocationExists("L"));
    EXPECT_FALSE(quest.LocationExists("a")) << "button targets are not labels";
    EXPECT_FALSE(quest.LocationExists(""));
}

TEST(QuestTest, LoadingOperationsKeepTheFileOrder)
{
    Quest quest;
    // A button appended before any location stands at level 0 and does not become current. The
    // following AppendLocation therefore starts from no current node.
    Node* stray = quest.AppendButton("early", "E||");
    EXPECT_EQ(stray->Level(), 0) << "a button with no location before it stands at the top level";
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    Node* l1 = quest.AppendLocation("L1", "");
    EXPECT_EQ(quest.CurrentNode(), l1);
    Node* button = quest.AppendButton("t", "T||");
    EXPECT_EQ(button->Parent(), l1);
    EXPECT_EQ(quest.CurrentNode(), l1);
    EXPECT_EQ(Outline(quest), (Lines{"0 early|E||", "0 L1|", "1 t|T||"}));
    ExpectConsistent(quest);
}

TEST(QuestTest, AppendButtonWithAButtonCurrentStaysAtButtonLevel)
{
    Quest quest;
    FillSample(quest);
    Node* button = quest.TopLevel(0)->Child(0);
    quest.SetCurrent(button);
    // With button a current, AppendButton adds a sibling under L1 at level 1 rather than a child
    // of a, so a keeps no children.
    Node* added = quest.AppendButton("t", "T||");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Level(), 1);
    EXPECT_EQ(added->Parent(), quest.TopLevel(0));
    EXPECT_EQ(button->ChildCount(), 0u);
    ExpectConsistent(quest);
}

TEST(QuestTest, SetNodeChangesOnlyThatNode)
{
    Quest quest;
    FillSample(quest);
    Node* b = quest.TopLevel(0)->Child(1);
    // SetNode rewrites both text and data of b in place, leaving its position and every other node
    // unchanged.
    quest.SetNode(b, "z", "Z|q|r");
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 a|A||", "1 z|Z|q|r", "0 L2|C3", "1 c|C||", "0 L3|"}));
    quest.SetText(b, "w");
    EXPECT_EQ(b->Text(), "w");
    EXPECT_EQ(b->Data(), "Z|q|r");
    // A null node is ignored by both setters, so the count stays at six.
    quest.SetNode(nullptr, "x", "y");
    quest.SetText(nullptr, "x");
    EXPECT_EQ(quest.Count(), 6u);
}

TEST(QuestTest, ClearRemovesEverything)
{
    Quest quest;
    quest.Clear();
    FillSample(quest);
    quest.Clear();
    // Clear also resets the current node, so nothing points into the removed tree.
    EXPECT_TRUE(quest.Empty());
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    EXPECT_EQ(quest.TopLevelCount(), 0u);
    ExpectConsistent(quest);
    // The cleared quest is as good as new.
    ASSERT_NE(quest.AddLocation("A", "a"), nullptr);
    EXPECT_EQ(Outline(quest), (Lines{"0 A|a"}));
}

TEST(QuestTest, ReplaceWithTakesOverTreeAndCurrentNode)
{
    Quest quest;
    quest.AppendLocation("old", "");
    Quest other;
    FillSample(other);
    Node* otherCurrent = other.CurrentNode();
    // The tree moves together with its nodes: after the move, the current node is the very object
    // that was current in other, L3.
    quest.ReplaceWith(std::move(other));
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 a|A||", "1 b|B|k|m", "0 L2|C3", "1 c|C||", "0 L3|"}));
    EXPECT_EQ(quest.CurrentNode(), otherCurrent);
    ExpectConsistent(quest);
    // The moved-from quest is left empty, with no current node, and is still a consistent quest.
    EXPECT_TRUE(other.Empty());
    EXPECT_EQ(other.CurrentNode(), nullptr);
    ExpectConsistent(other);

    Quest& same = quest;
    // Replacing a quest with itself must keep its six nodes.
    quest.ReplaceWith(std::move(same));
    EXPECT_EQ(quest.Count(), 6u);
}

TEST(QuestTest, NodesTakenOutComeBackInReverseOrderExactlyWhereTheyWere)
{
    Quest quest;
    FillSample(quest);
    const Lines before = Outline(quest);
    std::vector<const Node*> nodesBefore;
    // Node addresses are recorded in depth-first order, so the test can later check that the same
    // node objects return, not copies.
    quest.ForEach([&](const Node& node) { nodesBefore.push_back(&node); });

    Node* l1 = quest.TopLevel(0);
    Node* b = l1->Child(1);
    quest.SetCurrent(b);
    // TakeOut hands the removed node over in a TakenNode. Because b was current, no node is
    // current afterwards.
    TakenNode button = quest.TakeOut(b);
    EXPECT_EQ(button.Get(), b);
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 a|A||", "0 L2|C3", "1 c|C||", "0 L3|"}));
    ExpectConsistent(quest);

    // A location leaves with its buttons, and a current node among them is no longer current.
    Node* l2 = quest.TopLevel(1);
    quest.SetCurrent(l2->Child(0));
    // c is current while its location L2 is taken out, so the current node is cleared as well.
    TakenNode location = quest.TakeOut(l2);
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 a|A||", "0 L3|"}));
    ExpectConsistent(quest);

    quest.SetCurrent(quest.TopLevel(0));
    TakenNode first = quest.TakeOut(l1);
    EXPECT_EQ(quest.CurrentNode(), nullptr);
    EXPECT_EQ(Outline(quest), (Lines{"0 L3|"}));

    // Nodes return in the reverse of the taking order, so each one's old row is valid again when
    // it comes back: L1 goes in before L3, then L2 between them, then b after a.
    quest.PutBack(std::move(first));
    quest.PutBack(std::move(location));
    quest.PutBack(std::move(button));
    EXPECT_EQ(Outline(quest), before);
    std::vector<const Node*> nodesAfter;
    quest.ForEach([&](const Node& node) { nodesAfter.push_back(&node); });
    // The same node objects come back, in the same depth-first order as before.
    EXPECT_EQ(nodesAfter, nodesBefore);
    ExpectConsistent(quest);

    // Taking out nothing, or putting back nothing, changes nothing.
    EXPECT_FALSE(quest.TakeOut(nullptr));
    quest.PutBack(TakenNode());
    EXPECT_EQ(Outline(quest), before);
}

TEST(QuestTest, SwapExchangesWholeQuestsWithTheirCurrentNodes)
{
    Quest quest;
    FillSample(quest);
    Node* current = quest.TopLevel(1)->Child(0);
    quest.SetCurrent(current);
    Quest other;
    other.AppendLocation("X", "x");
    Node* otherCurrent = other.CurrentNode();

    // Each quest's content carries a 64-bit ContentId; the two filled quests get different ones.
    const std::uint64_t content = quest.ContentId();
    const std::uint64_t otherContent = other.ContentId();
    EXPECT_NE(content, otherContent);
    // Swap exchanges the trees, the current nodes and the content ids in one call.
    quest.Swap(other);
    // The content's name travels with it; a cleared or replaced quest holds a new one.
    EXPECT_EQ(quest.ContentId(), otherContent);
    EXPECT_EQ(other.ContentId(), content);
    EXPECT_EQ(Outline(quest), (Lines{"0 X|x"}));
    EXPECT_EQ(quest.CurrentNode(), otherCurrent);
    EXPECT_EQ(Outline(other), (Lines{"0 L1|C1@@C2", "1 a|A||", "1 b|B|k|m", "0 L2|C3", "1 c|C||", "0 L3|"}));
    EXPECT_EQ(other.CurrentNode(), current);
    ExpectConsistent(quest);
    ExpectConsistent(other);

    // Swapping a quest with itself leaves its content and its id as they were.
    quest.Swap(quest);
    EXPECT_EQ(Outline(quest), (Lines{"0 X|x"}));
    EXPECT_EQ(quest.ContentId(), otherContent);

    quest.Clear();
    // Clear gives the quest a new id, different from the one its content had.
    EXPECT_NE(quest.ContentId(), otherContent);
    const std::uint64_t cleared = quest.ContentId();
    quest.ReplaceWith(std::move(other));
    // ReplaceWith gives yet another id, neither the cleared one nor the sample's. The moved-from
    // quest no longer holds the sample's id either.
    EXPECT_NE(quest.ContentId(), cleared);
    EXPECT_NE(quest.ContentId(), content);
    EXPECT_NE(other.ContentId(), content);
}

// Every operation in every state: the count changes as expected and the views stay consistent.
TEST(QuestTest, EveryOperationIsSafeInEveryState)
{
    // Each state builds its quest from empty; three of them fill the sample and differ only in
    // which node, if any, is current.
    struct State {
        const char* name;
        std::function<void(Quest&)> make;
    };
    const State states[] = {
        {"empty", [](Quest&) {}},
        {"no current",
         [](Quest& q) {
             FillSample(q);
             q.SetCurrent(nullptr);
         }},
        {"location current",
         [](Quest& q) {
             FillSample(q);
             q.SetCurrent(q.TopLevel(1));
         }},
        {"button current",
         [](Quest& q) {
             FillSample(q);
             q.SetCurrent(q.TopLevel(0)->Child(0));
         }},
    };
    struct Operation {
        const char* name;
        std::function<void(Quest&)> run;
        int change[4]; // count change per state, in the order above; -100 means "ends empty"
    };
    const Operation operations[] = {
        {"AddLocation", [](Quest& q) { q.AddLocation("N", "n"); }, {1, 1, 1, 1}},
        {"AddButton", [](Quest& q) { q.AddButton("N", "n||"); }, {0, 0, 1, 0}},
        {"DeleteCurrent", [](Quest& q) { q.DeleteCurrent(); }, {0, 0, -2, -1}},
        {"AppendLocation", [](Quest& q) { q.AppendLocation("N", "n"); }, {1, 1, 1, 1}},
        {"AppendButton", [](Quest& q) { q.AppendButton("N", "n||"); }, {1, 1, 1, 1}},
        {"SetNode", [](Quest& q) { q.SetNode(q.CurrentNode(), "N", "n"); }, {0, 0, 0, 0}},
        {"TakeOut and PutBack",
         [](Quest& q) {
             // The current node, or nothing when there is none, is taken out and put back, and the
             // count must be restored. The quest is also checked while the node is out.
             TakenNode taken = q.TakeOut(q.CurrentNode());
             ExpectConsistent(q);
             q.PutBack(std::move(taken));
         },
         {0, 0, 0, 0}},
        {"Clear", [](Quest& q) { q.Clear(); }, {-100, -100, -100, -100}},
    };
    for (const Operation& operation : operations) {
        for (std::size_t s = 0; s < std::size(states); ++s) {
            // The trace names the operation and the state, so a failure shows which of the 32
            // pairs broke.
            SCOPED_TRACE(std::string(operation.name) + " with " + states[s].name);
            Quest quest;
            states[s].make(quest);
            // Count is read as int so that negative changes add up without unsigned wraparound.
            const auto before = static_cast<int>(quest.Count());
            operation.run(quest);
            // For example, DeleteCurrent with L2 current has change -2: L2 and its button c go, so
            // 6 becomes 4. With button a current only a goes, so 6 becomes 5. The -100 sentinel
            // makes Clear expect 0 whatever the count was before.
            const int expected = operation.change[s] == -100 ? 0 : before + operation.change[s];
            EXPECT_EQ(static_cast<int>(quest.Count()), expected);
            ExpectConsistent(quest);
            EXPECT_FALSE(quest.LocationExists("missing"));
            // Positions run from 0 to Count() - 1, so NodeAt(Count()) is one past the end and must
            // give nullptr.
            EXPECT_EQ(quest.NodeAt(quest.Count()), nullptr);
        }
    }
}

class RecordingObserver : public QuestObserver {
public:
    // The observer keeps a reference to the quest, which must outlive it, so it can read the count
    // and positions at each notice.
    explicit RecordingObserver(const Quest& quest) : quest_(quest) {}

    std::vector<std::string> events;

    void BeforeInsert(const Node* parent, std::size_t row) override { Record("BeforeInsert", parent, row); }
    void AfterInsert() override { Record("AfterInsert"); }
    void BeforeRemove(const Node* parent, std::size_t row) override { Record("BeforeRemove", parent, row); }
    void AfterRemove() override { Record("AfterRemove"); }
    void BeforeReset() override { Record("BeforeReset"); }
    void AfterReset() override { Record("AfterReset"); }
    void BeforeNodeChange(const Node* node) override
    {
        // At BeforeNodeChange the node still has its old text; NodeChanged then reports the new
        // text at the same position.
        events.push_back("BeforeNodeChange " + node->Text() + " at " + std::to_string(quest_.PositionOf(node)));
    }
    void NodeChanged(const Node* node) override
    {
        events.push_back("NodeChanged " + node->Text() + " at " + std::to_string(quest_.PositionOf(node)));
    }
    void BeforeManyChanges() override { Record("BeforeManyChanges"); }
    void AfterManyChanges() override { Record("AfterManyChanges"); }

private:
    // The count at the time of the call shows whether the tree had changed yet.
    void Record(const std::string& what, const Node* parent, std::size_t row)
    {
        // Insert and remove notices name the parent by its text, or "top" for the top level, then
        // the row under that parent and the count at that moment.
        events.push_back(what + " " + (parent != nullptr ? parent->Text() : std::string("top")) + " row " +
                         std::to_string(row) + " of " + std::to_string(quest_.Count()));
    }
    void Record(const std::string& what) { events.push_back(what + " of " + std::to_string(quest_.Count())); }

    const Quest& quest_;
};

struct ObserverCase {
    const char* name;
    std::function<void(Quest&)> run;
    Lines events;
};

TEST(QuestObserverTest, IsToldParentAndRowBeforeAndAfterEveryChange)
{
    // Returns the button at the given row under the location at the given top row.
    const auto button = [](Quest& q, std::size_t location, std::size_t row) {
        return q.TopLevel(location)->Child(row);
    };
    const ObserverCase cases[] = {
        {"AddLocation before current",
         [](Quest& q) {
             // L2 is top row 1, so the new location is announced there; BeforeInsert sees 6 nodes
             // and AfterInsert sees 7.
             q.SetCurrent(q.TopLevel(1));
             q.AddLocation("N", "");
         },
         {"BeforeInsert top row 1 of 6", "AfterInsert of 7"}},
        {"AddLocation at end",
         [](Quest& q) {
             q.SetCurrent(nullptr);
             // Without a current node, the new location goes after L3, at top row 3.
             q.AddLocation("N", "");
         },
         {"BeforeInsert top row 3 of 6", "AfterInsert of 7"}},
        {"AddButton",
         [](Quest& q) {
             q.SetCurrent(q.TopLevel(0));
             q.AddButton("t", "T||");
         },
         {"BeforeInsert L1 row 2 of 6", "AfterInsert of 7"}},
        {"ExchangeNodes",
         [button](Quest& q) {
             // Each TNodeChange names a target node with its new text and data.
             std::vector<Quest::TNodeChange> changes{{q.TopLevel(1), "X", "x"}, {button(q, 0, 0), "Y", "y||"}};
             // Per-node notices come in vector order, L2 at position 3 and then a at position 1,
             // bracketed by BeforeManyChanges and AfterManyChanges, with the count staying 6.
             q.ExchangeNodes(changes);
             // The texts the nodes had come back, for the change the other way.
             EXPECT_EQ(changes[0].Text + changes[0].Data + changes[1].Text + changes[1].Data, "L2C3aA||");
         },
         {"BeforeManyChanges of 6", "BeforeNodeChange L2 at 3", "NodeChanged X at 3", "BeforeNodeChange a at 1",
          "NodeChanged Y at 1", "AfterManyChanges of 6"}},
        {"AppendButton under last location",
         [](Quest& q) { q.AppendButton("t", "T||"); },
         {"BeforeInsert L3 row 0 of 6", "AfterInsert of 7"}},
        {"AppendButton at top level",
         [](Quest& q) {
             q.SetCurrent(nullptr);
             // With no current node, AppendButton adds at the top level after L3, at top row 3.
             q.AppendButton("t", "T||");
         },
         {"BeforeInsert top row 3 of 6", "AfterInsert of 7"}},
        {"AppendLocation",
         [](Quest& q) { q.AppendLocation("N", ""); },
         {"BeforeInsert top row 3 of 6", "AfterInsert of 7"}},
        {"DeleteCurrent location",
         [](Quest& q) {
             q.SetCurrent(q.TopLevel(0));
             // Deleting L1 removes L1, a and b, so one remove notice covers the drop from 6 to 3.
             q.DeleteCurrent();
         },
         {"BeforeRemove top row 0 of 6", "AfterRemove of 3"}},
        {"DeleteCurrent button",
         [&](Quest& q) {
             q.SetCurrent(button(q, 0, 1));
             q.DeleteCurrent();
         },
         {"BeforeRemove L1 row 1 of 6", "AfterRemove of 5"}},
        {"SetNode",
         [&](Quest& q) { q.SetNode(button(q, 1, 0), "z", "Z||"); },
         {"BeforeNodeChange c at 4", "NodeChanged z at 4"}},
        {"SetText",
         [](Quest& q) { q.SetText(q.TopLevel(2), "L9"); },
         {"BeforeNodeChange L3 at 5", "NodeChanged L9 at 5"}},
        {"Clear", [](Quest& q) { q.Clear(); }, {"BeforeReset of 6", "AfterReset of 0"}},
        {"ReplaceWith",
         [](Quest& q) {
             Quest other;
             other.AppendLocation("X", "");
             q.ReplaceWith(std::move(other));
         },
         {"BeforeReset of 6", "AfterReset of 1"}},
        {"TakeOut location",
         [](Quest& q) { q.TakeOut(q.TopLevel(1)); },
         {"BeforeRemove top row 1 of 6", "AfterRemove of 4"}},
        {"PutBack location with its button",
         [](Quest& q) { q.PutBack(q.TakeOut(q.TopLevel(1))); },
         {"BeforeRemove top row 1 of 6", "AfterRemove of 4", "BeforeInsert top row 1 of 4", "AfterInsert of 6"}},
        {"PutBack button",
         [&](Quest& q) { q.PutBack(q.TakeOut(button(q, 0, 0))); },
         {"BeforeRemove L1 row 0 of 6", "AfterRemove of 5", "BeforeInsert L1 row 0 of 5", "AfterInsert of 6"}},
        {"Swap",
         [](Quest& q) {
             Quest other;
             other.AppendLocation("X", "");
             // Swap is announced as a reset, and AfterReset sees the count of the content
             // received.
             q.Swap(other);
         },
         {"BeforeReset of 6", "AfterReset of 1"}},
        {"AddLocation with a button current",
         [&](Quest& q) {
             q.SetCurrent(button(q, 0, 0));
             // With a button of L1 current, the new location goes before L1, at top row 0.
             q.AddLocation("N", "");
         },
         {"BeforeInsert top row 0 of 6", "AfterInsert of 7"}},
        {"AddButton refused",
         [](Quest& q) {
             q.SetCurrent(nullptr);
             // A refused AddButton sends no notices at all.
             q.AddButton("t", "");
         },
         {}},
        {"DeleteCurrent without current",
         [](Quest& q) {
             q.SetCurrent(nullptr);
             q.DeleteCurrent();
         },
         {}},
    };
    for (const ObserverCase& c : cases) {
        SCOPED_TRACE(c.name);
        Quest quest;
        FillSample(quest);
        RecordingObserver observer(quest);
        // The recorder is attached after the sample is built, so FillSample's own appends are not
        // recorded.
        quest.SetObserver(&observer);
        c.run(quest);
        EXPECT_EQ(observer.events, c.events);
        // Detaching leaves the quest without a pointer to the observer. The observer was declared
        // later, so it is destroyed before the quest at the end of each pass.
        quest.SetObserver(nullptr);
    }
}

} // namespace
} // namespace talewright
