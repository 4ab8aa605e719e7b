// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ProjectFile.h"

#include "CoreTestSupport.h"
#include "ExampleQuest.h"
#include "files/FileAccess.h"
#include "files/FileTestSupport.h"
#include "files/QuestError.h"
#include "model/Quest.h"
#include "model/QuestInspection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace talewright {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// Listing the folder as well as reading the file shows the save leaves nothing beside 1.urq, such
// as a half-written copy under another name.
TEST(SaveProjectTest, WritesTheExampleByteForByte)
{
    TempFolder folder;
    Quest quest;
    MakeExampleQuest(quest);
    SaveProject(quest, folder.Path());
    EXPECT_EQ(folder.Read("1.urq"), kExampleProject);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.urq"}));
}

TEST(SaveProjectTest, QuestBuiltInTheEditorSavesLikeTheExample)
{
    // L2 is added before L1, yet the text must equal the example, whose load puts L1 first with
    // both buttons under it and L2 last; so these editor calls place nodes rather than simply
    // append them.
    Quest quest;
    quest.AddLocation("L2", "");
    quest.AddLocation("L1", "C1@@C2");
    quest.AddButton("L2", "T1||");
    quest.AddButton("L3", "T2|K|M");
    EXPECT_EQ(ProjectText(quest), kExampleProject);
}

TEST(SaveProjectTest, EmptyQuestWritesAnEmptyFileOverAnOldOne)
{
    TempFolder folder;
    // The old content is longer than the new, so a save that wrote over the file in place without
    // shortening it would leave a tail; the file must come out empty.
    folder.Write("1.urq", "0|old|much longer content than the new one\r\n");
    SaveProject(Quest(), folder.Path());
    EXPECT_EQ(folder.Read("1.urq"), "");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.urq"}));
}

TEST(SaveProjectTest, SavingAndLoadingCarryEveryByteExceptLineEndsAndNul)
{
    std::string label;
    std::string data;
    // Bytes start at 1 because a NUL ends the text on load, as the Nul cases in the load table
    // show, and CR and LF are skipped because they end a line; the label also leaves out the bar,
    // which closes the label field, while the data, the last field, may hold bars.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (c == '\r' || c == '\n')
            continue;
        data += c;
        if (c != '|')
            label += c;
    }
    Quest quest;
    quest.AppendLocation(label, data);
    quest.AppendButton(label, data);
    // An empty location and a button whose three fields are all empty check that empty fields
    // survive the round trip too.
    quest.AppendLocation("", "");
    quest.AppendButton("", "||");

    TempFolder folder;
    SaveProject(quest, folder.Path());
    const std::string saved = folder.Read("1.urq");
    Quest loaded;
    LoadProject(loaded, folder.Path());
    EXPECT_EQ(Outline(loaded), Outline(quest));
    ASSERT_NE(loaded.CurrentNode(), nullptr);
    // Loading makes the last top-level location current; with two locations here that is the
    // second, the empty one.
    EXPECT_EQ(loaded.CurrentNode(), loaded.TopLevel(1));
    ExpectConsistent(loaded);
    // Saving what was loaded must give back the first save's bytes, so a second round neither
    // loses nor adds anything.
    SaveProject(loaded, folder.Path());
    EXPECT_EQ(folder.Read("1.urq"), saved);
}

TEST(LoadProjectTest, NormalisesAValidFileAndSavesItAgainUnchanged)
{
    TempFolder folder;
    // Each line tests one rule of the reader: LF, lone CR and CRLF all end a line, $1, 0X0 and +1
    // are levels read as integers, a level-2 line is skipped, a leading space before the level is
    // allowed, a level with no fields loads as an empty label and data, and the last line needs no
    // line end.
    folder.Write("1.urq", "0|A|a@@b\n"
                          "1|B|t|c|m\r"
                          "$1|C|x||\r\n"
                          "2|skipped|\r\n"
                          " 0|D|\n"
                          "0\r\n"
                          "0X0|G| lead and trail \t\r\n"
                          "+1|F|\xC0\xE1\t|\xFF|");
    // Saving writes each level as a plain decimal, ends every line, the last included, with CRLF,
    // and keeps label and data bytes, spaces and tabs included, exactly as read.
    const std::string normalised = "0|A|a@@b\r\n"
                                   "1|B|t|c|m\r\n"
                                   "1|C|x||\r\n"
                                   "0|D|\r\n"
                                   "0||\r\n"
                                   "0|G| lead and trail \t\r\n"
                                   "1|F|\xC0\xE1\t|\xFF|\r\n";
    Quest quest;
    EXPECT_FALSE(CatchQuestError([&] { LoadProject(quest, folder.Path()); }).thrown);
    SaveProject(quest, folder.Path());
    EXPECT_EQ(folder.Read("1.urq"), normalised);

    // A second load and save of the normalised text changes nothing, so normalising settles after
    // one round.
    Quest again;
    LoadProject(again, folder.Path());
    SaveProject(again, folder.Path());
    EXPECT_EQ(folder.Read("1.urq"), normalised);
}

TEST(LoadProjectTest, ExampleLoadsIntoTheTreeWithTheLastLocationCurrent)
{
    TempFolder folder;
    folder.Write("1.urq", kExampleProject);
    Quest quest;
    // This location is gone after the load: loading replaces the quest's contents rather than
    // adding to them.
    quest.AppendLocation("old", "stays only until the load");
    LoadProject(quest, folder.Path());
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 L2|T1||", "1 L3|T2|K|M", "0 L2|"}));
    // TopLevel(1) is the second top-level node, the closing L2, the last location in the file.
    EXPECT_EQ(quest.CurrentNode(), quest.TopLevel(1));
    ExpectConsistent(quest);
}

TEST(LoadProjectTest, StrayButtonSavesBackAsALocation)
{
    Quest quest;
    LoadProjectText(quest, "1|T|t||\r\n0|L|\r\n1|B|b||\r\n");
    // The button line before any location loads as a top-level node and so saves back with level
    // 0; the button after L keeps level 1.
    EXPECT_EQ(ProjectText(quest), "0|T|t||\r\n0|L|\r\n1|B|b||\r\n");
}

TEST(LoadProjectTest, MissingFileLeavesTheQuestUntouched)
{
    TempFolder folder;
    Quest quest;
    MakeExampleQuest(quest);
    Node* current = quest.TopLevel(0);
    // A current node is set first so the test can show that a failed open leaves even the current
    // node as it was.
    quest.SetCurrent(current);
    const CaughtError error = CatchQuestError([&] { LoadProject(quest, folder.Path()); });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.message,
              "Cannot open file \"" + (folder.Path() / "1.urq").string() + "\". No such file or directory");
    // Errors from the file system carry System encoding, while errors raised by the file's text
    // carry QuestCodePage, as the load table checks.
    EXPECT_EQ(error.encoding, QuestError::Encoding::System);
    EXPECT_EQ(Outline(quest), (Lines{"0 L1|C1@@C2", "1 L2|T1||", "1 L3|T2|K|M", "0 L2|"}));
    EXPECT_EQ(quest.CurrentNode(), current);
}

// Reading for a Load that keeps the quest it replaces: a quest of its own, the level error beside it.
TEST(ReadProjectTest, GivesTheLinesBeforeABadLevelAndTheError)
{
    TempFolder folder;
    folder.Write("1.urq", "0|A|a\r\n1|T|t||\r\nx|B|\r\n0|C|\r\n");
    TProjectRead read = ReadProject(folder.Path());
    ASSERT_NE(read.Read, nullptr);
    EXPECT_EQ(Outline(*read.Read), (Lines{"0 A|a", "1 T|t||"}));
    // The current node is A, the last location read before the bad line, not C, which follows it.
    EXPECT_EQ(read.Read->CurrentNode(), read.Read->TopLevel(0));
    ASSERT_TRUE(read.LevelError.has_value());
    EXPECT_EQ(std::string(read.LevelError->what()), IntegerError("x"));

    // A bad level on the very first line leaves an empty quest, still with the error held aside.
    folder.Write("1.urq", "x\r\n0|A|\r\n");
    read = ReadProject(folder.Path());
    EXPECT_TRUE(read.Read->Empty());
    EXPECT_TRUE(read.LevelError.has_value());

    folder.Write("1.urq", "0|A|\r\n");
    read = ReadProject(folder.Path());
    EXPECT_EQ(Outline(*read.Read), (Lines{"0 A|"}));
    EXPECT_FALSE(read.LevelError.has_value());

    // A missing file is not held aside like a level error: ReadProject throws for it.
    std::filesystem::remove(folder.Path() / "1.urq");
    EXPECT_TRUE(CatchQuestError([&] { ReadProject(folder.Path()); }).thrown);
}

TEST(LoadProjectTest, FolderInPlaceOfTheFileCannotBeOpened)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "1.urq");
    Quest quest;
    MakeExampleQuest(quest);
    const CaughtError error = CatchQuestError([&] { LoadProject(quest, folder.Path()); });
    EXPECT_EQ(error.message, "Cannot open file \"" + (folder.Path() / "1.urq").string() + "\". Is a directory");
    // Four is the example's node count, so the failed open left the quest as it was.
    EXPECT_EQ(quest.Count(), 4u);
}

TEST(FileFailureMessageTest, NamesTheFullPath)
{
    const std::filesystem::path relative = "some folder/1.urq";
    // A relative path is joined to the current folder before it goes into the message, an absolute
    // one stands as given, and the error number turns into the system's text for it.
    EXPECT_EQ(FileFailureMessage("Cannot open", relative, ENOENT),
              "Cannot open file \"" + (std::filesystem::current_path() / relative).string() +
                  "\". No such file or directory");
    EXPECT_EQ(FileFailureMessage("Cannot create", "/nowhere/1.qst", EACCES),
              "Cannot create file \"/nowhere/1.qst\". Permission denied");
}

struct LoadCase {
    const char* name;
    std::string text;
    Lines outline;
    const char* current; // the current location's label, or nullptr for none
    // The message loading must throw with, or empty when the text loads without an error.
    std::optional<std::string> error;
};

class LoadProjectTextTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadProjectTextTest, ReadsLinesUpToTheFirstBadLevel)
{
    const LoadCase& c = GetParam();
    Quest quest;
    // This node must be gone in every case, even those that throw part way, so a load clears the
    // quest before it reads.
    quest.AppendLocation("old", "replaced by whatever loads");
    const CaughtError caught = CatchQuestError([&] { LoadProjectText(quest, c.text); });
    EXPECT_EQ(caught.thrown, c.error.has_value());
    if (c.error) {
        EXPECT_EQ(caught.message, *c.error);
        // Errors raised by the text carry QuestCodePage encoding; their message can quote bytes of
        // the file, as the CyrillicLevel case does.
        EXPECT_EQ(caught.encoding, QuestError::Encoding::QuestCodePage);
    }
    EXPECT_EQ(Outline(quest), c.outline);
    if (c.current == nullptr) {
        EXPECT_EQ(quest.CurrentNode(), nullptr);
    } else {
        ASSERT_NE(quest.CurrentNode(), nullptr);
        EXPECT_EQ(quest.CurrentNode()->Text(), c.current);
        // The current node is always a location at level 0, never a button.
        EXPECT_EQ(quest.CurrentNode()->Level(), 0);
    }
    ExpectConsistent(quest);
}

// An empty line between two line ends is a line whose level field is empty, so it stops loading
// with the integer error for "". A NUL ends the whole text where it stands: in NulInsideLevel only
// "1" is read, a button before any location, which therefore loads as a location with an empty
// label and leaves no current node.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadProjectTextTest,
    testing::Values(
        LoadCase{"EmptyFile", "", {}, nullptr, {}},
        LoadCase{"CrLf", "0|A|a\r\n1|b|B||\r\n", {"0 A|a", "1 b|B||"}, "A", {}},
        LoadCase{"Lf", "0|A|a\n1|b|B||\n", {"0 A|a", "1 b|B||"}, "A", {}},
        LoadCase{"LoneCr", "0|A|a\r1|b|B||\r", {"0 A|a", "1 b|B||"}, "A", {}},
        LoadCase{"MixedLineEnds", "0|A|\n0|B|\r0|C|\r\n0|D|", {"0 A|", "0 B|", "0 C|", "0 D|"}, "D", {}},
        LoadCase{"LastLineWithoutEnd", "0|A|a\r\n1|b|B||", {"0 A|a", "1 b|B||"}, "A", {}},
        LoadCase{"LfCrHasAnEmptyLineBetween", "0|A|a\n\r0|B|", {"0 A|a"}, "A", IntegerError("")},
        LoadCase{"TwoLfHaveAnEmptyLineBetween", "0|A|\n\n0|B|", {"0 A|"}, "A", IntegerError("")},
        LoadCase{"TwoCrHaveAnEmptyLineBetween", "0|A|\r\r0|B|", {"0 A|"}, "A", IntegerError("")},
        LoadCase{"LineEndAlone", "\r\n", {}, nullptr, IntegerError("")},
        LoadCase{"BlankLineStops", "0|A|\r\n\r\n0|B|", {"0 A|"}, "A", IntegerError("")},
        LoadCase{"NulAtStart",
                 "\0"s
                 "0|A|\r\n",
                 {},
                 nullptr,
                 {}},
        LoadCase{"NulInsideLine", "0|A|ab\0cd\r\n0|B|"s, {"0 A|ab"}, "A", {}},
        LoadCase{"NulAtLineEnd", "0|A|ab\0\r\n0|B|"s, {"0 A|ab"}, "A", {}},
        LoadCase{"NulAtStartOfSecondLine", "0|A|\r\n\0\r\n|"s, {"0 A|"}, "A", {}},
        LoadCase{"NulInsideLevel", "1\0|x"s, {"0 |"}, nullptr, {}}, LoadCase{"LevelAlone", "0", {"0 |"}, "", {}},
        LoadCase{"NoDataField", "0|X", {"0 X|"}, "X", {}},
        LoadCase{"DataKeepsItsBars", "0|X|a|b||", {"0 X|a|b||"}, "X", {}},
        LoadCase{"ButtonKeepsExtraFields", "0|L|\r\n1|T|t|c|m|more", {"0 L|", "1 T|t|c|m|more"}, "L", {}},
        LoadCase{"ButtonLevelAlone", "0|L|\r\n1", {"0 L|", "1 |"}, "L", {}},
        LoadCase{"OtherLevelsSkipped", "0|L|\r\n2|X|x\r\n-1|Y|\r\n1|T|t||", {"0 L|", "1 T|t||"}, "L", {}},
        LoadCase{"ButtonsBeforeAnyLocationStandAlone",
                 "1|T|t||\r\n1|U|u||\r\n0|L|\r\n1|V|v||",
                 {"0 T|t||", "0 U|u||", "0 L|", "1 V|v||"},
                 "L",
                 {}},
        LoadCase{"OnlyStrayButtonsLeaveNoCurrent", "1|T|t||", {"0 T|t||"}, nullptr, {}},
        LoadCase{"BadLevelKeepsEarlierNodes",
                 "0|A|\r\n1|B|b||\r\nzz|C|\r\n0|D|",
                 {"0 A|", "1 B|b||"},
                 "A",
                 IntegerError("zz")},
        LoadCase{"BadFirstLine", "x|A|\r\n0|B|", {}, nullptr, IntegerError("x")},
        LoadCase{"WholeLineIsTheFieldWithoutBar", "0|A|\r\nhello world", {"0 A|"}, "A", IntegerError("hello world")},
        LoadCase{"TrailingSpaceInLevel", "1 |T|", {}, nullptr, IntegerError("1 ")},
        LoadCase{"CyrillicLevel", "\xC0|x", {}, nullptr, IntegerError("\xC0")}),
    CaseName<LoadCase>);

struct LevelCase {
    const char* name;
    std::string field;
    // The number ParseLevel must return, or empty when the field is not an integer.
    std::optional<std::int32_t> value;
};

class ParseLevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(ParseLevelTest, ReadsTheIntegerGrammar)
{
    const LevelCase& c = GetParam();
    EXPECT_EQ(ParseLevel(c.field), c.value);
}

// The same field as the level of a line after a location: 0 adds a location, 1 a button, any other number
// nothing, and anything else ends loading with the integer error.
TEST_P(ParseLevelTest, DecidesWhatTheLineLoadsAs)
{
    const LevelCase& c = GetParam();
    Quest quest;
    // The field is the level of a middle line between locations L and M, so a rejected field keeps
    // L but loses both that line and M, as the expected outline shows.
    const CaughtError caught =
        CatchQuestError([&] { LoadProjectText(quest, "0|L|\r\n" + c.field + "|T|t||\r\n0|M|"); });
    Lines expected{"0 L|"};
    if (!c.value) {
        EXPECT_EQ(caught.message, IntegerError(c.field));
    } else {
        EXPECT_FALSE(caught.thrown);
        if (*c.value == 0)
            expected.push_back("0 T|t||");
        else if (*c.value == 1)
            expected.push_back("1 T|t||");
        expected.push_back("0 M|");
    }
    EXPECT_EQ(Outline(quest), expected);
}

// The grammar allows leading spaces, then one sign, then decimal digits or hex after $, x, X, 0x
// or 0X; a decimal must fit in 32 signed bits, while hex must fit in 32 bits and is read as their
// pattern, so $FFFFFFFF gives -1 and $80000000 the smallest value. Trailing spaces, tabs, a space
// after the sign or prefix, exponents, fractions and binary prefixes are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLevelTest,
    testing::Values(LevelCase{"Zero", "0", 0}, LevelCase{"One", "1", 1}, LevelCase{"Two", "2", 2},
                    LevelCase{"LeadingSpace", " 1", 1}, LevelCase{"LeadingSpaces", "   0", 0},
                    LevelCase{"LeadingZeros", "0001", 1}, LevelCase{"ManyLeadingZeros", "000000000000000000001", 1},
                    LevelCase{"Plus", "+1", 1}, LevelCase{"MinusZero", "-0", 0}, LevelCase{"Minus", "-1", -1},
                    LevelCase{"SpaceBeforeSign", " +1", 1}, LevelCase{"Dollar", "$1", 1}, LevelCase{"LowerX", "x1", 1},
                    LevelCase{"UpperX", "X1", 1}, LevelCase{"ZeroLowerX", "0x1", 1}, LevelCase{"ZeroUpperX", "0X1", 1},
                    LevelCase{"SignedHex", "+$0", 0}, LevelCase{"NegativeHex", "-$1", -1},
                    LevelCase{"HexDigitsBothCases", "$aB", 171}, LevelCase{"EightHexDigits", "$00000001", 1},
                    LevelCase{"AllOnes", "$FFFFFFFF", -1}, LevelCase{"AllOnesLowerCase", "0xffffffff", -1},
                    LevelCase{"HighBit", "$80000000", std::numeric_limits<std::int32_t>::min()},
                    LevelCase{"Largest", "2147483647", 2147483647},
                    LevelCase{"Smallest", "-2147483648", std::numeric_limits<std::int32_t>::min()},
                    LevelCase{"TooLarge", "2147483648", {}}, LevelCase{"TooSmall", "-2147483649", {}},
                    LevelCase{"FarTooLarge", "99999999999999999999", {}}, LevelCase{"NineHexDigits", "$100000000", {}},
                    LevelCase{"Empty", "", {}}, LevelCase{"SpacesOnly", "  ", {}}, LevelCase{"TrailingSpace", "1 ", {}},
                    LevelCase{"Tab", "\t1", {}}, LevelCase{"SignOnly", "+", {}}, LevelCase{"MinusOnly", "-", {}},
                    LevelCase{"TwoSigns", "+-1", {}}, LevelCase{"SpaceAfterSign", "- 1", {}},
                    LevelCase{"DollarOnly", "$", {}}, LevelCase{"PrefixOnly", "0x", {}}, LevelCase{"XOnly", "x", {}},
                    LevelCase{"SpaceAfterPrefix", "$ 1", {}}, LevelCase{"NotAHexDigit", "$G", {}},
                    LevelCase{"HexThenJunk", "0x1g", {}}, LevelCase{"SignAfterPrefix", "x-1", {}},
                    LevelCase{"Exponent", "1e3", {}}, LevelCase{"Fraction", "1.0", {}}, LevelCase{"Binary", "0b1", {}},
                    LevelCase{"Letters", "zz", {}}),
    CaseName<LevelCase>);

TEST(SaveProjectFailureTest, MissingFolderCreatesNothing)
{
    TempFolder folder;
    const std::filesystem::path missing = folder.Path() / "missing";
    Quest quest;
    MakeExampleQuest(quest);
    const CaughtError error = CatchQuestError([&] { SaveProject(quest, missing); });
    EXPECT_EQ(error.message, "Cannot create file \"" + (missing / "1.urq").string() + "\". No such file or directory");
    EXPECT_EQ(error.encoding, QuestError::Encoding::System);
    // Even the folder that holds the missing one stays empty, so the failed save left nothing in
    // any folder, and the quest keeps its four nodes.
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_EQ(quest.Count(), 4u);
}

TEST(SaveProjectFailureTest, FolderInPlaceOfTheFileStaysAndNoTemporaryFileIsLeft)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "1.urq");
    folder.Write("1.urq/inside", "kept");
    Quest quest;
    MakeExampleQuest(quest);
    const CaughtError error = CatchQuestError([&] { SaveProject(quest, folder.Path()); });
    EXPECT_EQ(error.message, "Cannot create file \"" + (folder.Path() / "1.urq").string() + "\". Is a directory");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.urq"}));
    // The folder named 1.urq is neither replaced nor emptied: the file inside it keeps its
    // content.
    EXPECT_EQ(folder.Read("1.urq/inside"), "kept");
}

TEST(SaveProjectFailureTest, WriteFailingPartWayKeepsTheOldFileByteForByte)
{
    TempFolder folder;
    // The old file holds code-page bytes and has no final line end, so comparing bytes catches any
    // change at all.
    const std::string old = "0|old|\xC0\xE1\r\n1|x|t||";
    folder.Write("1.urq", old);
    Quest quest;
    for (int i = 0; i < 100; ++i)
        quest.AppendLocation("L" + std::to_string(i), "pln some text to make the file long enough");
    CaughtError error;
    {
        // The limit lasts only for this block, so it is lifted before the checks that follow.
        FileSizeLimit limit(64);
        // Without the limit in force the save would succeed and the failing write would never be
        // tested.
        ASSERT_TRUE(limit.Active());
        error = CatchQuestError([&] { SaveProject(quest, folder.Path()); });
    }
    // "Cannot write" rather than "Cannot create": the new file was made, and it was writing into
    // it that failed.
    EXPECT_EQ(error.message, "Cannot write file \"" + (folder.Path() / "1.urq").string() + "\". File too large");
    EXPECT_EQ(folder.Read("1.urq"), old);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.urq"}));
    EXPECT_EQ(quest.Count(), 100u);
}

} // namespace
} // namespace talewright
