#include "files/UrqExport.h"

#include "files/FileAccess.h"
#include "model/Quest.h"
#include "script/Text.h"

namespace talewright {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

} // namespace

std::string RenderButtonStatement(std::string_view target, std::string_view buttonData, bool trimCommands)
{
    const TExplodeResult fields = Explode("|", buttonData);
    const std::string& title = fields[0];
    const std::string condition = fields.size() > 1 ? Trim(fields[1]) : std::string();
    const std::string_view commands = fields.size() > 2 ? std::string_view(fields[2]) : std::string_view();

    std::string statement;
    if (!condition.empty())
        statement = "if " + condition + " then ";
    statement += "btn ";
    statement += target;
    statement += ',';
    statement += title;
    if (!IsBlank(commands)) {
        statement += '&';
        statement += trimCommands ? Trim(commands) : std::string(commands);
    }
    return statement;
}

std::string QuestScript(const Quest& quest)
{
    std::string script;
    bool locationWritten = false;
    quest.ForEach([&](const Node& node) {
        if (node.Level() != 0) {
            script += RenderButtonStatement(node.Text(), node.Data(), false);
            script += kLineEnd;
            return;
        }
        if (locationWritten) {
            script += "end";
            script += kLineEnd;
            script += kLineEnd;
        }
        locationWritten = true;
        script += ':';
        script += node.Text();
        script += kLineEnd;
        const std::string_view data = node.Data();
        const std::string_view code = data.substr(0, data.find('|'));
        for (const std::string& line : Explode("@@", code)) {
            if (IsBlank(line))
                continue;
            script += line;
            script += kLineEnd;
        }
    });
    script += "end";
    script += kLineEnd;
    return script;
}

void ExportQuest(const Quest& quest, const std::filesystem::path& folder)
{
    WriteFileAtomically(folder / kExportFileName, QuestScript(quest));
}

} // namespace talewright
