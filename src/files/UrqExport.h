// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talewright {

class Quest;

inline constexpr std::string_view kExportFileName = "1.qst";

// The whole URQ script in Export's layout (urq/ExportLayout.h).
std::string QuestScript(const Quest& quest);

// Writes folder/1.qst; on failure the previous file stays as it was.
void ExportQuest(const Quest& quest, const std::filesystem::path& folder);

} // namespace talewright
