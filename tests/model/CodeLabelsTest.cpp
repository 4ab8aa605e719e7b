// SPDX-License-Identifier: GPL-3.0-or-later
// A label line in a location's code is a label as a player reads it: it keeps the targets that lead to
// it from being marked, it is the first of its label or hides a later one, what leads to it leads to its
// location, and a rename everywhere leaves it alone. The table of those lines follows every change.
#include "urq/CodeLabels.h"
#include "files/ProjectFile.h"
#include "model/LocationLabels.h"
#include "model/Quest.h"
#include "model/References.h"
#include "urq/Blanks.h"
#include "urq/LabelReferences.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace talewright {
namespace {

// Each entry is one project line such as "0|Start|code" or "1|den|Go||proc den"; lines are joined
// with CR LF before the whole text is loaded.
void Load(Quest& quest, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    LoadProjectText(quest, text);
}

std::string Shown(const Node& node)
{
    // A location shows as its text, a button as its location's text, a slash and its own text, as
    // in Start/den.
    return node.Parent() == nullptr ? node.Text() : node.Parent()->Text() + "/" + node.Text();
}

// Every node in tree order: " !" after one that leads to a label nothing has, as the tree marks it, and
// " ~" after a location whose label a player finds above it first.
std::vector<std::string> Marks(const Quest& quest, const LocationLabels& labels)
{
    std::vector<std::string> marks;
    quest.ForEach([&](const Node& node) {
        bool broken = false;
        // The node is broken as soon as one of its targets has no label in the table; later
        // targets cannot clear the flag.
        ForEachNodeReference(node.Level(), node.Text(), node.Data(),
                             [&](std::string_view target) { broken = broken || !labels.Has(target); });
        std::string shown = (node.Level() == 0 ? "" : "  ") + node.Text() + (broken ? " !" : "");
        // Only locations take ~: one whose label a location or code label above it already has.
        if (node.Level() == 0 && labels.HasEarlier(&node))
            shown += " ~";
        if (node.Level() == 0) {
            // Besides collecting marks, each location checks that the quest-level IsFirstWithLabel
            // agrees with the table's HasEarlier.
            EXPECT_EQ(IsFirstWithLabel(quest, node), !labels.HasEarlier(&node)) << node.Text();
        }
        marks.push_back(shown);
    });
    return marks;
}

// Each location as "label:" and every node that leads there, once for each place.
std::vector<std::string> References(const Quest& quest)
{
    std::vector<std::string> all;
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        const Node& location = *quest.TopLevel(row);
        std::string line = location.Text() + ":";
        // A node appears once per reference, so one with three targets leading here shows three
        // times, as in TwoLabelsInOneCode.
        for (const TReference& reference : ReferencesTo(quest, location))
            line += " " + Shown(*reference.From);
        all.push_back(line);
    }
    return all;
}

struct QuestCase {
    const char* name;
    // Project lines in the format Load takes.
    std::vector<std::string> project;
    // Expected output of Marks, one entry per node in tree order.
    std::vector<std::string> marks;
    // A target and the label of the location a player goes to for it; "" for none.
    std::vector<std::pair<std::string, std::string>> first;
    // Expected output of References, one entry per location in row order.
    std::vector<std::string> references;
};

class CodeLabelQuestTest : public testing::TestWithParam<QuestCase> {};

TEST_P(CodeLabelQuestTest, MarksFirstUnreachableAndReferences)
{
    const QuestCase& c = GetParam();
    Quest quest;
    Load(quest, c.project);
    LocationLabels labels;
    labels.Rebuild(quest);
    EXPECT_EQ(Marks(quest, labels), c.marks);
    // A missing location reads as an empty label, so cases can spell none as "".
    for (const auto& [target, label] : c.first) {
        const Node* first = labels.First(target);
        EXPECT_EQ(first == nullptr ? std::string() : first->Text(), label) << target;
    }
    EXPECT_EQ(References(quest), c.references);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeLabelQuestTest,
                         testing::Values(QuestCase{"GotoToACodeLabel",
                                                   {"0|Start|goto Den@@goto Lair", "0|Hall|pln x@@ :Den@@pln y"},
                                                   {"Start !", "Hall"},
                                                   {{" DEN ", "Hall"}, {"Lair", ""}, {"pln x", ""}},
                                                   {"Start:", "Hall: Start"}},
                                         QuestCase{"ButtonAndItsCommandsToACodeLabel",
                                                   {"0|Start|", "1|den|Go||proc den", "0|Hall|:Den"},
                                                   {"Start", "  den", "Hall"},
                                                   {{"den", "Hall"}},
                                                   {"Start:", "Hall: Start/den Start/den"}},
                                         QuestCase{"GluedLine",
                                                   {"0|Start|goto Den@@goto De", "0|Hall|:De@@_n"},
                                                   {"Start !", "Hall"},
                                                   {{"Den", "Hall"}, {"De", ""}},
                                                   {"Start:", "Hall: Start"}},
                                         QuestCase{"TouchedByAComment",
                                                   {"0|Start|goto Den@@goto Lair",
                                                    "0|Hall|:Den /* the den */@@/*@@:Lair@@*/"},
                                                   {"Start !", "Hall"},
                                                   {{"Den", "Hall"}, {"Lair", ""}},
                                                   {"Start:", "Hall: Start"}},
                                         QuestCase{"EarlierCodeLabelHidesALocation",
                                                   {"0|Start|:hall", "0|Hall|", "1|Hall|Back||"},
                                                   {"Start", "Hall ~", "  Hall"},
                                                   {{"Hall", "Start"}},
                                                   {"Start: Hall/Hall", "Hall:"}},
                                         QuestCase{"OwnLabelBeforeOwnCode",
                                                   {"0|Start|goto Hall", "0|Hall|:hall"},
                                                   {"Start", "Hall"},
                                                   {{"Hall", "Hall"}},
                                                   {"Start:", "Hall: Start"}},
                                         QuestCase{"LocationAboveHidesACodeLabel",
                                                   {"0|Den|", "0|Hall|:den", "0|Start|goto den"},
                                                   {"Den", "Hall", "Start"},
                                                   {{"den", "Den"}},
                                                   {"Den: Start", "Hall:", "Start:"}},
                                         QuestCase{"LaterCodeLabelHidesNothing",
                                                   {"0|Hall|", "0|Start|:hall@@goto Hall"},
                                                   {"Hall", "Start"},
                                                   {{"hall", "Hall"}},
                                                   {"Hall: Start", "Start:"}},
                                         QuestCase{"CodeLabelAboveHidesALaterOne",
                                                   {"0|A|:den", "0|B|:den", "0|S|goto den"},
                                                   {"A", "B", "S"},
                                                   {{"den", "A"}},
                                                   {"A: S", "B:", "S:"}},
                                         QuestCase{"HiddenLocationStillLedToByItsCode",
                                                   {"0|X|:hall", "0|Hall|:Pit@@:hall", "0|Start|goto hall@@goto pit"},
                                                   {"X", "Hall ~", "Start"},
                                                   {{"hall", "X"}, {"pit", "Hall"}},
                                                   {"X: Start", "Hall: Start", "Start:"}},
                                         QuestCase{"TwoLabelsInOneCode",
                                                   {"0|Hall|:a@@pln@@:b", "0|Start|goto b@@goto a@@btn a,A"},
                                                   {"Hall", "Start"},
                                                   {{"a", "Hall"}, {"b", "Hall"}},
                                                   {"Hall: Start Start Start", "Start:"}}),
                         CaseName<QuestCase>);

// A rename everywhere rewrites what leads to the location's own label, and leaves what leads to the
// label lines of its code, or of any code, as it was.
TEST(CodeLabelRenameTest, LeavesWhatLeadsToCodeLabels)
{
    Quest quest;
    Load(quest, {"0|Start|goto Hall@@goto Den", "1|Den|Go||", "0|Hall|pln x@@:Den"});
    // TopLevel(1) is Hall, since the Den line is a button under Start. Start's goto Hall follows
    // the rename, while goto Den and Hall's own :Den belong to the code label and stay; the
    // button, whose target Den is that code label too, brings no change.
    const std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *quest.TopLevel(1), "Tower");
    std::vector<std::string> written;
    for (const Quest::TNodeChange& change : changes)
        written.push_back(change.Text + " | " + change.Data);
    EXPECT_EQ(written, (std::vector<std::string>{"Start | goto Tower@@goto Den", "Tower | pln x@@:Den"}));
}

TEST(CodeLabelRenameTest, HiddenLocationIsRenamedAlone)
{
    Quest quest;
    // Start's :Hall sits above Hall, so goto Hall and Hall's goto hall both lead to Start's code;
    // only Hall's own text changes, and its code stays as it was.
    Load(quest, {"0|Start|:Hall@@goto Hall", "0|Hall|goto hall"});
    const std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *quest.TopLevel(1), "Tower");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].Text, "Tower");
    EXPECT_EQ(changes[0].Data, "goto hall");
}

// The table against a plain reading of every location's code, after every kind of change.
void ExpectInStep(const Quest& quest)
{
    // Every code label with its row, locations in row order and labels in code order, so the first
    // match in this list is the one the table must find.
    std::vector<std::pair<std::string, std::size_t>> read;
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row)
        ForEachCodeLabel(quest.TopLevel(row)->Data(), [&](std::string_view label) { read.emplace_back(label, row); });
    const CodeLabelTable& table = quest.CodeLabels();
    EXPECT_EQ(table.Empty(), read.empty());
    // The probes cover labels the starting quest has in some case (a, b), ones only some changes
    // bring (c, Den, x), and one with a leading blank.
    for (const std::string probe : {"a", " A", "b", "c", "Den", "x"}) {
        SCOPED_TRACE(probe);
        const Node* first = nullptr;
        bool exactly = false;
        for (const auto& [label, row] : read) {
            // Matching follows label rules through LabelsMatch, while exactness compares the
            // trimmed label byte for byte with the probe as given.
            if (first == nullptr && LabelsMatch(label, probe))
                first = quest.TopLevel(row);
            exactly = exactly || TrimControlAndSpace(label) == probe;
        }
        EXPECT_EQ(table.Has(probe), first != nullptr);
        EXPECT_EQ(table.First(probe), first);
        EXPECT_EQ(table.HasExactly(probe), exactly);
        // Rows run one past the last, so Before is checked at the end too; with Hall's :b first at
        // row 1, Before("b", 1) is false and Before("b", 2) is true.
        for (std::size_t row = 0; row <= quest.TopLevelCount(); ++row)
            EXPECT_EQ(table.Before(probe, row), first != nullptr && first->Row() < row) << row;
    }
}

struct ChangeCase {
    const char* name;
    // The cases' captureless lambdas convert to this pointer; each edits the quest in place.
    void (*run)(Quest& quest);
};

class CodeLabelTableTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(CodeLabelTableTest, FollowsTheChange)
{
    Quest quest;
    // Start has the code label a and a button, Hall has b twice and A, Cave has none, so first
    // matches, repeats and case differences are all in the table from the start.
    Load(quest, {"0|Start|:a@@goto b", "1|a|Go||", "0|Hall|:b@@:A@@:b", "0|Cave|pln x"});
    ExpectInStep(quest);
    GetParam().run(quest);
    ExpectInStep(quest);
}

// Each change is checked against a fresh reading; the reading takes only locations' code, so the
// colon line ButtonChanges gives a button must not reach the table.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeLabelTableTest,
    testing::Values(
        ChangeCase{"CodeGainsALabel", [](Quest& quest) { quest.SetNode(quest.TopLevel(2), "Cave", "pln x@@:c@@_"); }},
        ChangeCase{"CodeLosesItsLabels", [](Quest& quest) { quest.SetNode(quest.TopLevel(1), "Hall", "pln b"); }},
        ChangeCase{"LabelGluedOnto", [](Quest& quest) { quest.SetNode(quest.TopLevel(0), "Start", ":a@@_x"); }},
        ChangeCase{"ButtonChanges", [](Quest& quest) { quest.SetNode(quest.TopLevel(0)->Child(0), ":c", ":c||"); }},
        ChangeCase{"NewLocationAbove",
                   [](Quest& quest) {
                       // The current node steers where AddLocation puts the new location; its :b
                       // competes with Hall's for the first match.
                       quest.SetCurrent(quest.TopLevel(0));
                       quest.AddLocation("New", ":b@@:Den");
                   }},
        ChangeCase{"TakeOutAndPutBack",
                   [](Quest& quest) {
                       // The table is checked while the location is out, not only after it
                       // returns.
                       TakenNode taken = quest.TakeOut(quest.TopLevel(0));
                       ExpectInStep(quest);
                       quest.PutBack(std::move(taken));
                   }},
        ChangeCase{"ManyChanges",
                   [](Quest& quest) {
                       std::vector<Quest::TNodeChange> changes{{quest.TopLevel(1), "Hall", ":x"},
                                                               {quest.TopLevel(2), "Cave", ":a"}};
                       // The same change list goes in twice with a check between, so the table is
                       // held to the state after each exchange.
                       quest.ExchangeNodes(changes);
                       ExpectInStep(quest);
                       quest.ExchangeNodes(changes);
                   }},
        ChangeCase{"SwapAndBack",
                   [](Quest& quest) {
                       Quest other;
                       other.AppendLocation("Den", ":Den@@:c");
                       // After the swap each quest holds the other's tree, and both tables must
                       // match their own tree.
                       quest.Swap(other);
                       ExpectInStep(quest);
                       ExpectInStep(other);
                       // The original tree is edited while it lives in other and is then swapped
                       // back, so the table must follow edits made through either quest.
                       other.SetNode(other.TopLevel(0), "Start", ":c");
                       quest.Swap(other);
                   }},
        ChangeCase{"ReplaceWith",
                   [](Quest& quest) {
                       Quest loaded;
                       loaded.AppendLocation("Den", "goto a@@ :x");
                       quest.ReplaceWith(std::move(loaded));
                       // The moved-from quest must also agree with its own table, whatever state
                       // the move leaves it in.
                       ExpectInStep(loaded);
                   }},
        ChangeCase{"Clear", [](Quest& quest) { quest.Clear(); }},
        // Enough labels for the table to grow, and to lose them one by one.
        ChangeCase{"ManyLabels",
                   [](Quest& quest) {
                       // With no current node, 200 locations each add a unique label and one more
                       // :b; deletions then remove them one at a time until ten locations remain.
                       quest.SetCurrent(nullptr);
                       for (int i = 0; i < 200; ++i)
                           quest.AddLocation("L" + std::to_string(i), ":l" + std::to_string(i) + "@@:b");
                       ExpectInStep(quest);
                       while (quest.TopLevelCount() > 10) {
                           // Deleting the middle location each time takes rows from inside the
                           // list, so later rows shift on every deletion.
                           quest.SetCurrent(quest.TopLevel(quest.TopLevelCount() / 2));
                           quest.DeleteCurrent();
                       }
                   }}),
    CaseName<ChangeCase>);

} // namespace
} // namespace talewright
