// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "urq/Fold.h"

#include <string_view>

namespace talewright {

// A statement's first word and the rest after it.
struct TFirstWord {
    std::string_view Word;
    // Past the space that ends the word; the empty view at the statement's end when no space does.
    std::string_view Rest;
};

// The first word runs to the first space: a tab or another blank does not end it, so "goto<tab>x" is one
// word. The caller has taken the blanks in front off by its own rule (TrimStartJs for a player).
constexpr TFirstWord FirstWord(std::string_view statement)
{
    const std::size_t space = statement.find(' ');
    if (space == std::string_view::npos)
        return {statement, statement.substr(statement.size())};
    return {statement.substr(0, space), statement.substr(space + 1)};
}

// Where a line's first command ends: its first "&" outside a [[link]] (an unclosed "[[" opens none); npos
// when the line is one command.
constexpr std::size_t CommandSplit(std::string_view line)
{
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '&')
            return at;
        if (line[at] == '[' && at + 1 < line.size() && line[at + 1] == '[') {
            const std::size_t close = line.find("]]", at + 2);
            if (close != std::string_view::npos)
                at = close + 1;
        }
    }
    return std::string_view::npos;
}

// Whether a first word is the keyword (given in lower case), in any case.
inline bool IsKeyword(std::string_view word, std::string_view keyword)
{
    return EqualFolded(word, keyword);
}

} // namespace talewright
