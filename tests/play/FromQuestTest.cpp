// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayTestSupport.h"

#include "files/UrqExport.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <random>

namespace talewright::play::test {
namespace {

// Everything a screen shows except the location row, which only a script read from the quest knows.
std::string Dump(const Screen& screen)
{
    // Each line starts with a tag (state, run, button, ...), so a failed comparison shows which
    // part of the screen differs. State is printed as its integer, with " eot" only when EndOfText
    // is set.
    std::string out =
        "state " + std::to_string(static_cast<int>(screen.State)) + (screen.EndOfText ? " eot" : "") + "\n";
    // Only the text, the link index and boldness of a run are compared; a "b" marks bold and other
    // styles are left out.
    for (const TextRun& run : screen.Text)
        out += "run " + run.Text + "|" + std::to_string(run.Link) + (run.Bold ? "b" : "") + "\n";
    // RawTitle and Target are printed rather than Title, so both readings must agree on the button
    // as the script wrote it.
    for (const Button& button : screen.Buttons)
        out += "button " + button.RawTitle + "|" + button.Target + "\n";
    for (const Link& link : screen.Links)
        out += "link " + link.Target + (link.Used ? " used" : "") + "\n";
    // An item is compared by its shown text and the number of its actions, not by the actions
    // themselves.
    for (const InventoryItem& item : screen.Inventory)
        out += "item " + item.Shown + " " + std::to_string(item.Actions.size()) + "\n";
    // Values go through FormatSubstituted, the form #...$ would print, so a number and a string
    // that print alike compare equal.
    for (const auto& [name, value] : screen.Variables)
        out += "var " + name + "=" + FormatSubstituted(value) + "\n";
    for (const std::string& label : screen.MissingLabels)
        out += "missing " + label + "\n";
    // The closing line names the location label and where a stopped run stopped, which both
    // readings must report alike.
    out += "at " + screen.LocationLabel + " stopped " + screen.StoppedAt + "\n";
    return out;
}

// Builds random quests from a seeded generator, so one seed reproduces both the quest and, through
// Below, every action RandomAction picks for it. With shaping on, some code lines are comment
// halves, labels inside code or continuations.
class QuestMaker {
public:
    // The seed feeds the generator; shaping only decides whether CodeLine may return one of its
    // shaping lines.
    explicit QuestMaker(unsigned seed, bool shaping) : random_(seed), shaping_(shaping) {}

    // Appends locations with their code and buttons. A button is three fields joined by "|", and
    // its condition and code lists repeat the empty choice so empty fields come up most often.
    void Fill(Quest& quest)
    {
        // 1 + Below(8) gives 1 to 8 locations, so a quest is never empty.
        const std::size_t locations = 1 + Below(8);
        for (std::size_t i = 0; i < locations; ++i) {
            std::string code;
            // Below(6) may return 0, which leaves a location with empty code.
            const std::size_t lines = Below(6);
            for (std::size_t line = 0; line < lines; ++line)
                code += (line > 0 ? "@@" : "") + CodeLine();
            quest.AppendLocation(Label(), code);
            const std::size_t buttons = Below(4);
            for (std::size_t b = 0; b < buttons; ++b)
                quest.AppendButton(Label(), Pick({"Go", "", "Take #a$", "x, y"}) + "|" +
                                                Pick({"", "", "a > 1", "has"}) + "|" +
                                                Pick({"", "", "pln pressed", " inv+ has & pln got", "a = a + 1"}));
        }
    }

    // Draws uniformly from 0 to bound - 1. A bound of 0 would wrap bound - 1 to the largest
    // size_t, so every caller passes at least 1. It is public because RandomAction shares the same
    // generator.
    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

private:
    std::string Pick(std::initializer_list<std::string> choices)
    {
        // Steps begin() forward by a draw below the list size; every call site passes a non-empty
        // list.
        return *(choices.begin() + static_cast<std::ptrdiff_t>(Below(choices.size())));
    }
    std::string Label()
    {
        // Labels repeat and differ only in case or surrounding spaces, so duplicate and folded
        // labels are exercised. The use_ and common names are ones the player gives a meaning in
        // other tests.
        return Pick({"start", "Room", "ROOM", " room ", "hall", "Hall", "use_has", "use_has_eat", "common", "end"});
    }
    std::string CodeLine()
    {
        // With shaping, about one line in eight is an unclosed comment opener, a comment closer, a
        // label inside code, a "_" continuation or an indented label.
        if (shaping_ && Below(8) == 0)
            return Pick({"pln a /* hidden", "*/ pln b", ":inner", "_ & pln glued", "  :Hall"});
        // Plain lines cover output, jumps, calls, buttons, arithmetic, conditions, inventory, the
        // three kinds of wait, links, substitutions, blank lines and leading whitespace.
        return Pick({"pln text",
                     "p x ",
                     "goto " + Label(),
                     "proc " + Label(),
                     "btn " + Label() + ", T",
                     "a = a + 1",
                     "if a > 2 then pln big else pln small",
                     "inv+ has",
                     "inv- has",
                     "pln a & pln b",
                     "end",
                     " ",
                     "",
                     "  pln indented",
                     "\xA0pln nbsp",
                     "anykey k",
                     "input v",
                     "pln [[link|" + Label() + "]]",
                     "if has then goto " + Label(),
                     "pause 5",
                     "pln #count_room$ #current_loc$",
                     "forget_procs"});
    }

    // The quest and the actions played on it are both drawn from this generator, so a failure is
    // reproduced by its seed alone.
    std::mt19937 random_;
    bool shaping_;
};

// Picks an action for the current screen. An any-key or input wait always gets its one answer.
// Otherwise a pause may elapse, a link, or the first item's first action, may be taken, and the
// rest fall to a button press.
Action RandomAction(const Screen& screen, QuestMaker& maker)
{
    Action action;
    switch (screen.State) {
    case Waiting::AnyKey:
        action.Type = Action::Kind::AnyKey;
        // A fixed key code, so the two sessions receive identical actions.
        action.KeyCode = 65;
        return action;
    case Waiting::Input:
        action.Type = Action::Kind::Input;
        action.Text = "typed";
        return action;
    default:
        break;
    }
    // Half the time the pause elapses; otherwise another action follows, which may cut the pause
    // short.
    if (screen.State == Waiting::Pause && maker.Below(2) == 0) {
        action.Type = Action::Kind::PauseElapsed;
        return action;
    }
    if (!screen.Links.empty() && maker.Below(3) == 0) {
        action.Type = Action::Kind::Link;
        action.Index = maker.Below(screen.Links.size());
        return action;
    }
    // Only the first item and its first action are ever tried, addressed by item name and action
    // label.
    if (!screen.Inventory.empty() && !screen.Inventory[0].Actions.empty() && maker.Below(4) == 0) {
        action.Type = Action::Kind::UseItem;
        action.Text = screen.Inventory[0].Name;
        action.Target = screen.Inventory[0].Actions[0].Label;
        return action;
    }
    // The index runs up to Buttons.size() inclusive, so one draw in n + 1 is past the last button,
    // and with no buttons it always is. The Kind stays at its default, the same button press that
    // Press builds in SessionTest. Both sessions must then agree on whether to refuse it.
    action.Index = maker.Below(screen.Buttons.size() + 1);
    return action;
}

// Plays the same quest read in place and read from its exported text, and requires equal dumps at
// the start and after each of 12 random actions. Actions are picked from the in-place session
// only; equal screens make them fit the other session too.
void PlayBoth(Quest& quest, QuestMaker& maker, unsigned seed)
{
    Session fromQuest(TestOptions());
    Session fromText(TestOptions());
    fromQuest.Start(Script::FromQuest(quest));
    fromText.Start(Script::FromText(QuestScript(quest)));
    // A failure prints the seed and the exported script, enough to rebuild the case.
    ASSERT_EQ(Dump(fromQuest.Current()), Dump(fromText.Current())) << "seed " << seed << "\n" << QuestScript(quest);
    for (int step = 0; step < 12; ++step) {
        const Action action = RandomAction(fromQuest.Current(), maker);
        // Both Do calls run before the assertion, so each session takes the action even when the
        // results then differ.
        const bool tookQuest = fromQuest.Do(action);
        const bool tookText = fromText.Do(action);
        ASSERT_EQ(tookQuest, tookText) << "seed " << seed << " step " << step;
        ASSERT_EQ(Dump(fromQuest.Current()), Dump(fromText.Current())) << "seed " << seed << " step " << step << "\n"
                                                                       << QuestScript(quest);
    }
}

TEST(FromQuestTest, PlaysAsItsExportedText)
{
    // A fresh maker per seed keeps each case independent of the ones before it.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        QuestMaker maker(seed, false);
        Quest quest;
        maker.Fill(quest);
        // Without shaping lines no node should count as shaping. EXPECT rather than ASSERT lets
        // the play comparison still run.
        EXPECT_EQ(quest.ShapingNodes(), 0u);
        PlayBoth(quest, maker, seed);
    }
}

// Comments, labels inside code and continuations are read through the exported text, each line still
// knowing its location.
TEST(FromQuestTest, ReshapedQuestsPlayAsTheirText)
{
    // Shaping lines appear at random here, so no count is checked; only the play must match.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        QuestMaker maker(seed, true);
        Quest quest;
        maker.Fill(quest);
        PlayBoth(quest, maker, seed);
    }
}

TEST(FromQuestTest, ReshapedLinesKeepTheirLocationRow)
{
    Quest quest;
    quest.AppendLocation("a", "pln a /* x");
    quest.AppendLocation("b", "pln b */ pln c@@_ & pln d");
    quest.AppendLocation("c", "goto b");
    // Node a counts for its unclosed comment and node b counts once, though it holds both a closer
    // and a continuation.
    EXPECT_EQ(quest.ShapingNodes(), 2u);
    const auto script = Script::FromQuest(quest);
    // The comment eats ":b": ":a", "pln a  pln c & pln d", "end" (of b), ":c", "goto b", "end".
    ASSERT_EQ(script->LineCount(), 6u);
    std::string buffer;
    EXPECT_EQ(script->Line(1, buffer), "pln a  pln c & pln d");
    EXPECT_EQ(script->LocationRowOf(1), std::optional<std::size_t>(0));
    EXPECT_EQ(script->LocationRowOf(2), std::optional<std::size_t>(1));
    EXPECT_EQ(script->Line(4, buffer), "goto b");
    EXPECT_EQ(script->LocationRowOf(4), std::optional<std::size_t>(2));
    // The comment swallowed ":b", so the label is no longer found.
    EXPECT_FALSE(script->FindLabel("b"));
}

// Walking the in-place script from First by Next must give exactly the exported text's lines, with
// none skipped, merged or reordered.
TEST(FromQuestTest, LinesAreTheExportsLines)
{
    Quest quest;
    // The label has spaces around it and the code has leading spaces, an empty line and
    // single-byte lines, which the in-place reading must split and keep as the export does.
    quest.AppendLocation(" Start ", "  pln a @@ @@\xA0@@\x01@@pln b");
    // The button comes before location x exists and still belongs to the document's line order.
    quest.AppendButton("x", "T|c|m");
    quest.AppendLocation("x", "");
    const auto fromQuest = Script::FromQuest(quest);
    const auto fromText = Script::FromText(QuestScript(quest));
    std::string buffer;
    std::vector<std::string> lines;
    for (std::size_t line = fromQuest->First(); line < fromQuest->LineCount(); line = fromQuest->Next(line))
        lines.emplace_back(fromQuest->Line(line, buffer));
    std::vector<std::string> expected;
    for (std::size_t line = 0; line < fromText->LineCount(); ++line)
        expected.emplace_back(fromText->Line(line, buffer));
    EXPECT_EQ(lines, expected);
    // " Start " is found as "START": label lookup ignores case and the surrounding spaces.
    EXPECT_EQ(fromQuest->FindLabel("START"), fromQuest->First());
    // LocationLabelOf maps a line back to its location's label.
    EXPECT_EQ(fromQuest->LocationLabelOf(*fromQuest->FindLabel("x")), "x");
}

// The count that decides whether a quest can be read in place follows every kind of change.
TEST(FromQuestTest, ShapingCountFollowsChanges)
{
    // Node a's comment and the button's multi-line code make the count 2.
    Quest quest;
    quest.AppendLocation("a", "pln /* x */");
    Node* plain = quest.AppendLocation("b", "pln b");
    quest.AppendButton("t", "T||pln a\nb");
    EXPECT_EQ(quest.ShapingNodes(), 2u);
    // Code that begins with spaces and then "_" is a continuation, so b now counts too: 3.
    quest.SetNode(plain, "b", "  _x");
    EXPECT_EQ(quest.ShapingNodes(), 3u);
    // Setting b's text to "b\r" leaves the count at 3.
    quest.SetText(plain, "b\r");
    EXPECT_EQ(quest.ShapingNodes(), 3u);
    // Taking b out lowers the count from 3 to 1, so two counted nodes leave with it; PutBack
    // brings both back.
    TakenNode taken = quest.TakeOut(plain);
    EXPECT_EQ(quest.ShapingNodes(), 1u);
    quest.PutBack(std::move(taken));
    EXPECT_EQ(quest.ShapingNodes(), 3u);
    Quest other;
    // A label inside code, after "@@", makes this quest count 1.
    other.AppendLocation("c", "x@@ :y");
    // Swap exchanges the counts along with the nodes.
    quest.Swap(other);
    EXPECT_EQ(quest.ShapingNodes(), 1u);
    EXPECT_EQ(other.ShapingNodes(), 3u);
    // ReplaceWith takes over other's count of 3 with its nodes.
    quest.ReplaceWith(std::move(other));
    EXPECT_EQ(quest.ShapingNodes(), 3u);
    quest.Clear();
    EXPECT_EQ(quest.ShapingNodes(), 0u);
}

// A rename everywhere changes many nodes in one go: the player must see the new label and code too.
TEST(FromQuestTest, ExchangedNodesAreCountedAndTheirLabelsSeen)
{
    Quest quest;
    Node* start = quest.AppendLocation("start", "goto old");
    Node* old = quest.AppendLocation("old", "pln here");
    const std::uint64_t revision = quest.LabelsRevision();
    // Start's code gains a continuation line and old is renamed new.
    std::vector<Quest::TNodeChange> changes{{start, "start", "goto new@@_x"}, {old, "new", "pln here"}};
    quest.ExchangeNodes(changes);
    // A rename moves LabelsRevision on.
    EXPECT_NE(quest.LabelsRevision(), revision);
    EXPECT_EQ(quest.ShapingNodes(), 1u);
    // The count returns to 0, so exchanging left the previous contents in changes. A second call
    // restores the old nodes and a third applies the rename again.
    quest.ExchangeNodes(changes);
    EXPECT_EQ(quest.ShapingNodes(), 0u);
    quest.ExchangeNodes(changes);
    const auto script = Script::FromQuest(quest);
    EXPECT_TRUE(script->FindLabel("new"));
    EXPECT_FALSE(script->FindLabel("old"));
}

} // namespace
} // namespace talewright::play::test
