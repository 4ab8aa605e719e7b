// SPDX-License-Identifier: GPL-3.0-or-later
// A program killed while it saves leaves the old files whole and nothing beside them.
#include "files/FileAccess.h"
#include "files/FileTestSupport.h"
#include "files/ProjectFile.h"
#include "files/UrqExport.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace talewright {
namespace {

// Large enough that a save takes several milliseconds, so kills land inside writing too.
void MakeLargeQuest(Quest& quest)
{
    for (int location = 0; location < 3000; ++location) {
        quest.AppendLocation("loc" + std::to_string(location), "pln " + std::string(300, 'x'));
        quest.AppendButton("loc0", "back||");
    }
}

// Saves and exports for ever; the parent kills it.
[[noreturn]] void SaveForEver(const std::filesystem::path& folder)
{
    Quest quest;
    MakeLargeQuest(quest);
    for (;;) {
        SaveProject(quest, folder);
        ExportQuest(quest, folder);
    }
}

TEST(KillDuringSaveTest, LeavesWholeFilesAndNoTemporaryFile)
{
    TempFolder folder;
    Quest quest;
    MakeLargeQuest(quest);
    SaveProject(quest, folder.Path());
    ExportQuest(quest, folder.Path());
    const std::string project = folder.Read("1.urq");
    const std::string script = folder.Read("1.qst");

    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMicroseconds(500, 40000);
    for (int kill = 0; kill < 16; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveForEver(folder.Path());
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.qst", "1.urq"}));
        EXPECT_TRUE(folder.Read("1.urq") == project) << "1.urq is not whole";
        EXPECT_TRUE(folder.Read("1.qst") == script) << "1.qst is not whole";
    }
}

} // namespace
} // namespace talewright
