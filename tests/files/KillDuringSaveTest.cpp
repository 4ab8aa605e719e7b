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
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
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

        // Killed in the instant between naming the new file and renaming it, a save leaves that
        // file, whole, under a name of its own; nothing else is ever left.
        for (const std::string& name : folder.Entries()) {
            if (name == "1.urq" || name == "1.qst")
                continue;
            ASSERT_TRUE(name.starts_with("1.urq.talewright-") || name.starts_with("1.qst.talewright-")) << name;
            EXPECT_TRUE(folder.Read(name) == (name.starts_with("1.urq") ? project : script)) << name;
        }
        EXPECT_TRUE(folder.Read("1.urq") == project) << "1.urq is not whole";
        EXPECT_TRUE(folder.Read("1.qst") == script) << "1.qst is not whole";

        // The next save of each file takes away what such a kill left.
        SaveProject(quest, folder.Path());
        ExportQuest(quest, folder.Path());
        EXPECT_EQ(folder.Entries(), (std::set<std::string>{"1.qst", "1.urq"}));
    }
}

// Only a file that a save of ours named and no live save holds is taken away.
TEST(KillDuringSaveTest, NextSaveRemovesOnlyAbandonedFilesOfItsOwn)
{
    TempFolder folder;
    for (const char* name : {"1.qst.talewright-abcdef", "1.qst.talewright-held00", "1.qst.talewright-abc",
                             "1.qst.backup", "1.qst.abcdef", "1.urq.talewright-abcdef"})
        folder.Write(name, "kept?");
    std::filesystem::create_directory(folder.Path() / "1.qst.talewright-folder");
    const int held = ::open((folder.Path() / "1.qst.talewright-held00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    WriteFileAtomically(folder.Path() / "1.qst", "new");
    ::close(held);

    EXPECT_EQ(folder.Entries(),
              (std::set<std::string>{"1.qst", "1.qst.talewright-held00", "1.qst.talewright-abc", "1.qst.backup",
                                     "1.qst.abcdef", "1.urq.talewright-abcdef", "1.qst.talewright-folder"}));
    EXPECT_EQ(folder.Read("1.qst"), "new");
}

} // namespace
} // namespace talewright
