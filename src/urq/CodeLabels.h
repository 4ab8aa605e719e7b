// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "script/Fields.h"
#include "urq/ScriptReading.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace talewright {

// The label lines a player finds in a location's code. Export writes the location's label line and then
// each code line it keeps on a line of its own (urq/ExportLayout.h); a player reads them as ReadScript
// does: block comments cut out, lines cut at line breaks, leading blanks (TrimStartJs) off and empty
// lines dropped, a "_" line (not "__") glued onto the line before. A line whose first byte is then ":"
// is a label line, and its label is everything after the ":", the "_" lines glued on included.
//
// The code is read on its own. That is exact but for a block comment that opens or closes outside the
// code (in the label, a button or another location): only the whole script tells where such a comment
// runs, so here a "/*" the code does not close, and a "*/" it did not open, are text. A "_" line first in
// the code goes onto the location's own label line, so it makes no label here.

namespace detail {

// Hands out the labels of one location's code in order.
class CodeLabelReader {
public:
    explicit CodeLabelReader(std::string_view code);
    ~CodeLabelReader();
    CodeLabelReader(const CodeLabelReader&) = delete;
    CodeLabelReader& operator=(const CodeLabelReader&) = delete;

    // The next label, as written after its ":"; the view holds until the next call.
    bool Next(std::string_view& label);

private:
    bool NextLine(std::string_view& line);

    TFieldReader lines_;
    // Code with a block comment or a line break is read whole by ReadScript; other code line by line.
    std::unique_ptr<ScriptReading> whole_;
    std::size_t statement_ = 0;
    // The label line read last, waiting for the "_" lines that may follow it.
    bool pending_ = false;
    bool glued_ = false;
    std::string_view pendingText_;
    std::string glue_;
};

} // namespace detail

// Calls visit(std::string_view label) for each label line of a location's code, in order, repeats
// included; the label as written after ":", blanks around it kept, valid during the call only.
template <typename Visit> void ForEachCodeLabel(std::string_view locationData, Visit&& visit)
{
    const std::string_view code = LocationCode(locationData);
    // Every label line begins with a ":" of the code: most code has none, and costs one scan.
    if (code.find(':') == std::string_view::npos)
        return;
    detail::CodeLabelReader reader(code);
    for (std::string_view label; reader.Next(label);)
        visit(label);
}

} // namespace talewright
