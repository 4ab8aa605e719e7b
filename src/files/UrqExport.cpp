// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UrqExport.h"

#include "files/FileAccess.h"
#include "model/Quest.h"
#include "script/Fields.h"
#include "script/Text.h"

namespace talewright {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Trim's rule (blanks and control characters off both ends) without making a copy.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// Appends straight into out: a script is made of hundreds of thousands of these, and none of them
// needs a text of its own.
template <typename Output>
void WriteButtonStatement(Output& out, std::string_view target, std::string_view buttonData, bool trimCommands)
{
    const TButtonFields fields = ButtonFields(buttonData);
    const std::string_view condition = Trimmed(fields.Condition);
    if (!condition.empty()) {
        out += std::string_view("if ");
        out += condition;
        out += std::string_view(" then ");
    }
    out += std::string_view("btn ");
    out += target;
    out += ',';
    out += fields.Title;
    if (!IsBlank(fields.Commands)) {
        out += '&';
        out += trimCommands ? Trimmed(fields.Commands) : fields.Commands;
    }
}

// An output that compares what is written with a text instead of keeping it.
class MatchingOutput {
public:
    explicit MatchingOutput(std::string_view expected) : rest_(expected) {}

    MatchingOutput& operator+=(std::string_view bytes)
    {
        if (same_ && rest_.substr(0, bytes.size()) == bytes)
            rest_.remove_prefix(bytes.size());
        else
            same_ = false;
        return *this;
    }
    MatchingOutput& operator+=(char byte) { return *this += std::string_view(&byte, 1); }
    bool Matched() const { return same_ && rest_.empty(); }

private:
    std::string_view rest_;
    bool same_ = true;
};

template <typename Output> void WriteScript(const Quest& quest, Output& out)
{
    bool locationWritten = false;
    quest.ForEach([&](const Node& node) {
        if (node.Level() != 0) {
            WriteButtonStatement(out, node.Text(), node.Data(), false);
            out += kLineEnd;
            return;
        }
        if (locationWritten) {
            out += std::string_view("end");
            out += kLineEnd;
            out += kLineEnd;
        }
        locationWritten = true;
        out += ':';
        out += node.Text();
        out += kLineEnd;
        ForEachCodeLine(node.Data(), [&out](std::string_view line) {
            if (!IsBlank(line)) {
                out += line;
                out += kLineEnd;
            }
        });
    });
    out += std::string_view("end");
    out += kLineEnd;
}

} // namespace

std::string RenderButtonStatement(std::string_view target, std::string_view buttonData, bool trimCommands)
{
    std::string statement;
    WriteButtonStatement(statement, target, buttonData, trimCommands);
    return statement;
}

bool IsButtonStatement(std::string_view statement, std::string_view target, std::string_view buttonData)
{
    MatchingOutput out(statement);
    WriteButtonStatement(out, target, buttonData, false);
    return out.Matched();
}

std::string QuestScript(const Quest& quest)
{
    // Room for every text plus the few bytes each node adds, so the script grows without copies.
    std::size_t size = 0;
    quest.ForEach([&](const Node& node) { size += node.Text().size() + node.Data().size() + 16; });
    std::string script;
    script.reserve(size);
    WriteScript(quest, script);
    return script;
}

void ExportQuest(const Quest& quest, const std::filesystem::path& folder)
{
    // Written as it is made, so an export never holds the whole script.
    WriteFileAsMade(folder / kExportFileName, [&quest](BufferedFileOutput& out) { WriteScript(quest, out); });
}

} // namespace talewright
