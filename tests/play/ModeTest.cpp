// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between the player modes, the pictures and sounds a script names, and the author's
// change of a variable as a step of the game.
#include "PlayTestSupport.h"

#include <gtest/gtest.h>

namespace talewright::play::test {
namespace {

// Only Mode differs from TestOptions, so seed and statement limit stay fixed across modes.
GameOptions InMode(const std::string& mode)
{
    GameOptions options = TestOptions();
    options.Mode = mode;
    return options;
}

// Name becomes the test's name suffix, and Presses are played through Played before Texts are
// checked.
struct ModeCase {
    const char* Name;
    std::string Script;
    std::vector<std::string> Presses;
    // What each mode shows: urqw, ripurq, dosurq, akurq.
    std::string Texts[4];
};

// The order matches the indices of ModeCase::Texts.
const char* const kModes[] = {"urqw", "ripurq", "dosurq", "akurq"};

// gtest needs the suffix to be alphanumeric, hence the CamelCase case names.
std::string CaseName(const testing::TestParamInfo<ModeCase>& info)
{
    return info.param.Name;
}

class ModeDifferences : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeDifferences, ShowEachModesText)
{
    const ModeCase& c = GetParam();
    // Each mode plays the same script and presses in a fresh session.
    for (int mode = 0; mode < 4; ++mode) {
        const Session session = Played(c.Script, c.Presses, InMode(kModes[mode]));
        EXPECT_EQ(SeenOf(session.Current()).Text, c.Texts[mode]) << kModes[mode];
    }
}

// In the cases, only urqw keeps a ";" as text and only ripurq ignores common_2 and the count in
// #count_room$. Only urqw prints 0 for an assigned date. Tags are stripped only in urqw and akurq,
// and a link's text shows in every mode. After goto, dosurq and akurq still report the start label
// as current_loc.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeDifferences,
    testing::Values(
        ModeCase{"TheModeIsUrqMode", "pln #urq_mode$\nend", {}, {"urqw\n", "ripurq\n", "dosurq\n", "akurq\n"}},
        ModeCase{"SemicolonComments", "pln a ; b\nend", {}, {"a ; b\n", "a \n", "a \n", "a \n"}},
        ModeCase{
            "VisitCounter", "goto room\n:room\npln #room$ #count_room$\nend", {}, {"0 1\n", "1 0\n", "0 1\n", "0 1\n"}},
        ModeCase{"GotoMovesTheLocation",
                 ":start\ngoto room\n:room\npln #current_loc$\nend",
                 {},
                 {"room\n", "room\n", "start\n", "start\n"}},
        ModeCase{"CommonVariable",
                 "common = 2\nbtn go, Go\nend\n:common\npln plain\nend\n:common_2\npln two\nend\n:go\npln went\nend",
                 {"Go"},
                 {"two\nwent\n", "plain\nwent\n", "two\nwent\n", "two\nwent\n"}},
        ModeCase{"DateOnlyInUrqw", "date = 5\npln #date$\nend", {}, {"0\n", "5\n", "5\n", "5\n"}},
        ModeCase{
            "HtmlOff", "pln <b>x</b>##38$<br>y\nend", {}, {"x&\ny\n", "<b>x</b>&\ny\n", "<b>x</b>&\ny\n", "x&\ny\n"}},
        ModeCase{"LinkWithoutHtmlIsText", "pln [[go|r]]\nend\n:r\nend", {}, {"go\n", "go\n", "go\n", "go\n"}},
        ModeCase{"AkurqHtmlBlock",
                 "<html>\n<i>Hi</i> ; gone\n<a href=\"btn:r\">go</a>\n</html>\npln after\nend\n:r\nend",
                 {},
                 {"after\n", "after\n", "after\n", " Hi  go \nafter\n"}},
        ModeCase{"AkurqLocationAfterAnyJump",
                 ":start\nproc p\npln #location$\nend\n:p\nend",
                 {},
                 {"0\n", "0\n", "0\n", "p\n"}},
        ModeCase{"AkurqTypeAndPath", "pln #urq_type$.#quest_path$.\nend", {}, {"0.0.\n", "0.0.\n", "0.0.\n", "1..\n"}}),
    CaseName);

// Only urqw and akurq, the modes whose case stripped tags, offer the link as pressable.
TEST(ModeTest, LinksArePressableOnlyWithHtml)
{
    for (const char* mode : kModes) {
        const Session session = Played("pln [[go|r]]\nend\n:r\nend", {}, InMode(mode));
        const bool html = std::string(mode) == "urqw" || std::string(mode) == "akurq";
        EXPECT_EQ(session.Current().Links.size(), html ? 1u : 0u) << mode;
    }
}

TEST(ModeTest, AkurqHtmlBlockLinkLeadsToItsLabel)
{
    Session session(InMode("akurq"));
    session.Start(Script::FromText("<html>\n<a href=\"btn:r\">go</a>\n</html>\nend\n:r\npln there\nend"));
    ASSERT_EQ(session.Current().Links.size(), 1u);
    // The Index is left at its default, the only link's.
    Action follow;
    follow.Type = Action::Kind::Link;
    ASSERT_TRUE(session.Do(follow));
    EXPECT_EQ(SeenOf(session.Current()).Text, "there\n");
}

TEST(ModeTest, ManifestHtmlOverridesTheMode)
{
    // Html set in the options wins over the mode's default in both directions.
    GameOptions options = InMode("ripurq");
    options.Html = true;
    EXPECT_EQ(SeenOf(Played("pln <b>x</b>\nend", {}, options).Current()).Text, "x\n");
    options = InMode("urqw");
    options.Html = false;
    EXPECT_EQ(SeenOf(Played("pln <b>x</b>\nend", {}, options).Current()).Text, "<b>x</b>\n");
}

TEST(ModeTest, DosurqIsWhiteOnBlack)
{
    const Session dos = Played("pln x\nend", {}, InMode("dosurq"));
    // dosurq gives a black background and white text without any style assignment.
    EXPECT_EQ(dos.Current().Background, 0x000000u);
    ASSERT_FALSE(dos.Current().Text.empty());
    EXPECT_EQ(dos.Current().Text.front().Color, 0xFFFFFFu);
    // With the default mode the background is the default colour.
    const Session web = Played("pln x\nend");
    EXPECT_EQ(web.Current().Background, TextRun::kDefaultColor);
    // A numeric background counts beside a text colour only.
    EXPECT_EQ(Played("style_backcolor = 255\nend").Current().Background, TextRun::kDefaultColor);
    // With a text colour set, a background of 255 comes out as 0xFF0000, the same mapping a text
    // colour of 255 gets in MarkupBecomesStyles.
    EXPECT_EQ(Played("style_textcolor = 1\nstyle_backcolor = 255\nend").Current().Background, 0xFF0000u);
}

// A picture case: the script to play and the picture run it must yield.
struct PictureCase {
    const char* Name;
    std::string Script;
    std::string Image; // empty: no picture
    std::string Caption;
};

std::string PictureName(const testing::TestParamInfo<PictureCase>& info)
{
    return info.param.Name;
}

class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, AreShownWithTheirCaption)
{
    const PictureCase& c = GetParam();
    // A plain line follows each case, so the text after a picture is checked too.
    const Session session = Played(c.Script + "\npln after\nend");
    std::vector<const TextRun*> pictures;
    std::string text;
    // Pictures are the runs with Image set; all run texts are joined for the checks below.
    for (const TextRun& run : session.Current().Text) {
        if (!run.Image.empty())
            pictures.push_back(&run);
        text += run.Text;
    }
    // Never a line of its path in place of the picture.
    EXPECT_EQ(text.find('['), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    // A hidden picture leaves nothing but the following line.
    if (c.Image.empty()) {
        EXPECT_TRUE(pictures.empty());
        EXPECT_EQ(text, "after\n");
        return;
    }
    // A shown picture is exactly one run, carrying the path and the caption after "|".
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front()->Image, c.Image);
    EXPECT_EQ(pictures.front()->ImageCaption, c.Caption);
}

// Statement and assignment forms both take "path|caption", and a path may hold a backslash and
// spaces. The caption's bytes are converted on the way to the screen. 0, an empty string, a bare
// statement or a caption without a path each hide the picture.
INSTANTIATE_TEST_SUITE_P(
    Images, Pictures,
    testing::Values(PictureCase{"Statement", "image pic.png", "pic.png", ""},
                    PictureCase{"StatementCaption", "image pic.png|A caption", "pic.png", "A caption"},
                    PictureCase{"AssignedCaption", "image = \"pic.png|A caption\"", "pic.png", "A caption"},
                    PictureCase{"CyrillicCaption", "image = \"pic.png|\xCF\xEE\xE4\xEF\xE8\xF1\xFC\"", "pic.png",
                                "\xD0\x9F\xD0\xBE\xD0\xB4\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C"},
                    PictureCase{"Subfolder", "image img\\a b.jpg", "img\\a b.jpg", ""},
                    PictureCase{"ZeroHides", "image=0", "", ""}, PictureCase{"ZeroStatementHides", "image 0", "", ""},
                    PictureCase{"EmptyHides", "image = \"\"", "", ""},
                    PictureCase{"BareStatementHides", "image", "", ""},
                    PictureCase{"OnlyCaptionHides", "image |x", "", ""}),
    PictureName);

TEST(ModeTest, ImageVariableIsKept)
{
    // The image variable keeps the whole "path|caption" string, not only the path.
    const Session session = Played("image = \"pic.png|c\"\npln #image$\nend");
    EXPECT_EQ(VariableText(session.Current(), "image"), "pic.png|c");
}

TEST(ModeTest, SoundsAreNamedNotPlayed)
{
    // Sounds list names, never output: the text shows only "x".
    const Session session = Played("music a.mp3\nplay b.wav\nmusic = \"c.ogg\"\nmusic = \"\"\nplay b.wav\npln x\nend");
    EXPECT_EQ(SeenOf(session.Current()).Text, "x\n");
    // b.wav, named twice, is listed once, and the empty music assignment adds nothing.
    EXPECT_EQ(session.Current().Sounds, (std::vector<std::string>{"a.mp3", "b.wav", "c.ogg"}));
    EXPECT_EQ(VariableText(session.Current(), "music"), "");
}

// Text holds the variable name and Target the value as script source, so "\"7\"" makes a string.
Action SetVariable(const std::string& name, const std::string& value)
{
    Action action;
    action.Type = Action::Kind::SetVariable;
    action.Text = name;
    action.Target = value;
    return action;
}

TEST(ModeTest, AnEditedVariableIsAStepOfTheGame)
{
    const std::string script = "x = 1\nbtn a, A\nend\n:a\npln x is #x$\nend";
    Session session(TestOptions());
    session.Start(Script::FromText(script));
    // Naming "X" sets x: variable names are folded.
    ASSERT_TRUE(session.Do(SetVariable("X", "7")));
    EXPECT_EQ(VariableText(session.Current(), "x"), "7");
    ASSERT_TRUE(session.Do(SetVariable("s", "\"7\"")));
    // The new variable s is listed last, and its quoted value made it a string.
    ASSERT_TRUE(session.Current().Variables.back().second.IsString());
    // A default Action presses the first button.
    Action press;
    ASSERT_TRUE(session.Do(press));
    EXPECT_EQ(SeenOf(session.Current()).Text, "x is 7\n");
    // The replay after an edit repeats the change.
    session.Replay(Script::FromText(script + "\npln edited"));
    EXPECT_EQ(SeenOf(session.Current()).Text, "x is 7\n");
    // The log holds all three steps: two edits and a press.
    EXPECT_EQ(session.Log().size(), 3u);
    // Back takes the press, then the changes, back.
    ASSERT_TRUE(session.Back());
    ASSERT_TRUE(session.Back());
    ASSERT_TRUE(session.Back());
    // Three Backs undo the press and both edits, leaving x at 1 and the log empty.
    EXPECT_EQ(VariableText(session.Current(), "x"), "1");
    EXPECT_TRUE(session.Log().empty());
}

TEST(ModeTest, AnEditedVariableHasTheAssignmentsEffects)
{
    Session session(TestOptions());
    session.Start(Script::FromText("inv+ key\nend"));
    // Editing inv_key acts like the assignment, setting the key's count to 3.
    ASSERT_TRUE(session.Do(SetVariable("inv_key", "3")));
    ASSERT_EQ(session.Current().Inventory.size(), 1u);
    EXPECT_EQ(session.Current().Inventory.front().Count, 3);
    // A name of only a space is refused.
    EXPECT_FALSE(session.Do(SetVariable(" ", "3")));
}

} // namespace
} // namespace talewright::play::test
