// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace talewright::bench {

// The benchmarks' quests: "large" has 20,000 locations, "huge" ten times as many.
inline constexpr std::size_t kLargeLocations = 20'000;
inline constexpr std::size_t kHugeLocations = 200'000;
inline constexpr std::size_t kButtonsPerLocation = 5;
inline constexpr std::size_t kCodeLinesPerLocation = 3;

// The project file of a quest with the given number of locations, each with three code lines and
// five buttons (some with a condition, some with one or two commands), its texts Cyrillic in
// Windows-1251. The same count always gives the same bytes.
std::string GenerateProjectText(std::size_t locations);

// A folder that lives as long as the object: made fresh under the system's temporary folder.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes text as folder/1.urq, making the folder when needed.
void WriteProjectFile(const std::filesystem::path& folder, const std::string& text);

} // namespace talewright::bench
