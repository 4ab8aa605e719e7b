// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileTestSupport.h"

#include "files/FileAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace talewright {
namespace {

TEST(FileBytesTest, HoldsTheWholeFileAndLetsGoOfWholePagesBehind)
{
    TempFolder folder;
    // The page size comes from the system, so the test holds whatever size the machine uses.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::string content;
    for (std::size_t n = 0; content.size() < 3 * page + 100; ++n)
        content += "line " + std::to_string(n) + "\r\n";
    folder.Write("1.qst", content);
    FileBytes bytes(folder.Path() / "1.qst");
    ASSERT_EQ(bytes.View(), content);
    // Only whole pages before the offset go: with 4096-byte pages, LetGo(4106) clears bytes 0 to
    // 4095 and keeps the page that holds byte 4106, as the two checks below expect.
    bytes.LetGo(page + 10);
    EXPECT_EQ(bytes.View().substr(0, page), std::string(page, '\0'));
    EXPECT_EQ(bytes.View().substr(page), std::string_view(content).substr(page));
}

TEST(FileBytesTest, AnEmptyFileHasNoBytes)
{
    TempFolder folder;
    folder.Write("1.qst", "");
    EXPECT_TRUE(FileBytes(folder.Path() / "1.qst").View().empty());
}

TEST(FileBytesTest, WhatCannotBeReadIsRefusedByName)
{
    TempFolder folder;
    // A missing file and a folder are both refused.
    for (const std::filesystem::path& path : {folder.Path() / "missing.qst", folder.Path()}) {
        const CaughtError caught = CatchQuestError([&path] { FileBytes bytes(path); });
        EXPECT_TRUE(caught.thrown) << path;
        // rfind at 0 checks only the start of the message, since the reason after the name differs
        // between the two paths.
        EXPECT_EQ(caught.message.rfind("Cannot open file \"" + path.string() + "\".", 0), 0u) << caught.message;
    }
}

} // namespace
} // namespace talewright
