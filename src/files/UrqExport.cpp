// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UrqExport.h"

#include "files/FileAccess.h"
#include "model/Quest.h"
#include "urq/ExportLayout.h"

namespace talewright {

std::string QuestScript(const Quest& quest)
{
    // Room for every text plus the few bytes each node adds, so the script grows without copies.
    std::size_t size = 0;
    quest.ForEach([&](const Node& node) { size += node.Text().size() + node.Data().size() + 16; });
    std::string script;
    script.reserve(size);
    WriteExportScript(quest, script);
    return script;
}

void ExportQuest(const Quest& quest, const std::filesystem::path& folder)
{
    // Written as it is made, so an export never holds the whole script.
    WriteFileAsMade(folder / kExportFileName, [&quest](BufferedFileOutput& out) { WriteExportScript(quest, out); });
}

} // namespace talewright
