// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/CodeLabels.h"

#include "urq/Blanks.h"
#include "urq/ExportLayout.h"

namespace talewright::detail {

CodeLabelReader::CodeLabelReader(std::string_view code) : lines_(code, "@@")
{
    if (code.find("/*") == std::string_view::npos && code.find_first_of("\r\n") == std::string_view::npos)
        return;
    // A comment or a line break can join or part lines: the code is read as the script Export writes.
    std::string text;
    text.reserve(code.size() + 64);
    while (!lines_.AtEnd()) {
        const std::string_view line = lines_.Next();
        if (!IsExportedCodeLine(line))
            continue;
        text += line;
        text += kExportLineEnd;
    }
    whole_ = std::make_unique<ScriptReading>(ReadScript(text));
}

CodeLabelReader::~CodeLabelReader() = default;

bool CodeLabelReader::NextLine(std::string_view& line)
{
    while (!lines_.AtEnd()) {
        line = lines_.Next();
        if (IsExportedCodeLine(line))
            return true;
    }
    return false;
}

bool CodeLabelReader::Next(std::string_view& label)
{
    if (whole_) {
        while (statement_ < whole_->Statements.size()) {
            const std::size_t statement = statement_++;
            if (whole_->Statements[statement].IsLabel) {
                label = whole_->Text(statement).substr(1);
                return true;
            }
        }
        return false;
    }
    // ReadScript's reading where no comment or line break can change the lines: the label line is
    // handed out at the next statement, once every "_" line glued onto it is known.
    std::string_view line;
    while (NextLine(line)) {
        const std::string_view stripped = TrimStartJs(line);
        if (stripped.empty())
            continue;
        if (IsContinuationLine(stripped)) {
            if (pending_) {
                if (!glued_)
                    glue_.assign(pendingText_);
                glued_ = true;
                glue_.append(stripped.substr(1));
            }
            continue;
        }
        const bool had = pending_;
        const std::string_view read = glued_ ? std::string_view(glue_) : pendingText_;
        pending_ = stripped.front() == ':';
        pendingText_ = pending_ ? stripped.substr(1) : std::string_view();
        glued_ = false;
        if (had) {
            label = read;
            return true;
        }
    }
    if (!pending_)
        return false;
    label = glued_ ? std::string_view(glue_) : pendingText_;
    pending_ = false;
    glued_ = false;
    return true;
}

} // namespace talewright::detail
