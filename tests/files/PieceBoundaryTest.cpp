// SPDX-License-Identifier: GPL-3.0-or-later
// Files are read and written piece by piece; whatever falls on the seam between two pieces must come
// out exactly as if the file had been handled whole.
#include "CoreTestSupport.h"
#include "files/FileAccess.h"
#include "files/FileTestSupport.h"
#include "files/ProjectFile.h"
#include "files/UrqExport.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talewright {
namespace {

using namespace std::string_literals;

struct SeamCase {
    const char* name;
    // Where the first line ends, counted from the first byte of the second piece.
    long offset;
    const char* lineEnd;
    // What follows the first line.
    std::string rest;
    // Nodes in the quest afterwards, and whether loading stops with the integer error.
    std::size_t nodes;
    bool fails;
};

class PieceSeamTest : public testing::TestWithParam<SeamCase> {};

TEST_P(PieceSeamTest, FileLoadsLikeTheSameBytesInMemory)
{
    const SeamCase& c = GetParam();
    const std::size_t codeLength = static_cast<std::size_t>(static_cast<long>(kReadPieceBytes) + c.offset) - 4;
    const std::string text = "0|A|" + std::string(codeLength, 'x') + c.lineEnd + c.rest;
    TempFolder folder;
    folder.Write("1.urq", text);

    Quest fromFile;
    const CaughtError fileError = CatchQuestError([&] { LoadProject(fromFile, folder.Path()); });
    Quest fromMemory;
    const CaughtError memoryError = CatchQuestError([&] { LoadProjectText(fromMemory, text); });

    EXPECT_EQ(fromFile.Count(), c.nodes);
    EXPECT_EQ(fileError.thrown, c.fails);
    EXPECT_EQ(fileError.message, memoryError.message);
    EXPECT_EQ(ProjectText(fromFile), ProjectText(fromMemory));
    ASSERT_NE(fromFile.TopLevel(0), nullptr);
    EXPECT_EQ(fromFile.TopLevel(0)->Data(), std::string(codeLength, 'x'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PieceSeamTest,
    testing::Values(SeamCase{"CrLfSplitBySeam", -1, "\r\n", "1|B|t|k|m\r\n0|C|\r\n", 3, false},
                    SeamCase{"CrLfAfterSeam", 0, "\r\n", "1|B|t|k|m\r\n0|C|\r\n", 3, false},
                    SeamCase{"CrLfBeforeSeam", -2, "\r\n", "1|B|t|k|m\r\n0|C|\r\n", 3, false},
                    SeamCase{"LoneCrLastOfPiece", -1, "\r", "1|B|t|k|m\r0|C|\r", 3, false},
                    SeamCase{"LoneCrThenEmptyLine", -1, "\r", "\r\n0|C|\r\n", 1, true},
                    SeamCase{"LfThenCrAcrossSeam", -1, "\n", "\r0|C|\r\n", 1, true},
                    SeamCase{"LoneLfFirstOfPiece", 0, "\n", "1|B|t|k|m\n0|C|", 3, false},
                    SeamCase{"CrAtTheVeryEnd", -1, "\r", "", 1, false},
                    SeamCase{"LastLineWithoutEndAcrossSeam", 5, "\r\n", "0|" + std::string(70000, 'y'), 2, false},
                    SeamCase{"NulRightAfterSeam", -1, "\r\n", "0|C|\0|junk\r\n0|D|\r\n"s, 2, false},
                    SeamCase{"BadLevelRightAfterSeam", 0, "\r\n", "1|B|t||\r\nx|C|\r\n0|D|\r\n", 2, true},
                    SeamCase{"LineOfManyPieces", 3 * static_cast<long>(kReadPieceBytes) + 17, "\r\n", "0|C|\r\n", 2,
                             false}),
    CaseName<SeamCase>);

// Larger than the pieces the writers gather, with one text larger than a whole piece.
void MakeLargeQuest(Quest& quest)
{
    for (int i = 0; i < 4000; ++i) {
        quest.AppendLocation("L" + std::to_string(i), "pln " + std::to_string(i) + "@@ @@p x");
        quest.AppendButton("L" + std::to_string(i + 1), "go|  k |cmd&more");
    }
    quest.AppendLocation("big", std::string(kReadPieceBytes + 100, 'z'));
    quest.AppendButton("big", "t|" + std::string(kReadPieceBytes * 2, ' ') + "c|");
}

TEST(PieceWriterTest, SaveWritesWhatProjectTextMakes)
{
    Quest quest;
    MakeLargeQuest(quest);
    TempFolder folder;
    SaveProject(quest, folder.Path());
    EXPECT_GT(ProjectText(quest).size(), 3 * kReadPieceBytes);
    EXPECT_EQ(folder.Read("1.urq"), ProjectText(quest));
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"1.urq"});
}

TEST(PieceWriterTest, ExportWritesWhatQuestScriptMakes)
{
    Quest quest;
    MakeLargeQuest(quest);
    TempFolder folder;
    ExportQuest(quest, folder.Path());
    const std::string script = QuestScript(quest);
    EXPECT_GT(script.size(), 3 * kReadPieceBytes);
    EXPECT_EQ(folder.Read("1.qst"), script);
    EXPECT_NE(script.find("if k then btn L1,go&cmd&more\r\n"), std::string::npos);
    EXPECT_NE(script.find("if c then btn big,t\r\nend\r\n"), std::string::npos);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"1.qst"});
}

} // namespace
} // namespace talewright
