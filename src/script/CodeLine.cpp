// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/CodeLine.h"

#include "script/Text.h"

namespace talewright {

namespace {

// The keywords carry their spaces, so a word such as "iffy" or "thenceforth" never opens a
// condition or a block, and " then " and " else " need a space on both sides.
constexpr std::string_view kIf = "if ";
constexpr std::string_view kThen = " then ";
constexpr std::string_view kElse = " else ";

// Empty pieces are dropped, so "a&&b" gives {"a", "b"}, and an empty or "&"-only block gives no
// commands at all.
std::vector<std::string> CommandsOf(std::string_view block)
{
    std::vector<std::string> commands;
    for (std::string& piece : Explode("&", block))
        if (!piece.empty())
            commands.push_back(std::move(piece));
    return commands;
}

} // namespace

std::string ComposeLine(std::string_view condition, const std::vector<std::string>& mainCommands,
                        const std::vector<std::string>& alternativeCommands)
{
    if (mainCommands.empty())
        return {};
    const std::string trimmedCondition = Trim(condition);
    std::string line;
    if (!trimmedCondition.empty())
        line = std::string(kIf) + trimmedCondition + std::string(kThen);
    line += Trim(Join(mainCommands, "&"));
    // An alternative is only written after "if ... then": without a condition the else block is
    // dropped, since a bare "else" would not read back as one.
    if (!alternativeCommands.empty() && !trimmedCondition.empty())
        line = Trim(line + std::string(kElse) + Trim(Join(alternativeCommands, "&")));
    return line;
}

TParsedLine ParseLine(std::string_view line)
{
    TParsedLine parsed;
    // When no " then " follows "if ", the whole line, "if " included, is read as the main block.
    std::string_view rest = line;
    if (line.starts_with(kIf)) {
        // The space of "if " may also open " then ": search from that space on.
        const std::size_t then = line.find(kThen, kIf.size() - 1);
        if (then != std::string_view::npos) {
            // The search starts at index 2, so " then " can be found before kIf.size(): "if then
            // y" finds it at 2, giving an empty condition and main block {"y"}.
            parsed.Condition = then >= kIf.size() ? Trim(line.substr(kIf.size(), then - kIf.size())) : std::string();
            rest = line.substr(then + kThen.size());
        }
    }
    // Only the first " else " splits: "a else b else c" gives main {"a"} and alternative {"b else
    // c"}.
    const std::size_t otherwise = rest.find(kElse);
    if (otherwise != std::string_view::npos) {
        parsed.Main = CommandsOf(Trim(rest.substr(0, otherwise)));
        parsed.Alternative = CommandsOf(Trim(rest.substr(otherwise + kElse.size())));
    } else {
        parsed.Main = CommandsOf(Trim(rest));
    }
    return parsed;
}

} // namespace talewright
