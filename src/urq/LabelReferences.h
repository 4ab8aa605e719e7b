// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "script/Fields.h"
#include "urq/Fold.h"
#include "urq/Labels.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talewright {

// The label one command of a block refers to, as a player reads it: blanks in front taken off, then the whole
// parameter of goto and proc, the part before the first "," of btn's. A command refers to nothing otherwise.
std::optional<std::string_view> CommandTarget(std::string_view command);

namespace detail {

struct TLineBlocks {
    std::string_view Main;
    std::string_view Alternative;
};

// ParseLine's blocks, trimmed and not yet cut at "&"; the condition is left out.
TLineBlocks LineBlocks(std::string_view line);

template <typename Visit> void VisitBlock(std::string_view block, Visit& visit)
{
    for (;;) {
        const std::size_t cut = block.find('&');
        if (const auto target = CommandTarget(block.substr(0, cut)))
            visit(*target);
        if (cut == std::string_view::npos)
            return;
        block.remove_prefix(cut + 1);
    }
}

} // namespace detail

// Calls visit(std::string_view label) for every goto, proc and btn in the main and the alternative block of
// each code line, in order, repeats included; labels are untrimmed views into locationData. Gives what
// Explode, ParseLine and RecogniseCommand would, without copying: it runs for every location row drawn.
template <typename Visit> void ForEachLabelReference(std::string_view locationData, Visit&& visit)
{
    ForEachCodeLine(locationData, [&visit](std::string_view line) {
        const detail::TLineBlocks blocks = detail::LineBlocks(line);
        detail::VisitBlock(blocks.Main, visit);
        detail::VisitBlock(blocks.Alternative, visit);
    });
}

// Calls visit(std::string_view label) for every goto, proc and btn a button runs when its location is shown:
// those of its extra commands, and of any text after an "&" in its title, since the exported statement
// joins title and commands with "&" and a player runs what follows the first one. Views into buttonData.
template <typename Visit> void ForEachButtonReference(std::string_view buttonData, Visit&& visit)
{
    const TButtonFields fields = ButtonFields(buttonData);
    const std::size_t amp = fields.Title.find('&');
    if (amp != std::string_view::npos)
        detail::VisitBlock(fields.Title.substr(amp + 1), visit);
    // The export leaves out commands that are all blanks, and then writes no "&" for them.
    bool blank = true;
    for (const char c : fields.Commands)
        blank = blank && static_cast<unsigned char>(c) <= 32;
    if (!blank)
        detail::VisitBlock(fields.Commands, visit);
}

// Every label a node leads to, in order: a button's target and then those of its commands; a location's,
// those of its code lines.
template <typename Visit>
void ForEachNodeReference(int level, std::string_view text, std::string_view data, Visit&& visit)
{
    if (level == 0) {
        ForEachLabelReference(data, visit);
        return;
    }
    // The exported statement is "btn target,title": a player's target ends at the first ",".
    visit(text.substr(0, text.find(',')));
    ForEachButtonReference(data, visit);
}

} // namespace talewright
