// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/QuestError.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace talewright {

// A fresh folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talewright-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a temporary folder";
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }

    void Write(std::string_view name, std::string_view bytes) const
    {
        std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good()) << "cannot write " << name;
    }

    std::string Read(std::string_view name) const
    {
        std::ifstream file(path_ / name, std::ios::binary);
        EXPECT_TRUE(file.good()) << "cannot read " << name;
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The names of everything in the folder, so a stray temporary file shows.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

struct CaughtError {
    bool thrown = false;
    std::string message;
    QuestError::Encoding encoding = QuestError::Encoding::System;
};

// What QuestError the action threw, if any; any other exception fails the test.
inline CaughtError CatchQuestError(const std::function<void()>& action)
{
    CaughtError caught;
    try {
        action();
    } catch (const QuestError& error) {
        caught = {true, error.what(), error.TextEncoding()};
    }
    return caught;
}

// The message of a level field that is no integer.
inline std::string IntegerError(const std::string& field)
{
    return "'" + field + "' is not a valid integer value";
}

// Lowers the largest file this process may write, so that a write fails part-way for real; the
// signal that would end the process is ignored, as the system then reports EFBIG instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

} // namespace talewright
