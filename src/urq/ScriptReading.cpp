// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/ScriptReading.h"

#include "urq/Blanks.h"
#include "urq/Labels.h"

#include <algorithm>
#include <utility>

namespace talewright {

namespace {

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// A stretch of the text a block comment takes, "/*" to "*/" both included.
struct TSpan {
    std::size_t Begin = 0;
    std::size_t End = 0;
};

// The text without its block comments: "/*", at least one byte, then the nearest "*/". An unclosed one
// stays as text. sources maps each cut back to where the text after it came from, and comments gets
// every cut's span; both in offsets of the text given.
std::string WithoutComments(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>>& sources,
                            std::vector<TSpan>& comments)
{
    std::string out;
    out.reserve(text.size());
    sources.emplace_back(0, 0);
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find("/*", at);
        const std::size_t close = open == std::string_view::npos ? open : text.find("*/", open + 3);
        if (close == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, open - at));
        at = close + 2;
        comments.push_back({open, at});
        sources.emplace_back(out.size(), at);
    }
}

// A line of the text without its comments, and where its bytes came from.
struct TPreparedLine {
    std::size_t Source = 0;    // its first byte past the leading blanks
    std::size_t SourceEnd = 0; // past its last byte
    std::size_t Statement = kNoStatement;
    ScriptLineKind Kind = ScriptLineKind::Code;
};

std::vector<ScriptSourceLine> CutLines(std::string_view text)
{
    std::vector<ScriptSourceLine> lines;
    std::size_t at = 0;
    for (;;) {
        ScriptSourceLine line;
        line.Begin = at;
        while (at < text.size() && !IsLineBreak(text[at]))
            ++at;
        line.End = at;
        if (at < text.size())
            at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        line.Next = at;
        lines.push_back(line);
        if (line.Next == line.End)
            return lines;
    }
}

// What became of each line as written, from the prepared lines and the comments cut out.
void MarkLines(ScriptReading& reading, const std::vector<TPreparedLine>& prepared, const std::vector<TSpan>& comments)
{
    std::vector<ScriptSourceLine>& lines = reading.Lines;
    const auto lineOf = [&lines](std::size_t offset) {
        const auto it = std::upper_bound(lines.begin(), lines.end(), offset,
                                         [](std::size_t at, const ScriptSourceLine& line) { return at < line.Begin; });
        return static_cast<std::size_t>(it - lines.begin() - 1);
    };
    // Whether a line holds a byte no comment takes; comments are in order and never overlap.
    std::size_t comment = 0;
    const auto outsideComments = [&](const ScriptSourceLine& line, bool& touched) {
        while (comment < comments.size() && comments[comment].End <= line.Begin)
            ++comment;
        std::size_t at = line.Begin;
        touched = false;
        for (std::size_t c = comment; c < comments.size() && comments[c].Begin < line.End; ++c) {
            touched = true;
            if (comments[c].Begin > at)
                return true;
            at = std::max(at, comments[c].End);
        }
        return at < line.End;
    };
    std::vector<bool> inStatement(lines.size(), false);
    for (const TPreparedLine& line : prepared) {
        const std::size_t first = lineOf(line.Source);
        const std::size_t last = lineOf(line.SourceEnd - 1);
        lines[first].Kind = line.Kind;
        lines[first].Statement = line.Statement;
        for (std::size_t n = first + 1; n <= last; ++n)
            inStatement[n] = true;
        if (line.Statement != kNoStatement) {
            ScriptStatement& statement = reading.Statements[line.Statement];
            if (statement.FirstLine == kNoStatement)
                statement.FirstLine = first;
            statement.LastLine = last;
        }
    }
    std::size_t owner = kNoStatement;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        ScriptSourceLine& line = lines[n];
        bool touched = false;
        const bool outside = outsideComments(line, touched);
        if (line.Kind != ScriptLineKind::Blank) {
            owner = line.Statement;
            continue;
        }
        if (inStatement[n] && outside) {
            line.Kind = ScriptLineKind::Joined;
            line.Statement = owner;
        } else if (touched) {
            line.Kind = ScriptLineKind::Comment;
        }
    }
}

} // namespace

std::string_view ScriptReading::Label(std::size_t statement) const
{
    if (!Statements[statement].IsLabel)
        return {};
    return TrimJs(Text(statement).substr(1));
}

ScriptReading ReadScript(std::string_view text, ScriptLines lines)
{
    ScriptReading reading;
    std::size_t first = 0;
    while (first < text.size() && IsLineBreak(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsLineBreak(text[last - 1]))
        --last;
    std::vector<std::pair<std::size_t, std::size_t>> sources;
    std::vector<TSpan> comments;
    const std::string clean = WithoutComments(text.substr(first, last - first), sources, comments);
    for (TSpan& comment : comments) {
        comment.Begin += first;
        comment.End += first;
    }
    const auto sourceOf = [&](std::size_t offset) {
        auto it = std::upper_bound(sources.begin(), sources.end(), std::make_pair(offset, SIZE_MAX));
        --it;
        return first + it->second + (offset - it->first);
    };
    const bool withLines = lines == ScriptLines::Read;
    std::vector<TPreparedLine> prepared;

    reading.Prepared.reserve(clean.size());
    std::size_t at = 0;
    while (at < clean.size()) {
        std::size_t end = at;
        while (end < clean.size() && !IsLineBreak(clean[end]))
            ++end;
        const std::string_view line = std::string_view(clean).substr(at, end - at);
        const std::size_t lineStart = at;
        at = end;
        while (at < clean.size() && IsLineBreak(clean[at]))
            ++at;
        const std::string_view stripped = TrimStartJs(line);
        if (stripped.empty())
            continue;
        const std::size_t source = sourceOf(lineStart + static_cast<std::size_t>(stripped.data() - line.data()));
        TPreparedLine read;
        if (withLines) {
            read.Source = source;
            read.SourceEnd = sourceOf(end - 1) + 1;
        }
        if (IsContinuationLine(stripped)) {
            read.Kind = ScriptLineKind::Continuation;
            if (!reading.Statements.empty()) {
                reading.Prepared.append(stripped.substr(1));
                reading.Statements.back().Size = reading.Prepared.size() - reading.Statements.back().Begin;
                read.Statement = reading.Statements.size() - 1;
            }
        } else {
            ScriptStatement statement;
            statement.Begin = reading.Prepared.size();
            statement.Size = stripped.size();
            statement.Source = source;
            statement.IsLabel = stripped[0] == ':';
            reading.Prepared.append(stripped);
            reading.Statements.push_back(statement);
            read.Kind = statement.IsLabel ? ScriptLineKind::Label : ScriptLineKind::Code;
            read.Statement = reading.Statements.size() - 1;
        }
        if (withLines)
            prepared.push_back(read);
    }
    reading.Prepared.shrink_to_fit();
    // Labels once every continuation is glued on: they belong to the label.
    for (std::size_t n = 0; n < reading.Statements.size(); ++n) {
        ScriptStatement& statement = reading.Statements[n];
        if (statement.IsLabel)
            statement.FirstOfLabel = reading.LabelStatements.emplace(PlayerLabelKey(reading.Text(n).substr(1)), n).second;
    }
    if (withLines) {
        reading.Lines = CutLines(text);
        MarkLines(reading, prepared, comments);
    }
    return reading;
}

} // namespace talewright
