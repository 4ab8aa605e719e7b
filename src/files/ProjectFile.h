// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/QuestError.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace talewright {

class Quest;

inline constexpr std::string_view kProjectFileName = "1.urq";

// One line per node in depth-first order: level "|" text "|" data, each ending in CR LF.
std::string ProjectText(const Quest& quest);

// Writes folder/1.urq; on failure the previous file and the quest stay as they were.
void SaveProject(const Quest& quest, const std::filesystem::path& folder);

// Replaces the quest with folder/1.urq. The file is read to its end first, so a file that cannot be read
// leaves the quest untouched. A level that is not a whole number ends loading there: the quest keeps
// the nodes before that line, and QuestError "'<level>' is not a valid integer value" is thrown.
void LoadProject(Quest& quest, const std::filesystem::path& folder);

// What Load reads from folder/1.urq: the quest of the lines up to the first level that is not a
// whole number, and then that level's error. Throws QuestError when the file cannot be read.
struct TProjectRead {
    std::unique_ptr<Quest> Read;
    std::optional<QuestError> LevelError;
};
TProjectRead ReadProject(const std::filesystem::path& folder);

// The same from bytes already read.
void LoadProjectText(Quest& quest, std::string_view text);

// Decimal in the signed 32-bit range, or up to eight hex digits after "$", "x", "X", "0x" or "0X",
// after leading spaces and at most one sign; nothing may follow.
std::optional<std::int32_t> ParseLevel(std::string_view field);

} // namespace talewright
