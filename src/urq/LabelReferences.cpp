// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/LabelReferences.h"

#include "urq/Blanks.h"
#include "urq/Statement.h"

namespace talewright {

std::optional<std::string_view> CommandTarget(std::string_view command)
{
    // A player takes the blanks off the front of every command, the ones after an "&" too.
    while (!command.empty() && IsControlOrSpace(command.front()))
        command.remove_prefix(1);
    // "goto<tab> x" is no goto. A keyword alone leads to the empty label at the end of the command, where a
    // rename writes the new one.
    const auto [word, param] = FirstWord(command);
    if (IsKeyword(word, "goto") || IsKeyword(word, "proc"))
        return param;
    if (IsKeyword(word, "btn"))
        return param.substr(0, param.find(','));
    return std::nullopt;
}

namespace detail {

TLineBlocks LineBlocks(std::string_view line)
{
    constexpr std::string_view kIf = "if ";
    constexpr std::string_view kThen = " then ";
    constexpr std::string_view kElse = " else ";
    std::string_view rest = line;
    if (line.starts_with(kIf)) {
        // As ParseLine: the space of "if " may also open " then ".
        const std::size_t then = line.find(kThen, kIf.size() - 1);
        if (then != std::string_view::npos)
            rest = line.substr(then + kThen.size());
    }
    const std::size_t otherwise = rest.find(kElse);
    if (otherwise == std::string_view::npos)
        return {TrimControlAndSpace(rest), {}};
    return {TrimControlAndSpace(rest.substr(0, otherwise)), TrimControlAndSpace(rest.substr(otherwise + kElse.size()))};
}

} // namespace detail

} // namespace talewright
