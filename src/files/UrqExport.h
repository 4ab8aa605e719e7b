// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talewright {

class Quest;

inline constexpr std::string_view kExportFileName = "1.qst";

// The URQ line for a button: [if <condition> then ]btn <target>,<title>[&<commands>].
// The preview shows the commands trimmed, the export as stored.
std::string RenderButtonStatement(std::string_view target, std::string_view buttonData, bool trimCommands);

// Whether the statement is exactly what RenderButtonStatement(target, buttonData, false) makes, found
// without making it.
bool IsButtonStatement(std::string_view statement, std::string_view target, std::string_view buttonData);

// The whole URQ script, every line ending in CR LF.
std::string QuestScript(const Quest& quest);

// Writes folder/1.qst; on failure the previous file stays as it was.
void ExportQuest(const Quest& quest, const std::filesystem::path& folder);

} // namespace talewright
