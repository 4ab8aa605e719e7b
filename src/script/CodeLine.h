// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talewright {

// A code line: [if <condition> then ]<main block>[ else <alternative block>], blocks joined with "&".
struct TParsedLine {
    std::string Condition;
    std::vector<std::string> Main;
    std::vector<std::string> Alternative;
};

// Empty when the main block is empty: such a composition gives no line at all.
std::string ComposeLine(std::string_view condition, const std::vector<std::string>& mainCommands,
                        const std::vector<std::string>& alternativeCommands);

TParsedLine ParseLine(std::string_view line);

} // namespace talewright
