// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayTestSupport.h"

#include "ExampleQuest.h"
#include "files/UrqExport.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

namespace talewright::play::test {
namespace {

// Kind stays at its default, so this is a button press by position.
Action Press(std::size_t index)
{
    Action action;
    action.Index = index;
    return action;
}

TEST(SessionTest, ReplayFollowsAnEditedScript)
{
    Session session(TestOptions());
    session.Start(Script::FromText(":s\nbtn a, To A\nend\n:a\npln old\nbtn b, To B\nend\n:b\npln at b\nend"));
    ASSERT_TRUE(session.Do(Press(0)));
    ASSERT_TRUE(session.Do(Press(0)));
    const ReplayStop stop =
        session.Replay(Script::FromText(":s\nbtn a, To A\nend\n:a\npln new\nbtn b, To B\nend\n:b\npln now b\nend"));
    EXPECT_EQ(stop.ActionsReplayed, 2u);
    EXPECT_FALSE(stop.Gone);
    // The replayed path shows the new text, and the log keeps both presses.
    EXPECT_EQ(SeenOf(session.Current()).Text, "now b\n");
    EXPECT_EQ(session.Log().size(), 2u);
}

// A button is found again by its title and target, else by its title, else by its target.
TEST(SessionTest, ReplayFindsAMovedOrRenamedButton)
{
    Session session(TestOptions());
    session.Start(Script::FromText("btn x, Go\nbtn y, Other\nend\n:x\npln x\nend\n:y\npln y\nend"));
    ASSERT_TRUE(session.Do(Press(0)));
    // The buttons swap places; the press recorded at index 0 finds "Go" by its title and target at
    // index 1.
    session.Replay(Script::FromText("btn y, Other\nbtn x, Go\nend\n:x\npln x\nend\n:y\npln y\nend"));
    EXPECT_EQ(SeenOf(session.Current()).Text, "x\n");
    // With the title changed, the button is found by its target x alone.
    session.Replay(Script::FromText("btn y, Other\nbtn x, Renamed\nend\n:x\npln x2\nend\n:y\npln y\nend"));
    EXPECT_EQ(SeenOf(session.Current()).Text, "x2\n");
}

TEST(SessionTest, ReplayStopsAtAChoiceThatIsGone)
{
    Session session(TestOptions());
    session.Start(Script::FromText("btn x, Go\nend\n:x\nbtn z, Again\nend\n:z\npln z\nend"));
    ASSERT_TRUE(session.Do(Press(0)));
    ASSERT_TRUE(session.Do(Press(0)));
    // x no longer offers "Again", so the replay stops after the first press.
    const ReplayStop stop = session.Replay(Script::FromText("btn x, Go\nend\n:x\npln no more\nend"));
    EXPECT_EQ(stop.ActionsReplayed, 1u);
    ASSERT_TRUE(stop.Gone);
    // Gone holds the title of the button that is missing, and the log is cut to the press that
    // still fits.
    EXPECT_EQ(stop.Gone->Text, "Again");
    EXPECT_EQ(session.Log().size(), 1u);
    EXPECT_EQ(SeenOf(session.Current()).Text, "no more\n");
}

// An edit that takes a choice away and is then undone brings the game back to where it was.
TEST(SessionTest, ChoicesCutByAReplayComeBackWithTheirChoice)
{
    const std::string before = "btn x, Go\nend\n:x\nbtn z, Again\nend\n:z\npln z\nbtn w, On\nend\n:w\npln at w\nend";
    Session session(TestOptions());
    session.Start(Script::FromText(before));
    // Three presses reach w.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(session.Do(Press(0)));
    // This replay cuts the choices after the first press.
    ASSERT_TRUE(session.Replay(Script::FromText("btn x, Go\nend\n:x\npln no more\nend")).Gone);
    // Replaying the original script brings all three presses back: the cut choices were kept
    // beside the shortened log.
    const ReplayStop stop = session.Replay(Script::FromText(before));
    EXPECT_FALSE(stop.Gone);
    EXPECT_EQ(stop.ActionsReplayed, 3u);
    EXPECT_EQ(session.Log().size(), 3u);
    EXPECT_EQ(SeenOf(session.Current()).Text, "at w\n");
}

// A choice of the player's own after a cut replay starts a new story: the cut choices are dropped.
TEST(SessionTest, ANewChoiceDropsTheChoicesCutByAReplay)
{
    const std::string before = "btn x, Go\nend\n:x\nbtn z, Again\nend\n:z\npln z\nend";
    Session session(TestOptions());
    session.Start(Script::FromText(before));
    ASSERT_TRUE(session.Do(Press(0)));
    ASSERT_TRUE(session.Do(Press(0)));
    // The replay cuts the second press; the new script offers "Else" in its place.
    ASSERT_TRUE(session.Replay(Script::FromText("btn x, Go\nend\n:x\nbtn y, Else\nend\n:y\npln y\nend")).Gone);
    // Pressing "Else" is a new choice, so the cut "Again" press is dropped.
    ASSERT_TRUE(session.Do(Press(0)));
    // Against the original script the first press still fits, but the new "Else" does not.
    const ReplayStop stop = session.Replay(Script::FromText(before));
    EXPECT_EQ(stop.ActionsReplayed, 1u);
    ASSERT_TRUE(stop.Gone);
    EXPECT_EQ(stop.Gone->Text, "Else");
}

TEST(SessionTest, ReplayKeepsTheRandomNumbers)
{
    const std::string script = "btn x, Go\nend\n:x\npln #rnd1000$\nend";
    Session session(TestOptions());
    session.Start(Script::FromText(script));
    ASSERT_TRUE(session.Do(Press(0)));
    const std::string first = SeenOf(session.Current()).Text;
    // The replay reuses the recorded game's random draws, so #rnd1000$ prints the same number.
    session.Replay(Script::FromText(script));
    EXPECT_EQ(SeenOf(session.Current()).Text, first);
}

TEST(SessionTest, BackTakesTheLastActionBack)
{
    Session session(TestOptions());
    session.Start(Script::FromText("pln start\nbtn x, Go\nend\n:x\npln x\nanykey\npln key\nend"));
    ASSERT_TRUE(session.Do(Press(0)));
    Action key;
    key.Type = Action::Kind::AnyKey;
    ASSERT_TRUE(session.Do(key));
    EXPECT_EQ(SeenOf(session.Current()).Text, "x\nkey\n");
    // Backing out of the key press returns to the wait for a key.
    ASSERT_TRUE(session.Back());
    EXPECT_EQ(session.Current().State, Waiting::AnyKey);
    // Backing out of the button press returns to the start.
    ASSERT_TRUE(session.Back());
    EXPECT_EQ(SeenOf(session.Current()).Text, "start\n");
    // With the log empty, Back refuses.
    EXPECT_FALSE(session.Back());
}

TEST(SessionTest, ActionsNotOfferedAreRefused)
{
    Session session(TestOptions());
    // While a key is awaited, neither a button press nor typed input is accepted, and nothing is
    // logged.
    session.Start(Script::FromText("anykey\nbtn x, Go\nend"));
    EXPECT_FALSE(session.Do(Press(0)));
    Action input;
    input.Type = Action::Kind::Input;
    input.Text = "x";
    EXPECT_FALSE(session.Do(input));
    EXPECT_TRUE(session.Log().empty());
}

TEST(SessionTest, InputRefusesAnEmptyLine)
{
    Session session(TestOptions());
    session.Start(Script::FromText("input v\npln [#v$]\nend"));
    Action input;
    input.Type = Action::Kind::Input;
    // An empty line is refused, but the spaces of a non-empty one are kept in v.
    EXPECT_FALSE(session.Do(input));
    input.Text = " a ";
    EXPECT_TRUE(session.Do(input));
    EXPECT_EQ(SeenOf(session.Current()).Text, "[ a ]\n");
}

// Ctrl+F5: a fresh game at the label; current_loc and previous_loc name it and its counter stays 0, as for
// the first label of a game started from the top.
TEST(SessionTest, StartLabelStartsThere)
{
    GameOptions options = TestOptions();
    // "Room" starts at ":room", so the start label is matched regardless of case.
    options.StartLabel = "Room";
    Session session(options);
    session.Start(Script::FromText(":s\npln s\nend\n:room\npln #current_loc$ #previous_loc$ #count_room$\nend"));
    EXPECT_EQ(SeenOf(session.Current()).Text, "room room 0\n");
    // Restart begins again at the start label, not at the top.
    session.Restart();
    EXPECT_EQ(SeenOf(session.Current()).Text, "room room 0\n");
}

TEST(SessionTest, LinksAndMenus)
{
    Session session(TestOptions());
    session.Start(
        Script::FromText("pln [[Open|door]] [[Pick|it_|a,b_c,d]]\nhide_it_d = 1\nend\n:door\npln opened\nend\n"
                         ":it_b_c\npln bc #last_btn_caption$\nend"));
    const Screen& screen = session.Current();
    ASSERT_EQ(screen.Links.size(), 2u);
    EXPECT_EQ(screen.Links[0].Target, "door");
    ASSERT_EQ(screen.Links[1].Menu.size(), 2u);
    EXPECT_EQ(screen.Links[1].Menu[1].Caption, "b c");
    Action entry;
    entry.Type = Action::Kind::MenuEntry;
    // Index picks the link and Index2 the entry, here it_b_c.
    entry.Index = 1;
    entry.Index2 = 1;
    ASSERT_TRUE(session.Do(entry));
    // last_btn_caption gives the link's text "Pick".
    EXPECT_EQ(SeenOf(session.Current()).Text, "bc Pick\n");
}

TEST(SessionTest, UsedLinkBecomesText)
{
    Session session(TestOptions());
    // A link whose target is code runs that code.
    session.Start(Script::FromText("pln [[say|pln hi]]\nend"));
    Action link;
    link.Type = Action::Kind::Link;
    ASSERT_TRUE(session.Do(link));
    EXPECT_EQ(SeenOf(session.Current()).Text, "say\nhi\n");
    EXPECT_TRUE(session.Current().Links[0].Used);
    for (const TextRun& run : session.Current().Text)
        EXPECT_EQ(run.Link, -1);
    // A used link can't be taken again.
    EXPECT_FALSE(session.Do(link));
}

TEST(SessionTest, ItemActionsRunAsCalls)
{
    Session session(TestOptions());
    session.Start(Script::FromText(
        ":start\ninv+ Key\npln here\nend\n:use_key\npln looked\nend\n:use_key_turn\npln turned #current_loc$\nend"
        "\n:use_inv_count\npln counted\nend"));
    const Screen& screen = session.Current();
    ASSERT_EQ(screen.Inventory.size(), 1u);
    ASSERT_EQ(screen.Inventory[0].Actions.size(), 2u);
    EXPECT_EQ(screen.Inventory[0].Actions[0].Name, "Examine");
    EXPECT_EQ(screen.Inventory[0].Actions[1].Name, "turn");
    ASSERT_EQ(screen.InventoryMenu.size(), 1u);
    Action use;
    use.Type = Action::Kind::UseItem;
    use.Text = "Key";
    use.Target = "use_key_turn";
    ASSERT_TRUE(session.Do(use));
    // The action runs as a call: its text is added to the screen, current_loc stays start and the
    // call's counter rises.
    EXPECT_EQ(SeenOf(session.Current()).Text, "here\nturned start\n");
    EXPECT_EQ(VariableText(session.Current(), "count_use_key_turn"), "1");
    EXPECT_EQ(session.Current().State, Waiting::Choice);
}

TEST(SessionTest, QuickSaveIsLoaded)
{
    Session session(TestOptions());
    // The quick save keeps a at 1 and the text as it was at that point.
    session.Start(Script::FromText("a=1\nsave\npln #a$\nbtn x, Go\nend\n:x\na=5\npln #a$\nend"));
    EXPECT_TRUE(session.Current().HasQuickSave);
    ASSERT_TRUE(session.Do(Press(0)));
    EXPECT_EQ(SeenOf(session.Current()).Text, "5\n");
    Action load;
    load.Type = Action::Kind::LoadGame;
    ASSERT_TRUE(session.Do(load));
    EXPECT_EQ(SeenOf(session.Current()).Text, "1\n"); // the text as it was at the save
}

TEST(SessionTest, SlicesRunALongRunInPieces)
{
    Session session(TestOptions());
    // The start runs at most 100 statements per slice; Continue runs each further slice.
    session.Start(Script::FromText("a=0\n:l\na=a+1\nif a<1000 then goto l\npln #a$\nend"), 100);
    int slices = 1;
    // Slices are capped at 1000 so a run that never finishes can't hang the test.
    while (session.Current().State == Waiting::Running && slices < 1000) {
        session.Continue(100);
        ++slices;
    }
    EXPECT_GT(slices, 10);
    EXPECT_EQ(SeenOf(session.Current()).Text, "1000\n");
}

TEST(SessionTest, PauseElapsesOrIsCutShort)
{
    Session session(TestOptions());
    // The pause follows a btn, so the state is Pause with "Go" already offered.
    session.Start(Script::FromText("pln a\nbtn x, Go\npause 250\npln b\nend\n:x\npln x\nend"));
    EXPECT_EQ(session.Current().State, Waiting::Pause);
    EXPECT_EQ(session.Current().PauseMilliseconds, 250);
    // Pressing "Go" during the pause goes to x, and "pln b" is never reached.
    Session other = Played("pln a\nbtn x, Go\npause 250\npln b\nend\n:x\npln x\nend", {"Go"});
    EXPECT_EQ(SeenOf(other.Current()).Text, "x\n");
    Action elapsed;
    elapsed.Type = Action::Kind::PauseElapsed;
    // The pause running out resumes the script after it.
    ASSERT_TRUE(session.Do(elapsed));
    EXPECT_EQ(SeenOf(session.Current()).Text, "a\nb\n");
    EXPECT_FALSE(session.Back()); // a pause running out is nothing the player did
}

// The decisions where our player departs from the reference on purpose.
TEST(DecisionsTest, EndOfTextIsEnd)
{
    // The script has no "end": running off its last line ends the location like an end, with its
    // button offered.
    const Session session = Played("pln last\nbtn x, Go");
    EXPECT_EQ(session.Current().State, Waiting::Choice);
    EXPECT_TRUE(session.Current().EndOfText);
    EXPECT_EQ(SeenOf(session.Current()).Buttons, std::vector<std::string>{"Go"});
}

TEST(DecisionsTest, StatementLimitNamesTheLocation)
{
    const Session loop = Played(":start\npln a\n:Spin\ngoto spin");
    EXPECT_EQ(loop.Current().State, Waiting::Stopped);
    // StoppedAt holds the label as it is written, "Spin", though the goto names "spin".
    EXPECT_EQ(loop.Current().StoppedAt, "Spin");
    // Endless recursion is stopped by the same limit and named by its label.
    const Session recursion = Played(":deep\nproc deep");
    EXPECT_EQ(recursion.Current().State, Waiting::Stopped);
    EXPECT_EQ(recursion.Current().StoppedAt, "deep");
}

// A game that grows its text without end is stopped like an endless loop, long before the editor's
// memory runs out.
TEST(DecisionsTest, RunawayTextStops)
{
    // Each round doubles a's length and prints it; the run must stop with the text under 200 MiB.
    const Session session = Played("a = \"xxxxxxxx\"\n:l\na = a + a\npln #a$\ngoto l");
    EXPECT_EQ(session.Current().State, Waiting::Stopped);
    std::size_t bytes = 0;
    for (const TextRun& run : session.Current().Text)
        bytes += run.Text.size();
    EXPECT_LT(bytes, std::size_t(200) << 20);
}

// Each save copies the game: a save in an endless loop pays for what it copies, so the limit stops it
// as soon as it would any other loop.
TEST(DecisionsTest, SavesInALoopStop)
{
    const Session session =
        Played("a = \"xxxxxxxxxxxxxxxx\"\n:g\na = a + a\nif a < \"y\" and count_g < 14 then goto g\n"
               ":p\npln #a$\nif count_p < 16 then goto p\n:l\nsave\ngoto l");
    EXPECT_EQ(session.Current().State, Waiting::Stopped);
    EXPECT_TRUE(session.Current().HasQuickSave);
}

TEST(DecisionsTest, SavesInDeepCallsStop)
{
    const Session session = Played(":p\nsave\nproc p");
    EXPECT_EQ(session.Current().State, Waiting::Stopped);
}

TEST(DecisionsTest, StrayParenthesisIsNoError)
{
    // A stray ")" neither stops the game nor hides the text before it; only the first three
    // characters are checked.
    const Session session = Played("a = 1)\npln ok #b)$\nend");
    EXPECT_EQ(session.Current().State, Waiting::Choice);
    EXPECT_EQ(SeenOf(session.Current()).Text.substr(0, 3), "ok ");
}

TEST(DecisionsTest, MarkupBecomesStyles)
{
    // Runs come in markup order: bold with the script's colour, italic, underline, strike, then
    // the font colour; the img adds no text.
    const Session session = Played(
        "style_textcolor = 255\npln <b>B</b><i>I</i><u>U</u><s>S</s><font color=\"#00ff00\">G</font><img src=x>\nend");
    const auto& runs = session.Current().Text;
    ASSERT_GE(runs.size(), 5u);
    EXPECT_TRUE(runs[0].Bold);
    EXPECT_EQ(runs[0].Color, 0xFF0000u);
    EXPECT_TRUE(runs[1].Italic);
    EXPECT_TRUE(runs[2].Underline);
    EXPECT_TRUE(runs[3].Strike);
    EXPECT_EQ(runs[4].Color, 0x00FF00u);
    EXPECT_EQ(SeenOf(session.Current()).Text, "BIUSG\n");
}

TEST(DecisionsTest, AnyKeyCodes)
{
    Session session(TestOptions());
    // anykey k stores each key code in k, read by the pln after it.
    session.Start(Script::FromText("anykey k\npln #k$\nanykey k\npln #k$\nend"));
    Action key;
    key.Type = Action::Kind::AnyKey;
    key.KeyCode = 13;
    ASSERT_TRUE(session.Do(key));
    key.KeyCode = 0; // a click
    ASSERT_TRUE(session.Do(key));
    EXPECT_EQ(SeenOf(session.Current()).Text, "13\n0\n");
}

TEST(DecisionsTest, TimeAndDateFromTheOptions)
{
    GameOptions options = TestOptions();
    // Time and date come from the options' functions; #date$ prints only the whole days of
    // 20000.5.
    options.SecondsSinceLocalMidnight = [] { return 3600.0; };
    options.DaysSince1970 = [] { return 20000.5; };
    Session session(options);
    session.Start(Script::FromText("pln #time$ #date$\nend"));
    EXPECT_EQ(SeenOf(session.Current()).Text, "3600 20000\n");
}

TEST(DecisionsTest, CharacterReferenceIsUnicode)
{
    // Each ##N$ reference adds one character to the text, ##0$ included.
    const Session session = Played("pln ##1046$##8212$##150$##0$\nend");
    EXPECT_EQ(SeenOf(session.Current()).Text, "\xD0\x96\xE2\x80\x94\xE2\x80\x93\xEF\xBF\xBD\n");
}

TEST(DecisionsTest, MissingLabelsAreNamed)
{
    Session session(TestOptions());
    // goto and proc to absent labels are listed at once, in order.
    session.Start(Script::FromText("goto nowhere\nproc gone\nbtn lost, Go\nend"));
    EXPECT_EQ(session.Current().MissingLabels, (std::vector<std::string>{"nowhere", "gone"}));
    ASSERT_TRUE(session.Do(Press(0)));
    // The button's missing target is named only when pressed, and the list then holds that label
    // alone.
    EXPECT_EQ(session.Current().MissingLabels, std::vector<std::string>{"lost"});
}

// The example quest played from the quest itself: its start, and both of its buttons.
TEST(ExampleQuestTest, PlaysThrough)
{
    Quest quest;
    MakeExampleQuest(quest);
    Session session(TestOptions());
    // The example quest is read in place, so the screen carries its location row.
    session.Start(Script::FromQuest(quest));
    EXPECT_EQ(SeenOf(session.Current()).Buttons, std::vector<std::string>{"T1"});
    EXPECT_EQ(session.Current().LocationRow, std::optional<std::size_t>(0));
    EXPECT_EQ(session.Current().LocationLabel, "L1");
    ASSERT_TRUE(session.Do(Press(0)));
    EXPECT_EQ(session.Current().State, Waiting::Choice);
    EXPECT_EQ(session.Current().LocationRow, std::optional<std::size_t>(1));
    // After the press the game is on row 1, with current_loc reported folded as "l2" and its visit
    // counted once.
    EXPECT_EQ(VariableText(session.Current(), "current_loc"), "l2");
    EXPECT_EQ(VariableText(session.Current(), "count_l2"), "1");
}

} // namespace
} // namespace talewright::play::test
