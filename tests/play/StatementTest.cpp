// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

namespace talewright::play::test {
namespace {

// Plays short scripts and checks the screen each one leaves, one case at a time. Each ScriptCase
// holds a script, the presses to make, and the expected text, buttons, waiting state, inventory
// items and chosen variables. GivesTheScreen hands the script and presses to Played, snapshots
// session.Current() through SeenOf, and compares every field of the snapshot with the case. The
// five instantiations group the cases by topic (source text, statements, output, flow, state) but
// all run this one test. CaseName turns each case's Name into the gtest parameter name, so names
// must be unique within an instantiation and use only letters, digits and underscores.
struct ScriptCase {
    // Becomes the gtest parameter name through CaseName, so a report reads like
    // SourceText/ScriptRules.GivesTheScreen/CommentJoinsTheLine. A duplicate or a name with a
    // space or punctuation makes gtest reject the instantiation.
    const char* Name;
    // Whole script source, line breaks included. Cases mix "\n", "\r" and "\r\n". An empty script
    // or one with no final end is valid, as EmptyScript and EndOfTextIsEnd show.
    std::string Script;
    // Inputs given to Played after the script starts, in order. Empty means the screen is the
    // first stop the script reaches. The cases pass button captions such as "Go", the word "key"
    // for anykey, and a ">"-prefixed entry for input; InputIsText passes ">5" and expects n to
    // read "5".
    std::vector<std::string> Presses;
    // Expected text on the current screen. The cases show that pln ends with "\n" and p does not.
    // Text before an "&" keeps its trailing blank, so "pln A & pln B" gives "A \nB\n".
    std::string Text;
    // Expected button captions in screen order; empty when none are shown. ButtonNoComma expects a
    // single button whose caption is the empty string.
    std::vector<std::string> Buttons;
    // Pairs of variable name and expected text, read back through VariableText. Defaults to empty,
    // so most cases check no variables.
    std::vector<std::pair<std::string, std::string>> Variables = {};
    // Defaults to Waiting::Choice, the state after a plain end. Cases that stop elsewhere set it
    // explicitly. For example, EndlessLoopStops expects Waiting::Stopped from ":l\ngoto l", which
    // would otherwise never reach a stop.
    Waiting State = Waiting::Choice;
    // Expected inventory entries as displayed. The cases show a count above one appended as "
    // (2)", underscores shown as spaces, and a display_use_ variable replacing the shown name.
    std::vector<std::string> Items = {};
};

// Name generator passed as the last argument of each INSTANTIATE_TEST_SUITE_P; gtest calls it once
// per case.
std::string CaseName(const testing::TestParamInfo<ScriptCase>& info)
{
    // Builds a std::string from the const char* field, so Name must never be null.
    return info.param.Name;
}

// Empty fixture whose only job is to fix the parameter type; every instantiation in this file
// attaches to it.
class ScriptRules : public testing::TestWithParam<ScriptCase> {};

// Plays the case and compares the snapshot. Failures use EXPECT_EQ rather than ASSERT_EQ, so one
// run reports every mismatching field of a case.
TEST_P(ScriptRules, GivesTheScreen)
{
    // Reference into gtest's stored parameter, valid for the whole test body.
    const ScriptCase& c = GetParam();
    // Played runs the script from its start, feeding Presses in order. All checks below read the
    // state the session reaches after the last press.
    const Session session = Played(c.Script, c.Presses);
    // SeenOf reduces the current state to the four compared fields: text, buttons, waiting state
    // and items.
    const Seen seen = SeenOf(session.Current());
    EXPECT_EQ(seen.Text, c.Text);
    EXPECT_EQ(seen.Buttons, c.Buttons);
    // Catches cases that show the right text but stop for the wrong reason, such as anykey versus
    // pause.
    EXPECT_EQ(seen.State, c.State);
    EXPECT_EQ(seen.Items, c.Items);
    // Checked against the same current state as the snapshot. Streaming the name labels which
    // variable failed, because one case can check several.
    for (const auto& [name, value] : c.Variables)
        EXPECT_EQ(VariableText(session.Current(), name), value) << name;
}

// The whole text before the statements: comments, blanks, line breaks, continuations, labels.
INSTANTIATE_TEST_SUITE_P(
    SourceText, ScriptRules,
    testing::Values(ScriptCase{"CommentJoinsTheLine", "pln a /* x */ b\nend", {}, "a  b\n", {}},
                    ScriptCase{"CommentOverLines", "pln c /*\nx\n*/ d\nend", {}, "c  d\n", {}},
                    ScriptCase{"EmptyCommentRunsOn", "pln a/**/b\npln x\npln c*/d\nend", {}, "ad\n", {}},
                    ScriptCase{"ThreeStarComment", "pln a/***/b\nend", {}, "ab\n", {}},
                    ScriptCase{"UnclosedCommentIsText", "pln a /* b\nend", {}, "a /* b\n", {}},
                    ScriptCase{"LeadingBlanksGone", "   \t pln a\n\xA0pln b\nend", {}, "a\nb\n", {}},
                    ScriptCase{"TrailingBlanksKept", "p Hello \np World\nend", {}, "Hello World", {}},
                    ScriptCase{"AnyLineBreak", "pln a\rpln b\r\n\r\npln c\n\nend", {}, "a\nb\nc\n", {}},
                    ScriptCase{"Continuation", "pln a\n_b\n_ c\nend", {}, "ab c\n", {}},
                    ScriptCase{"DoubleUnderscoreIsALine", "__x = 1\npln #__x$\nend", {}, "1\n", {}},
                    ScriptCase{"ContinuedThen", "if 1 then\n_ pln x\nend", {}, "x\n", {}},
                    ScriptCase{"SemicolonIsText", "pln a ; b\nend", {}, "a ; b\n", {}},
                    ScriptCase{"FirstLabelWins", "goto x\n:X \npln first\nend\n:x\npln second\nend", {}, "first\n", {}},
                    ScriptCase{"StartsAtLineZero", "pln before\n:start\npln in\nend", {}, "before\nin\n", {}},
                    ScriptCase{"FallsThroughLabels", ":a\npln a\n:b\npln b\nend", {}, "a\nb\n", {}},
                    ScriptCase{"CountStartIsZero", ":start\npln #count_start$ #current_loc$\nend", {}, "0 start\n", {}},
                    ScriptCase{"LabelWithAmpersandRuns", ":x & pln hi\nend", {}, "hi\n", {}}),
    CaseName);

// Recognition, "&" chains and if.
INSTANTIATE_TEST_SUITE_P(
    Statements, ScriptRules,
    testing::Values(
        ScriptCase{"KeywordsInAnyCase", "PLN a\nPln b\nEND", {}, "a\nb\n", {}},
        ScriptCase{"KeywordBeforeAssignment", "p = 5\nend = 1\npln no", {}, "= 5", {}},
        ScriptCase{"AssignmentWithoutSpace", "end=1\npln #end$\nend", {}, "1\n", {}},
        ScriptCase{"UnknownWordIgnored", "Hello world\npln ok\nend", {}, "ok\n", {}},
        ScriptCase{"NoKeywordWithoutSpace", "pln: x\ninv+apple\npln ok\nend", {}, "ok\n", {}},
        ScriptCase{"ChainKeepsTrailingBlank", "pln A & pln B\nend", {}, "A \nB\n", {}},
        ScriptCase{"ChainSubstitutesLate", "a=1 & pln #a$ & a=2 & pln #a$\nend", {}, "1 \n2\n", {}},
        ScriptCase{"DoubleAmpersand", "pln a && pln b\nend", {}, "a \nb\n", {}},
        ScriptCase{"AmpersandInString", "a = \"x & y\"\npln #a$\nend", {}, "0\n", {}},
        ScriptCase{"LinkProtectsAmpersand", "pln [[go & see|s]] & pln b\nend\n:s\nend", {}, "go & see \nb\n", {}},
        ScriptCase{"GotoDropsRest", "goto t & pln never\n:t\npln t\nend", {}, "t\n", {}},
        ScriptCase{"ProcKeepsRest", "proc p & pln after\nend\n:p\npln in\nend", {}, "in\nafter\n", {}},
        ScriptCase{"EndDropsRest", "proc p\npln back\nend\n:p\nend & pln lost", {}, "back\n", {}},
        ScriptCase{"IfThenElseChains", "a=2\nif a=1 then pln A & pln B else pln C & pln D\nend", {}, "C \nD\n", {}},
        ScriptCase{"IfThenChain", "a=1\nif a=1 then pln A & pln B else pln C & pln D\nend", {}, "A \nB\n", {}},
        ScriptCase{"NothingAfterIfIsUnconditional", "if 0 then pln X & pln Y\npln Z\nend", {}, "Z\n", {}},
        ScriptCase{"NestedElseBelongsInside", "a=1\nb=0\nif a=1 then if b=1 then pln X else pln Y\nend", {}, "Y\n", {}},
        ScriptCase{"ElseIfChain", "a=0\nb=1\nif a=1 then pln P else if b=1 then pln Q else pln R\nend", {}, "Q\n", {}},
        ScriptCase{"IfAfterChain", "a=1 & if a=1 then pln x\nend", {}, "x\n", {}},
        ScriptCase{"IfNeedsSpace", "if(a=1) then pln x\npln ok\nend", {}, "ok\n", {}},
        ScriptCase{"CapitalThenIsNoThen", "if 1 THEN pln x\npln ok\nend", {}, "ok\n", {}},
        ScriptCase{"IfWithoutThenRunsElse", "if 1 else pln e\nend", {}, "e\n", {}},
        ScriptCase{"NegativeIsFalse", "if -1 then pln t else pln f\nend", {}, "f\n", {}},
        ScriptCase{"NumericStringIsTrue", "if \"5\" then pln t else pln f\nend", {}, "t\n", {}},
        ScriptCase{"ElseInsideText", "a=0\nif a=1 then pln what else here\npln ok\nend", {}, "ok\n", {}},
        ScriptCase{"IfInsideText",
                   "a=1\nif a=1 then pln what if we go else pln no\nend",
                   {},
                   "what if we go else pln no\n",
                   {}},
        ScriptCase{"AndInCondition", "a=1\nb=1\nif a=1 && b=1 then pln y\nend", {}, "y\n", {}},
        ScriptCase{"DrawnOnlyAtStops", "pln a & cls & pln b & end", {}, "b \n", {}}),
    CaseName);

// Substitution and the printing statements.
INSTANTIATE_TEST_SUITE_P(
    Output, ScriptRules,
    testing::Values(ScriptCase{"PrintJoins", "p Hello\np World\nend", {}, "HelloWorld", {}},
                    ScriptCase{"EmptyPlnIsBlankLine", "pln a\npln\npln b\nend", {}, "a\n\nb\n", {}},
                    ScriptCase{"Fractions", "pln #7/2$ #1/3$ #1/0$\nend", {}, "3.50 0.33 Infinity\n", {}},
                    ScriptCase{"LineBreakAndSpace", "pln a#/$b#$c\nend", {}, "a\nb c\n", {}},
                    ScriptCase{"CharacterReference", "pln ##169$ ##38$\nend", {}, "\xC2\xA9 &\n", {}},
                    ScriptCase{"NestedSubstitution", "i=2\nitem2=\"sword\"\npln #item#i$$\nend", {}, "sword\n", {}},
                    ScriptCase{"KeywordSubstituted", "n=2\ngoto room#n$\n:room2\npln two\nend", {}, "two\n", {}},
                    ScriptCase{"HashWithoutDollar", "pln 100% #a\nend", {}, "100% #a\n", {}},
                    ScriptCase{"Bold", "pln <b>x</b><br>y\nend", {}, "x\ny\n", {}},
                    ScriptCase{"ReferencesAreNotTags", "pln ##60$a##62$ x\nend", {}, "<a> x\n", {}},
                    ScriptCase{"ImageEndsItsLine", "image pic.png\npln after\nend", {}, "\nafter\n", {}},
                    ScriptCase{"MusicSilent", "music a.mp3\nplay b.wav\npln x\nend", {}, "x\n", {}},
                    ScriptCase{"InputIsText", "input n\npln #n+1$ #n*1+1$\nend", {">5"}, "51 6\n", {}, {{"n", "5"}}}),
    CaseName);

// Buttons, links, goto, proc, end and the screen.
INSTANTIATE_TEST_SUITE_P(
    Flow, ScriptRules,
    testing::Values(
        ScriptCase{"ButtonCommaForm", "btn x, Hello, world\nend\n:x\nend", {}, "", {"Hello, world"}},
        ScriptCase{"ButtonTitleRest", "btn x, Go & pln hi\nend\n:x\nend", {}, "hi\n", {"Go "}},
        ScriptCase{"ButtonNoComma", "btn x\nend\n:x\nend", {}, "", {""}},
        ScriptCase{"ButtonTargetFrozen",
                   "n=1\nbtn r#n$, Go\nn=2\nend\n:r1\npln one\nend\n:r2\npln two\nend",
                   {"Go"},
                   "one\n",
                   {}},
        ScriptCase{"LabelPressClears", "pln old\nbtn x, Go\nbtn y, Stay\nend\n:x\npln new\nend", {"Go"}, "new\n", {}},
        ScriptCase{"CommandPressKeeps", "pln old\nbtn pln new, Go\nbtn y, Stay\nend", {"Go"}, "old\nnew\n", {"Stay"}},
        ScriptCase{"MissingTargetOnlyRemoves", "pln old\nbtn nowhere, Go\nbtn y, Stay\nend", {"Go"}, "old\n", {"Stay"}},
        ScriptCase{"CommandGotoRuns", "btn goto x, Go\nend\n:x\npln x\nend", {"Go"}, "x\n", {}},
        ScriptCase{"CommandIfEndsAfter", "btn if 1 then pln t, Go\nend\n:after\npln wrong\nend", {"Go"}, "t\n", {}},
        ScriptCase{"CommonRunsFirst",
                   "btn x, Go\nend\n:common\npln c #last_btn_caption$\nend\n:x\npln x\nend",
                   {"Go"},
                   "c Go\nx\n",
                   {},
                   {{"count_common", "1"}, {"count_x", "1"}}},
        ScriptCase{"CommonNumbered",
                   "common=2\nbtn x, Go\nend\n:common_2\npln c2\nend\n:x\npln x\nend",
                   {"Go"},
                   "c2\nx\n",
                   {}},
        ScriptCase{"GotoMissingGoesOn", "goto nowhere\npln on\nend", {}, "on\n", {}},
        ScriptCase{"GotoKeepsCase",
                   ":start\ngoto Kitchen\n:kitchen\npln #current_loc$ #previous_loc$ #count_kitchen$\nend",
                   {},
                   "Kitchen start 1\n",
                   {}},
        ScriptCase{"ProcNests",
                   "proc p1\npln top\nend\n:p1\nproc p2\npln p1\nend\n:p2\ngoto p3\n:p3\npln p3\nend",
                   {},
                   "p3\np1\ntop\n",
                   {}},
        ScriptCase{"ProcLeavesLocation", ":start\nproc p\npln #current_loc$\nend\n:p\nend", {}, "start\n", {}},
        ScriptCase{"ForgetProcs", "proc p\npln back\nend\n:p\nforget_procs\nend", {}, "", {}},
        ScriptCase{"Clst", "pln a\nbtn x, B\nclst\nend", {}, "", {"B"}},
        ScriptCase{"Clsb", "pln a\nbtn x, B\nclsb\nend", {}, "a\n", {}},
        ScriptCase{"AnyKeyKeepsRest", "pln a & anykey k & pln #k$\nend", {"key"}, "a \n65\n", {}},
        ScriptCase{"AnyKeyHidesButtons", "btn x, B\nanykey\nend", {}, "", {}, {}, Waiting::AnyKey},
        ScriptCase{"PauseShowsButtons", "btn x, B\npause 100\nend", {}, "", {"B"}, {}, Waiting::Pause},
        ScriptCase{"Quit", "pln bye\nbtn x, B\nquit", {}, "bye\n", {}, {}, Waiting::Quit},
        ScriptCase{"EndOfTextIsEnd", "pln a", {}, "a\n", {}}, ScriptCase{"EmptyScript", "", {}, "", {}},
        ScriptCase{"EndlessLoopStops", ":l\ngoto l", {}, "", {}, {}, Waiting::Stopped},
        ScriptCase{"EndlessSubstitutionStops", "input a\npln #a$\nend", {">#a$"}, "", {}, {}, Waiting::Stopped}),
    CaseName);

// Variables and the inventory.
INSTANTIATE_TEST_SUITE_P(
    State, ScriptRules,
    testing::Values(
        ScriptCase{"UnsetIsZero", "pln #x$\nend", {}, "0\n", {}},
        ScriptCase{"NamesFold", "My Var = 5\npln #my var$\nend", {}, "5\n", {}},
        ScriptCase{"UnquotedWordIsZero", "a = hello\npln #a$\nend", {}, "0\n", {}},
        ScriptCase{"Instr", "instr z = 5 \npln #z+1$\nend", {}, "51\n", {}},
        ScriptCase{"InstrNoEquals", "instr z\npln [#z$]\nend", {}, "[]\n", {}},
        ScriptCase{"Perkill",
                   "a=1\ninv+ Apple\nperkill\npln #a$ #apple$\nend",
                   {},
                   "0 1\n",
                   {},
                   {},
                   Waiting::Choice,
                   {"Apple"}},
        ScriptCase{"InvPlus",
                   "inv+ 2, \xE7\xEE\xEB\xEE\xF2\xEE\ninv+ \xEC\xE5\xF7\nend",
                   {},
                   "",
                   {},
                   {},
                   Waiting::Choice,
                   {"\xD0\xB7\xD0\xBE\xD0\xBB\xD0\xBE\xD1\x82\xD0\xBE (2)", "\xD0\xBC\xD0\xB5\xD1\x87"}},
        ScriptCase{"InvNeverNegative", "inv+ 2, a\ninv- 5, a\npln #a$\nend", {}, "0\n", {}},
        ScriptCase{
            "InvTruncates", "inv+ 2.9, a\npln #a$ #inv_a$\nend", {}, "2 2\n", {}, {}, Waiting::Choice, {"a (2)"}},
        ScriptCase{"InvWithoutComma", "inv+ 5 apple\nend", {}, "", {}, {}, Waiting::Choice, {"5 apple"}},
        ScriptCase{"InvCaseSensitive",
                   "inv+ Apple\ninv+ 2, apple\nend",
                   {},
                   "",
                   {},
                   {{"apple", "2"}},
                   Waiting::Choice,
                   {"Apple", "apple (2)"}},
        ScriptCase{"InvKill", "inv+ a\ninv+ b\ninvkill a\nend", {}, "", {}, {{"a", "0"}}, Waiting::Choice, {"b"}},
        ScriptCase{"InvKillAll", "inv+ a\ninv+ b\ninvkill\nend", {}, "", {}, {}, Waiting::Choice, {}},
        ScriptCase{"InvAssign", "inv_sword = 3\nend", {}, "", {}, {}, Waiting::Choice, {"sword (3)"}},
        ScriptCase{"InvUnderscoreShown", "inv+ old_key\nend", {}, "", {}, {}, Waiting::Choice, {"old key"}},
        ScriptCase{"InvDisplayName", "inv+ k\ndisplay_use_k = \"Key\"\nend", {}, "", {}, {}, Waiting::Choice, {"Key"}},
        ScriptCase{"InventoryTest",
                   "inv+ 2, \xFF\xE1\xEB\xEE\xEA\xEE\nif 2 \xFF\xE1\xEB\xEE\xEA\xEE then pln yes\nend",
                   {},
                   "yes\n",
                   {},
                   {},
                   Waiting::Choice,
                   {"\xD1\x8F\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE (2)"}},
        ScriptCase{"Tokens", "tokens \"Hello, big world!\"\npln #tokens_num$ #token3$\nend", {}, "5 big\n", {}},
        ScriptCase{"CommentsOutsideUrqw",
                   "pln a ; b\nurq_mode = \"ripurq\"\npln c ; d\n:x\npln #x$\nif x < 2 then goto x\nend",
                   {},
                   "a ; b\nc \n0\n1\n2\n",
                   {}},
        ScriptCase{"DosurqGotoKeepsLocation",
                   ":start\nurq_mode = \"dosurq\"\ngoto room\n:room\npln #current_loc$ #count_room$\nend",
                   {},
                   "start 1\n",
                   {}},
        ScriptCase{"UrqModeChecked", "urq_mode = \"x\"\npln #urq_mode$\nend", {}, "urqw\n", {}},
        ScriptCase{"RndInRange", "r = rnd6\nif r >= 1 and r <= 6 then pln ok\nend", {}, "ok\n", {}}),
    CaseName);

} // namespace
} // namespace talewright::play::test
