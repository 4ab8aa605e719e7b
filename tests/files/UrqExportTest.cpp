// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UrqExport.h"

#include "CoreTestSupport.h"
#include "ExampleQuest.h"
#include "files/FileTestSupport.h"
#include "files/ProjectFile.h"
#include "files/QuestError.h"
#include "model/Quest.h"
#include "urq/ExportLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talewright {
namespace {

TEST(ExportQuestTest, WritesTheExampleByteForByte)
{
    TempFolder folder;
    // The old script is longer and ends in blank lines, so any of its tail left after the export
    // would show in the comparison.
    folder.Write("1.qst", "an older and much longer script that must go entirely\r\n\r\n\r\n");
    Quest quest;
    MakeExampleQuest(quest);
    ExportQuest(quest, folder.Path());
    EXPECT_EQ(folder.Read("1.qst"), kExampleScript);
    // Only 1.qst remains, so the export left no other file beside it.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.qst"}));
}

TEST(ExportQuestTest, EmptyQuestWritesOnlyEnd)
{
    TempFolder folder;
    ExportQuest(Quest(), folder.Path());
    // A quest with no locations still gives a script that ends with the end line.
    EXPECT_EQ(folder.Read("1.qst"), "end\r\n");
}

struct ScriptCase {
    const char* name;
    std::string project; // the quest, as a project file
    std::string script;
};

class QuestScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(QuestScriptTest, RendersTheQuest)
{
    const ScriptCase& c = GetParam();
    Quest quest;
    // The quest comes from project text, so each case is written as the loader reads it, and
    // loader rules such as the stray button apply.
    LoadProjectText(quest, c.project);
    EXPECT_EQ(QuestScript(quest), c.script);
}

// Each location gives a label line, its code split at @@ with blank pieces dropped and the others
// untrimmed, its buttons in order, then end; an empty line separates locations. The code is only
// the data up to its first bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestScriptTest,
    testing::Values(
        ScriptCase{"LocationWithoutCode", "0|L|", ":L\r\nend\r\n"},
        ScriptCase{"BlankCodeLinesLeftOutOthersUntrimmed", "0|L|   @@ C1 @@@@\t@@C2", ":L\r\n C1 \r\nC2\r\nend\r\n"},
        ScriptCase{"OnlyCodeBeforeBarIsRead", "0|L|C1@@C2|C3@@C4", ":L\r\nC1\r\nC2\r\nend\r\n"},
        ScriptCase{"BlankConditionGivesNoIf", "0|L|\r\n1|T|go|   |", ":L\r\nbtn T,go\r\nend\r\n"},
        ScriptCase{"ConditionTrimmed", "0|L|\r\n1|T|go| a=1 |", ":L\r\nif a=1 then btn T,go\r\nend\r\n"},
        ScriptCase{"StoredCommandsKeepTheirSpaces", "0|L|\r\n1|T|go|| cls ", ":L\r\nbtn T,go& cls \r\nend\r\n"},
        ScriptCase{"BlankCommandsGiveNoAmpersand", "0|L|\r\n1|T|go||  ", ":L\r\nbtn T,go\r\nend\r\n"},
        ScriptCase{"ButtonsInOrderAfterCode", "0|L|C\r\n1|A|a||\r\n1|B|b||",
                   ":L\r\nC\r\nbtn A,a\r\nbtn B,b\r\nend\r\n"},
        ScriptCase{"CyrillicBytesAsTheyAre", "0|\xCB\xEE\xEA|p \xF2\xE5\xEA\xF1\xF2\r\n1|\xC4\xE0|\xC4\xE0||",
                   ":\xCB\xEE\xEA\r\np \xF2\xE5\xEA\xF1\xF2\r\nbtn \xC4\xE0,\xC4\xE0\r\nend\r\n"},
        // A button line before any location loads as a location: its title is its only code line.
        ScriptCase{"StrayButtonIsALocation", "1|T|t|k|m\r\n0|L|", ":T\r\nt\r\nend\r\n\r\n:L\r\nend\r\n"},
        ScriptCase{"ThreeLocations", "0|A|\r\n0|B|\r\n0|C|", ":A\r\nend\r\n\r\n:B\r\nend\r\n\r\n:C\r\nend\r\n"}),
    CaseName<ScriptCase>);

struct StatementCase {
    const char* name;
    std::string target;
    std::string data;
    std::string exported;
    // exported is the statement as written into the script, previewed the same statement as the
    // preview shows it.
    std::string previewed;
};

class RenderButtonStatementTest : public testing::TestWithParam<StatementCase> {};

TEST_P(RenderButtonStatementTest, ExportKeepsCommandsAsStoredPreviewTrimsThem)
{
    const StatementCase& c = GetParam();
    EXPECT_EQ(RenderButtonStatement(c.target, c.data, false), c.exported);
    // The last argument selects preview; only the commands differ between the two, as
    // CommandsWithBlanks shows: " goto X\t" stays in export and becomes "goto X" in preview.
    EXPECT_EQ(RenderButtonStatement(c.target, c.data, true), c.previewed);
}

// Data splits at bars into title, condition and commands: a condition that is not blank after
// trimming gives if ... then, non-blank commands follow an ampersand, the title is never trimmed,
// and fields after the third are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderButtonStatementTest,
    testing::Values(StatementCase{"TitleOnly", "L2", "T1||", "btn L2,T1", "btn L2,T1"},
                    StatementCase{"Everything", "L3", "T2|K|M", "if K then btn L3,T2&M", "if K then btn L3,T2&M"},
                    StatementCase{"EmptyDataLeavesTheComma", "L", "", "btn L,", "btn L,"},
                    StatementCase{"MissingFieldsAreEmpty", "L", "T", "btn L,T", "btn L,T"},
                    StatementCase{"OneBarOnly", "L", "T|K", "if K then btn L,T", "if K then btn L,T"},
                    StatementCase{"FieldsAfterCommandsIgnored", "L", "T|K|M|extra", "if K then btn L,T&M",
                                  "if K then btn L,T&M"},
                    StatementCase{"TitleNotTrimmed", "L", " T |", "btn L, T ", "btn L, T "},
                    StatementCase{"ConditionTrimmed", "L", "T|\t K \t|", "if K then btn L,T", "if K then btn L,T"},
                    StatementCase{"BlankCondition", "L", "T|   |", "btn L,T", "btn L,T"},
                    StatementCase{"CommandsWithBlanks", "L", "T|| goto X\t", "btn L,T& goto X\t", "btn L,T&goto X"},
                    StatementCase{"BlankCommands", "L", "T||\t ", "btn L,T", "btn L,T"},
                    StatementCase{"SeveralCommands", "L", "T||p a&goto X", "btn L,T&p a&goto X", "btn L,T&p a&goto X"},
                    StatementCase{"EmptyTarget", "", "|", "btn ,", "btn ,"}),
    CaseName<StatementCase>);

TEST(ExportQuestFailureTest, MissingFolderCreatesNothing)
{
    TempFolder folder;
    const std::filesystem::path missing = folder.Path() / "missing";
    const CaughtError error = CatchQuestError([&] { ExportQuest(Quest(), missing); });
    EXPECT_EQ(error.message, "Cannot create file \"" + (missing / "1.qst").string() + "\". No such file or directory");
    // The failed export leaves nothing in the parent folder either.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(ExportQuestFailureTest, FolderInPlaceOfTheFileStaysAndNoTemporaryFileIsLeft)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "1.qst");
    Quest quest;
    MakeExampleQuest(quest);
    const CaughtError error = CatchQuestError([&] { ExportQuest(quest, folder.Path()); });
    EXPECT_EQ(error.message, "Cannot create file \"" + (folder.Path() / "1.qst").string() + "\". Is a directory");
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.qst"}));
    // The folder in the way is kept as a folder, not replaced by the script.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "1.qst"));
}

} // namespace
} // namespace talewright
