#pragma once

#include "files/QuestError.h"
#include "model/Quest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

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

// The quest of the file format's example: L1 with code lines C1 and C2 and buttons to L2 (title T1)
// and to L3 (title T2, condition K, commands M), then L2 without code.
inline void MakeExampleQuest(Quest& quest)
{
    quest.AppendLocation("L1", "C1@@C2");
    quest.AppendButton("L2", "T1||");
    quest.AppendButton("L3", "T2|K|M");
    quest.AppendLocation("L2", "");
}

inline constexpr std::string_view kExampleProject = "0|L1|C1@@C2\r\n"
                                                    "1|L2|T1||\r\n"
                                                    "1|L3|T2|K|M\r\n"
                                                    "0|L2|\r\n";

inline constexpr std::string_view kExampleScript = ":L1\r\n"
                                                   "C1\r\n"
                                                   "C2\r\n"
                                                   "btn L2,T1\r\n"
                                                   "if K then btn L3,T2&M\r\n"
                                                   "end\r\n"
                                                   "\r\n"
                                                   ":L2\r\n"
                                                   "end\r\n";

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

} // namespace talewright
