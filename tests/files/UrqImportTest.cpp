// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UrqImport.h"

#include "files/ProjectFile.h"
#include "files/SamePlay.h"
#include "files/UrqExport.h"
#include "model/Quest.h"
#include "play/Player.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace talewright {
namespace {

using namespace std::string_literals;

using test::ComparePlay;
using test::PlayDifference;

// The label given to statements that come before any label; copied into a std::string so that
// cases can build labels and rows from it with "+".
const std::string kStart(kMadeUpLabel);

// The script and the export of its import, played side by side over several walks through the
// buttons; also the quest read in place, as the editor's player reads it.
void ExpectSamePlay(const std::string& script, const Quest& quest, std::size_t walks = 4)
{
    // Each seed drives one walk and is passed to both comparisons, so the export and the in-place
    // quest are checked on the same seed.
    for (std::uint64_t seed = 1; seed <= walks; ++seed) {
        // Compares the script with the script written back from the imported quest.
        const PlayDifference exported =
            ComparePlay(play::Script::FromText(script), play::Script::FromText(QuestScript(quest)), 10, seed);
        // An empty Where means the two played alike; otherwise the script and both transcripts are
        // printed, split by "--".
        EXPECT_EQ(exported.Where, "") << "export of\n" << script << "\n" << exported.Left << "--\n" << exported.Right;
        // Compares the script with the quest played directly, with no export step in between.
        const PlayDifference inPlace =
            ComparePlay(play::Script::FromText(script), play::Script::FromQuest(quest), 10, seed);
        EXPECT_EQ(inPlace.Where, "") << "in place\n" << script << "\n" << inPlace.Left << "--\n" << inPlace.Right;
    }
}

struct TreeCase {
    const char* name;
    std::string script;
    // For example "0|a|pln A\r\n1|b| B||\r\n": every row ends in CRLF, whatever breaks the script
    // used.
    std::string tree; // the project file of the quest it must give
};

class ImportTreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(ImportTreeTest, GivesTheTreeAndPlaysTheSame)
{
    const TreeCase& c = GetParam();
    const ImportResult result = ImportScript(c.script);
    // The message is built only when the assertion fails, and then reports the refusal's kind as a
    // number and the line it names.
    ASSERT_TRUE(result.Imported) << static_cast<int>(result.Refused->Why) << " at " << result.Refused->Line;
    // Rows read "0|label|code" for a location, with its code lines joined by "@@", and
    // "1|target|title|condition|commands" for a button; for example "if k > 0 then btn b,Open&inv-
    // k" becomes "1|b|Open|k > 0|inv- k", and " C" keeps its leading blank as the title.
    EXPECT_EQ(ProjectText(*result.Imported), c.tree);
    // The tree alone is not enough: the quest must also play like the script, both exported and
    // read in place.
    ExpectSamePlay(c.script, *result.Imported);
}

// The cases cover CRLF, LF and lone CR breaks; a closing end dropped after a location's last
// button; code falling through into the next label; duplicate labels, where a later one differing
// in case or blanks still gets its own row; statements before the first label going under kStart;
// a button followed by more code staying code; labels glued to a continuation or touched by a
// comment staying code; goto, quit and end ending a location; and continuations with nothing
// before them being left out.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ImportTreeTest,
    testing::Values(
        TreeCase{"LocationsButtonsAndTheirEnd",
                 ":start\r\npln Hello\r\nbtn room, Go\r\nbtn hall,Hall\r\nend\r\n\r\n:room\r\npln Room\r\ninv+ key\r\n"
                 "btn start, Back\r\nend\r\n:hall\r\npln Hall\r\nend\r\n",
                 "0|start|pln Hello\r\n1|room| Go||\r\n1|hall|Hall||\r\n0|room|pln Room@@inv+ key\r\n1|start| Back||\r\n"
                 "0|hall|pln Hall\r\n"},
        TreeCase{"LineFeedsAndNoLastBreak", ":a\npln A\nbtn b, B\nend\n:b\npln B", "0|a|pln A\r\n1|b| B||\r\n0|b|pln B\r\n"},
        TreeCase{"LoneCarriageReturns", ":a\rpln A\rbtn b,B\rend\r:b\rend", "0|a|pln A\r\n1|b|B||\r\n0|b|\r\n"},
        TreeCase{"FallsIntoTheNextLabel", ":a\npln A\n:b\npln B\nbtn a,again\nend\n:c\npln C\nbtn a,A\nend\n",
                 "0|a|pln A@@:b@@pln B\r\n1|a|again||\r\n0|c|pln C\r\n1|a|A||\r\n"},
        TreeCase{"SeveralLabelsForOnePlace", ":a\n:b\npln here\nend\n", "0|a|:b@@pln here\r\n"},
        TreeCase{"DuplicateLabelsFirstWins",
                 ":s\nbtn room,Go\nend\n:room\npln first\nbtn s,Back\nend\n:ROOM \npln second\nend\n",
                 "0|s|\r\n1|room|Go||\r\n0|room|pln first\r\n1|s|Back||\r\n0|ROOM |pln second\r\n"},
        TreeCase{"StatementsBeforeTheFirstLabel", "pln before\ninv+ lamp\nend\n:a\npln A\nend\n",
                 "0|" + kStart + "|pln before@@inv+ lamp\r\n0|a|pln A\r\n"},
        TreeCase{"StatementsRunningIntoTheFirstLabel", "pln before\n:a\npln A\nbtn a,Again\nend\n",
                 "0|" + kStart + "|pln before@@:a@@pln A\r\n1|a|Again||\r\n"},
        TreeCase{"CommentsBeforeTheFirstLabelGoToIt", "/* a quest\nby me */\n\n:a\npln A\nend\n",
                 "0|a|/* a quest@@by me */@@pln A\r\n"},
        TreeCase{"ButtonWithConditionAndCommands",
                 ":a\ninv+ k\nif k > 0 then btn b,Open&inv- k\nbtn c, C & pln pressed\nend\n:b\npln B\nend\n:c\nend\n",
                 "0|a|inv+ k\r\n1|b|Open|k > 0|inv- k\r\n1|c| C || pln pressed\r\n0|b|pln B\r\n0|c|\r\n"},
        TreeCase{"ButtonNotAtTheEndStaysCode", ":a\nbtn b, B\npln after\nend\n:b\nend\n",
                 "0|a|btn b, B@@pln after\r\n0|b|\r\n"},
        TreeCase{"CommentsAndContinuationsByteForByte",
                 ":a\n  pln one /* not\nshown */ two\npln long\n_ line\n_and more\n/*:hidden*/\nbtn b,B\nend\n:b\nend\n",
                 "0|a|  pln one /* not@@shown */ two@@pln long@@_ line@@_and more@@/*:hidden*/\r\n1|b|B||\r\n0|b|\r\n"},
        TreeCase{"LabelGluedToAContinuation", ":ab\npln AB\nend\n:a\n_b\npln glued\nend\n",
                 "0|ab|pln AB@@end@@:a@@_b@@pln glued\r\n"},
        TreeCase{"LabelTouchedByAComment", ":a\nbtn b,B\nend\n:b /* the hall */\npln B\nend\n",
                 "0|a|btn b,B@@end@@:b /* the hall */@@pln B\r\n"},
        TreeCase{"GotoEndsALocation", ":a\npln A\ngoto b\n:b\npln B\ngoto nowhere\n:c\npln C\nend\n",
                 "0|a|pln A@@goto b\r\n0|b|pln B@@goto nowhere@@:c@@pln C\r\n"},
        TreeCase{"GotoToALaterLabelEndsALocation", ":a\ngoto c\n:b\npln B\nend\n:c\npln C\nend\n",
                 "0|a|goto c\r\n0|b|pln B\r\n0|c|pln C\r\n"},
        TreeCase{"GotoToAMissingLabelTakesTheButtonsAlong", ":a\ngoto x\n:b\ngoto y\n:c\npln C\nbtn a,A\nend\n",
                 "0|a|goto x@@:b@@goto y@@:c@@pln C\r\n1|a|A||\r\n"},
        TreeCase{"GotoWithATabIsNoJump", ":a\ngoto\tb\n:b\npln B\nend\n", "0|a|goto\tb@@:b@@pln B\r\n"},
        TreeCase{"GotoAndMoreEndsALocation", ":a\ngoto b&pln x\n:b\npln B\nend\n",
                 "0|a|goto b&pln x\r\n0|b|pln B\r\n"},
        TreeCase{"LabelBeforeACommentOverALineBreak", ":a\n/* note\n*/pln A\nend\n", "0|a|/* note@@*/pln A\r\n"},
        TreeCase{"CommentsBeforeALabelWithAnUnclosedComment", "/* intro */\n:b/*x\npln B\n",
                 "0|" + kStart + "|/* intro */@@:b/*x@@pln B\r\n"},
        TreeCase{"QuitAndEndWithMoreEndALocation", ":a\npln A\nbtn b,B\nend & pln never\n:b\nquit\n:c\nend\n",
                 "0|a|pln A@@btn b,B@@end & pln never\r\n0|b|quit\r\n0|c|\r\n"},
        TreeCase{"ControlCharactersAtTheEnd", ":a\npln A\nend\n\x1A", "0|a|pln A\r\n"},
        TreeCase{"LabelWithAmpersandAndBlanks", "  :a & pln fell\npln A\nbtn  b ,x\nend\n: b \nend\n",
                 "0|a & pln fell|pln A\r\n1| b |x||\r\n0| b |\r\n"},
        TreeCase{"ProcAndCommonAndItems",
                 ":s\nproc p\npln back\nbtn s,Again\nend\n:p\npln in p\ninv+ 2, apple\nend\n:common\npln "
                 "common\nend\n:use_apple\ninv- apple\nend\n",
                 "0|s|proc p@@pln back\r\n1|s|Again||\r\n0|p|pln in p@@inv+ 2, apple\r\n0|common|pln common\r\n"
                 "0|use_apple|inv- apple\r\n"},
        TreeCase{"ContinuationsWithNothingBefore", "_lost\n_too\n:a\npln A\nend\n", "0|a|pln A\r\n"},
        TreeCase{"OnlyAComment", "/* nothing here */", "0|" + kStart + "|/* nothing here */\r\n"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST(ImportSummaryTest, CountsAndSaysWhyLabelsStayInCode)
{
    const ImportResult result =
        ImportScript("pln pre\nend\n:a\npln A\n:b\nbtn a,A\nend\n:c /* x */\n:d\n_e\nend\n\n\n");
    ASSERT_TRUE(result.Imported);
    const ImportSummary& summary = result.Summary;
    // The made-up start location holding "pln pre", and "a", which keeps everything down to "_e"
    // because no label after it can start a location.
    EXPECT_EQ(summary.Locations, 2u);
    EXPECT_EQ(summary.Buttons, 0u); // "btn a,A" has code after it
    EXPECT_EQ(summary.CodeLines, 8u); // pln pre; pln A, :b, btn a,A, end, :c /* x */, :d, _e
    // No label in this script clashes, so the plain kStart is used.
    EXPECT_EQ(summary.MadeUpLabel, kStart);
    ASSERT_EQ(summary.LabelsInCode.size(), 3u);
    EXPECT_EQ(summary.LabelsInCode[0].Line, 5u);
    EXPECT_EQ(summary.LabelsInCode[0].Label, "b");
    // ":b" is reached by falling through from "pln A", so it cannot start a location.
    EXPECT_EQ(summary.LabelsInCode[0].Why, KeptLabel::Reason::FallsInto);
    EXPECT_EQ(summary.LabelsInCode[1].Line, 8u);
    EXPECT_EQ(summary.LabelsInCode[1].Why, KeptLabel::Reason::Comment);
    EXPECT_EQ(summary.LabelsInCode[2].Line, 9u);
    // ":d" is followed by the continuation "_e", which would join onto it.
    EXPECT_EQ(summary.LabelsInCode[2].Why, KeptLabel::Reason::Continued);
    EXPECT_EQ(summary.LinesLeftOut, 4u); // the two closing ends, and two blank lines
}

// Lines that look like buttons but that Export would write back otherwise, or a player reads otherwise.
class ImportNoButtonTest : public testing::TestWithParam<const char*> {};

TEST_P(ImportNoButtonTest, StaysCode)
{
    const std::string line = GetParam();
    // The line sits alone in location a, between its label and a closing end, with an empty
    // location b after it as a target.
    const std::string script = ":a\n" + line + "\nend\n:b\nend\n";
    const ImportResult result = ImportScript(script);
    ASSERT_TRUE(result.Imported);
    // The line stays as a's only code and no button row appears; the closing end is left out as
    // usual.
    EXPECT_EQ(ProjectText(*result.Imported), "0|a|" + line + "\r\n0|b|\r\n");
    ExpectSamePlay(script, *result.Imported);
}

// Each line departs from the plain "btn target,title" form in one detail: no title, capitals, an
// else branch, a trailing "&", "If", a doubled blank, "&" before the comma, a nested if, or a tab
// after btn.
INSTANTIATE_TEST_SUITE_P(Lines, ImportNoButtonTest,
                         testing::Values("btn b", "BTN b, Up", "if x then btn b, T else pln no", "btn b, T&",
                                         "If 1 then btn b,I", "if  1 then btn b,I", "btn b&pln x, T",
                                         "if 1 then if 2 then btn b,T", "btn\tb, T"));

struct MadeUpCase {
    const char* name;
    std::string script;
    std::string label;
};

class MadeUpLabelTest : public testing::TestWithParam<MadeUpCase> {};

// Neither a label of the script nor a target that names one, though that label be missing: a jump there
// would no longer fall through.
TEST_P(MadeUpLabelTest, NeverTakesALabelTheScriptHasOrNames)
{
    const MadeUpCase& c = GetParam();
    // Every script starts with statements before a label, so a made-up label is always needed.
    const ImportResult result = ImportScript(c.script);
    ASSERT_TRUE(result.Imported);
    EXPECT_EQ(result.Summary.MadeUpLabel, c.label);
    // The made-up label becomes the text of the first top-level row.
    EXPECT_EQ(result.Imported->TopLevel(0)->Text(), c.label);
    ExpectSamePlay(c.script, *result.Imported);
}

// Suffixes count up from " 2" past each taken name: a goto naming kStart makes it kStart + " 2"; a
// label of kStart + " 2" leaves kStart itself free; buttons to both kStart and kStart + " 2" give
// kStart + " 3".
INSTANTIATE_TEST_SUITE_P(
    Scripts, MadeUpLabelTest,
    testing::Values(MadeUpCase{"ALabelInCapitals", "pln pre\nend\n:\xCD\xC0\xD7\xC0\xCB\xCE \xD4\xC0\xC9\xCB\xC0\nend\n", kStart + " 2"},
                    MadeUpCase{"AGotoToNowhere", "pln pre\nbtn a,A\nend\n:a\ngoto " + kStart + "\npln A\nend\n", kStart + " 2"},
                    MadeUpCase{"ALabelLikeIt", "pln pre\nend\n:" + kStart + " 2\nend\n", kStart},
                    MadeUpCase{"ButtonsToTwo",
                               "pln pre\nbtn " + kStart + ",A\nbtn " + kStart + " 2,B\nend\n:a\nend\n", kStart + " 3"}),
    [](const testing::TestParamInfo<MadeUpCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::string script;
    ImportRefusal::Kind why;
    // The line of the first line that causes the refusal, counted from 1; 0 when the script is
    // empty.
    std::size_t line;
};

class ImportRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(ImportRefusalTest, RefusesNamingTheFirstLine)
{
    const RefusalCase& c = GetParam();
    const ImportResult result = ImportScript(c.script);
    // A refusal gives no quest at all.
    EXPECT_FALSE(result.Imported);
    ASSERT_TRUE(result.Refused);
    EXPECT_EQ(result.Refused->Why, c.why);
    EXPECT_EQ(result.Refused->Line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ImportRefusalTest,
    testing::Values(RefusalCase{"NothingAtAll", "", ImportRefusal::Kind::Empty, 0},
                    RefusalCase{"BlanksOnly", " \r\n\t\r\n", ImportRefusal::Kind::Empty, 0},
                    RefusalCase{"NulByte", ":a\r\npln x\r\npln \0y"s, ImportRefusal::Kind::Binary, 3},
                    RefusalCase{"BarInALink", ":a\npln [[go|b]]\nend\n:b|x\n", ImportRefusal::Kind::Bar, 2},
                    RefusalCase{"BarInALabelAfterLoneCr", ":a\rend\r\r:b|c\n", ImportRefusal::Kind::Bar, 4},
                    RefusalCase{"DoubleAtInCode", ":a\npln mail@@host\n", ImportRefusal::Kind::DoubleAt, 2},
                    RefusalCase{"AtRunningIntoTheNextLine", ":a\npln to@\npln x\n", ImportRefusal::Kind::DoubleAt, 2},
                    RefusalCase{"ControlLineBeforeAContinuation", ":a\npln a\n\x01\n_b\n",
                                ImportRefusal::Kind::ControlBeforeJoin, 3}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(ImportTest, AnAtThatEndsTheLastCodeLineIsKept)
{
    // "pln to@" is the last code line of a; a button follows it, not another code line, so no "@@"
    // is joined after the "@".
    const ImportResult result = ImportScript(":a\npln to@\nbtn a,A\nend\n");
    ASSERT_TRUE(result.Imported);
    EXPECT_EQ(ProjectText(*result.Imported), "0|a|pln to@\r\n1|a|A||\r\n");
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    ScriptEncoding encoding;
};

class DetectEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(DetectEncodingTest, ReadsTheBytes)
{
    EXPECT_EQ(DetectScriptEncoding(GetParam().bytes), GetParam().encoding);
}

// Plain ASCII counts as Windows1251. Byte runs that are not well-formed UTF-8, whether cut short
// or invalid, also fall back to Windows1251, while a valid four-byte sequence still counts as
// UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DetectEncodingTest,
    testing::Values(EncodingCase{"Ascii", ":a\npln hi\n", ScriptEncoding::Windows1251},
                    EncodingCase{"Cyrillic1251", ":\xEA\xEE\xEC\xED\xE0\ta\n", ScriptEncoding::Windows1251},
                    EncodingCase{"Utf8", ":\xD0\xBA\xD0\xBE\xD0\xBC\n", ScriptEncoding::Utf8},
                    EncodingCase{"Utf8WithBom", "\xEF\xBB\xBF:a\n", ScriptEncoding::Utf8WithBom},
                    EncodingCase{"Utf8Cut", ":\xD0\xBA\xD0", ScriptEncoding::Windows1251},
                    EncodingCase{"Overlong", ":\xC0\xAF", ScriptEncoding::Windows1251},
                    EncodingCase{"Surrogate", ":\xED\xA0\x80", ScriptEncoding::Windows1251},
                    EncodingCase{"FourBytes", "pln \xF0\x9F\x98\x80", ScriptEncoding::Utf8}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// Random quests in the shapes the editor makes them, and random scripts in every shape a player reads.
class Maker {
public:
    // Seeding with the test's loop counter makes every quest and script repeatable, so a failing
    // seed can be rerun.
    explicit Maker(unsigned seed) : random_(seed) {}

    // Gives a uniform value in [0, bound); every caller passes a bound of at least 1.
    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }
    const char* Pick(std::initializer_list<const char*> choices)
    {
        // Advances to the chosen element by an index, since initializer_list has no subscript.
        return *(choices.begin() + static_cast<std::ptrdiff_t>(Below(choices.size())));
    }
    // " end " tests a label with blanks around it; "Room" and "room" give labels that differ only
    // in case.
    std::string Label() { return Pick({"start", "room", "Room", "hall", "cellar", "use_key", "common", " end "}); }

    // Code lines as the dialogs compose them: never blank, never a label or a button statement.
    void FillEditorQuest(Quest& quest)
    {
        // 1 to 7 locations, each with 0 to 4 code lines joined by "@@" as the tree stores them, so
        // a location's code may be empty.
        const std::size_t locations = 1 + Below(7);
        for (std::size_t i = 0; i < locations; ++i) {
            std::string code;
            const std::size_t lines = Below(5);
            for (std::size_t line = 0; line < lines; ++line)
                code += std::string(line > 0 ? "@@" : "") +
                        Pick({"pln text", "p x ", "inv+ key", "inv- key", "a = a + 1", "if a > 2 then pln big else pln small",
                              "goto hall", "proc room", "end", "cls", "pln a & pln b", "anykey", "  pln indented"});
            quest.AppendLocation(Label(), code);
            // 0 to 3 buttons; each text is "title|condition|commands", the same three fields as a
            // button row, with empty or blank-padded titles among the choices.
            const std::size_t buttons = Below(4);
            for (std::size_t b = 0; b < buttons; ++b)
                quest.AppendButton(Label(), std::string(Pick({"Go", "", "Take #a$", " spaced "})) + "|" +
                                                Pick({"", "", "a > 1", "key"}) + "|" +
                                                Pick({"", "", "pln pressed", "inv+ key&pln got", "a = a + 1"}));
        }
    }

    std::string Script()
    {
        std::string script;
        // 1 to 24 lines, all broken by the same one of the three break styles.
        const std::size_t lines = 1 + Below(24);
        const char* eol = Pick({"\r\n", "\n", "\r"});
        for (std::size_t i = 0; i < lines; ++i) {
            // About one line in four is a label; the rest mix buttons, jumps, continuations,
            // comments split over lines, blanks and link text.
            if (Below(4) == 0)
                script += ":" + Label();
            else
                script += Pick({"pln text", "p x ", "end", "end", "end", "btn room, Go", "btn hall,Hall&pln pressed",
                                "if key then btn cellar, Down", "btn start,Back", "goto hall", "goto nowhere", "proc room",
                                "inv+ key", "inv- key", "_ & pln glued", "_more", "/* a comment", "*/", "/* whole */",
                                "a = a + 1", "pln #a$", "quit", "", "   ", "anykey", "cls", "btn use_key,Use",
                                "pln [[link]]", "if a > 1 then goto room else pln no"});
            // Every line but the last gets a break; the last gets one half the time, so scripts
            // without a final break are covered too.
            if (i + 1 < lines || Below(2) == 0)
                script += eol;
        }
        return script;
    }

private:
    // The only state: each call draws from it, so the order of calls fixes what a seed makes.
    std::mt19937 random_;
};

TEST(ImportPropertyTest, ExportOfAnEditorsQuestComesBackAsTheSameTreeAndBytes)
{
    // For quests in the editor's shapes, import must undo export exactly: the same tree back and,
    // when written again, the same bytes.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Maker maker(seed);
        Quest quest;
        maker.FillEditorQuest(quest);
        const std::string script = QuestScript(quest);
        const ImportResult result = ImportScript(script);
        // Such exports are never refused; the script is printed to reproduce a failure.
        ASSERT_TRUE(result.Imported) << script;
        EXPECT_EQ(ProjectText(*result.Imported), ProjectText(quest)) << script;
        EXPECT_EQ(QuestScript(*result.Imported), script);
    }
}

TEST(ImportPropertyTest, AnyScriptPlaysTheSameAndSettlesAfterOneRoundTrip)
{
    // Arbitrary scripts may be refused; those seeds are skipped, since only imported quests can be
    // compared.
    for (unsigned seed = 1; seed <= 400; ++seed) {
        Maker maker(seed);
        const std::string script = maker.Script();
        const ImportResult first = ImportScript(script);
        if (!first.Imported)
            continue;
        // Only 3 walks per script here, across 400 seeds.
        ExpectSamePlay(script, *first.Imported, 3);
        const std::string exported = QuestScript(*first.Imported);
        // After one import and export the script has settled: importing the export again gives the
        // same tree, and writing that gives the same bytes.
        const ImportResult second = ImportScript(exported);
        ASSERT_TRUE(second.Imported) << exported;
        EXPECT_EQ(QuestScript(*second.Imported), exported) << script;
        EXPECT_EQ(ProjectText(*second.Imported), ProjectText(*first.Imported)) << script;
        // Stops at the first seed that fails, so one fault does not repeat over the rest of the
        // 400 seeds.
        if (testing::Test::HasFailure())
            return;
    }
}

} // namespace
} // namespace talewright
