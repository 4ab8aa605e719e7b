// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "script/Fields.h"
#include "script/Text.h"
#include "urq/Blanks.h"

#include <string>
#include <string_view>

namespace talewright {

// The layout Export writes, one home for the exporter and for a player reading the quest in place.
// A location is a block: ":" and its label, its code lines that are not blank, one btn statement per
// button, then "end". Blocks are parted by an empty line; a quest without locations is "end" alone.
// Every line ends in CR LF.

inline constexpr std::string_view kExportLineEnd = "\r\n";
inline constexpr std::string_view kExportEnd = "end";

// Whether Export writes a location's code line: every one that is not blank by the editor's Trim.
inline bool IsExportedCodeLine(std::string_view line)
{
    return !IsBlank(line);
}

// The URQ line for a button: [if <condition> then ]btn <target>,<title>[&<commands>]. Appends straight
// into out: a script is made of hundreds of thousands of these, and none of them needs a text of its own.
// The preview shows the commands trimmed, the export as stored.
template <typename Output>
void WriteButtonStatement(Output& out, std::string_view target, std::string_view buttonData, bool trimCommands)
{
    const TButtonFields fields = ButtonFields(buttonData);
    const std::string_view condition = TrimControlAndSpace(fields.Condition);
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
        out += trimCommands ? TrimControlAndSpace(fields.Commands) : fields.Commands;
    }
}

std::string RenderButtonStatement(std::string_view target, std::string_view buttonData, bool trimCommands);

// The label line of a location, without its line end.
template <typename Output> void WriteLabelLine(Output& out, std::string_view label)
{
    out += ':';
    out += label;
}

// The whole script of a quest (anything with ForEach over its nodes in depth-first order, each with
// Level(), Text() and Data()). atLocation(out) is called where each location's block begins.
template <typename Quest, typename Output, typename AtLocation>
void WriteExportScript(const Quest& quest, Output& out, AtLocation&& atLocation)
{
    bool locationWritten = false;
    quest.ForEach([&](const auto& node) {
        if (node.Level() != 0) {
            WriteButtonStatement(out, node.Text(), node.Data(), false);
            out += kExportLineEnd;
            return;
        }
        if (locationWritten) {
            out += kExportEnd;
            out += kExportLineEnd;
            out += kExportLineEnd;
        }
        locationWritten = true;
        atLocation(out);
        WriteLabelLine(out, node.Text());
        out += kExportLineEnd;
        ForEachCodeLine(node.Data(), [&out](std::string_view line) {
            if (IsExportedCodeLine(line)) {
                out += line;
                out += kExportLineEnd;
            }
        });
    });
    out += kExportEnd;
    out += kExportLineEnd;
}

template <typename Quest, typename Output> void WriteExportScript(const Quest& quest, Output& out)
{
    WriteExportScript(quest, out, [](const Output&) {});
}

} // namespace talewright
