// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/ScriptReading.h"

#include "urq/Blanks.h"
#include "urq/Labels.h"

#include <algorithm>
#include <cstring>

namespace talewright {

namespace {

// Equal to npos, so a position that is not found compares above every real offset and loses to it
// in std::min.
constexpr std::size_t kNowhere = std::string_view::npos;

// The length of the break at at: 2 for CR LF, 1 for a lone CR or LF, and 0 at the text's end,
// where the last line has none.
std::size_t BreakLength(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Searches with memchr from at; returns kNowhere when at is past the end or the byte is absent.
std::size_t Find(std::string_view text, char c, std::size_t at)
{
    if (at >= text.size())
        return kNowhere;
    const void* found = std::memchr(text.data() + at, c, text.size() - at);
    return found == nullptr ? kNowhere : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

} // namespace

// Gives the first CR or LF at or after at, or the text's size when there is neither. A cached find
// stands while it is not behind at, and one that found none is never sought again; this relies on
// the offsets asked for never decreasing.
std::size_t ScriptLineReader::FindBreak(std::size_t at)
{
    // Each of CR and LF is looked for again only once the one found lies behind.
    if (!crSought_ || (nextCr_ != kNowhere && nextCr_ < at)) {
        nextCr_ = Find(text_, '\r', at);
        crSought_ = true;
    }
    if (!lfSought_ || (nextLf_ != kNowhere && nextLf_ < at)) {
        nextLf_ = Find(text_, '\n', at);
        lfSought_ = true;
    }
    return std::min({nextCr_, nextLf_, text_.size()});
}

// The first block comment at or after the offset: "/*", at least one byte, then the nearest "*/". Once one
// is left unclosed no other closes either, and all the rest is text.
std::size_t ScriptLineReader::FindComment(std::size_t at)
{
    // A cached result stands when nothing was found or when it lies at or after at, so kNowhere
    // sticks for the rest of the text.
    if (commentSought_ && (commentOpen_ == kNowhere || commentOpen_ >= at))
        return commentOpen_;
    commentSought_ = true;
    commentOpen_ = text_.find("/*", at);
    if (commentOpen_ != kNowhere) {
        commentClose_ = text_.find("*/", commentOpen_ + 3);
        if (commentClose_ == kNowhere)
            commentOpen_ = kNowhere;
        else
            commentClose_ += 2;
    }
    return commentOpen_;
}

// One line as a player reads it: from a line break outside comments to the next, the comments between cut
// out, so that a comment over line breaks joins the lines it spans.
void ScriptLineReader::ReadJoinedLine()
{
    // Each call begins a new joined line, so Pieces and Next see only its lines and pieces.
    lines_.clear();
    pieces_.clear();
    served_ = 0;
    firstPiece_ = 0;
    ScriptLine line;
    line.Begin = at_;
    std::size_t at = at_;
    // Most lines hold no comment: one line, one piece.
    if (const std::size_t lineBreak = FindBreak(at); FindComment(at) >= lineBreak) {
        if (lineBreak > at)
            pieces_.push_back({0, at, lineBreak});
        line.End = lineBreak;
        line.Next = lineBreak + BreakLength(text_, lineBreak);
        lines_.push_back(line);
        at_ = line.Next;
        // A break at the text's size is no break, so this line is the last.
        done_ = lineBreak == text_.size();
        Classify();
        return;
    }
    for (;;) {
        const std::size_t lineBreak = FindBreak(at);
        const std::size_t open = FindComment(at);
        // The bytes before the comment go to the current line, and each line break inside the
        // comment closes a line of its own, marked Touched.
        if (open < lineBreak) {
            if (open > at)
                pieces_.push_back({lines_.size(), at, open});
            line.Touched = true;
            const std::size_t close = commentClose_;
            // Bytes after the close, up to the next break outside a comment, go to the line on
            // which the comment ends.
            for (std::size_t inside = FindBreak(open); inside < close; inside = FindBreak(line.Begin)) {
                line.End = inside;
                line.Next = inside + BreakLength(text_, inside);
                lines_.push_back(line);
                line = ScriptLine();
                line.Begin = lines_.back().Next;
                line.Touched = true;
            }
            at = close;
            continue;
        }
        if (lineBreak > at)
            pieces_.push_back({lines_.size(), at, lineBreak});
        line.End = lineBreak;
        line.Next = lineBreak + BreakLength(text_, lineBreak);
        lines_.push_back(line);
        at_ = line.Next;
        done_ = lineBreak == text_.size();
        break;
    }
    Classify();
}

// Sets each line's kind and statement, and trims the pieces to what the statement gets. Leading
// blanks may run across pieces split by comments, so the search goes piece by piece.
void ScriptLineReader::Classify()
{
    // The first byte a player does not take off as a blank.
    std::size_t first = 0;
    std::size_t start = kNowhere;
    for (; first < pieces_.size(); ++first) {
        const std::string_view piece = text_.substr(pieces_[first].Begin, pieces_[first].End - pieces_[first].Begin);
        const std::string_view stripped = TrimStartJs(piece);
        if (!stripped.empty()) {
            start = pieces_[first].Begin + (piece.size() - stripped.size());
            break;
        }
    }
    // The line holds only blanks and comments, so no statement is counted and no pieces stay.
    if (start == kNowhere) {
        for (ScriptLine& line : lines_)
            line.Kind = line.Touched ? ScriptLineKind::Comment : ScriptLineKind::Blank;
        pieces_.clear();
        return;
    }
    // "__" is no continuation, though a comment stand between the two.
    const auto nextByte = [&]() -> char {
        if (start + 1 < pieces_[first].End)
            return text_[start + 1];
        return first + 1 < pieces_.size() ? text_[pieces_[first + 1].Begin] : '\0';
    };
    ScriptLineKind joined = ScriptLineKind::Code;
    if (text_[start] == ':')
        joined = ScriptLineKind::Label;
    else if (text_[start] == '_' && nextByte() != '_')
        joined = ScriptLineKind::Continuation;
    std::size_t statement = kNoStatement;
    bool dropped = false;
    if (joined == ScriptLineKind::Continuation) {
        // A continuation before any statement is dropped, and its Statement stays kNoStatement;
        // otherwise it joins the latest statement. Either way start skips the "_".
        dropped = statements_ == 0;
        if (!dropped)
            statement = statements_ - 1;
        ++start;
    } else {
        // Each Label or Code line takes the next statement number, counted over the whole text.
        statement = statements_++;
    }
    // These are taken before the erase: the lines holding the first kept piece and the last piece.
    const std::size_t firstLine = pieces_[first].Line;
    const std::size_t lastLine = pieces_.back().Line;
    if (first > 0)
        pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(first));
    // The first piece now begins at the first kept byte; if that empties it, as for a lone "_", it
    // is removed and the line adds nothing.
    pieces_.front().Begin = start;
    if (pieces_.front().Begin == pieces_.front().End)
        pieces_.erase(pieces_.begin());
    if (lines_.size() == 1) {
        ScriptLine& line = lines_.front();
        line.Kind = line.Joined = joined;
        line.Dropped = dropped;
        line.Statement = statement;
        return;
    }
    // The line holding the first kept byte takes the kind, and later lines that still hold pieces
    // are Joined to the same statement. Any other line, before that one or holding only comment
    // and blanks, is Comment or Blank.
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        ScriptLine& line = lines_[n];
        line.Joined = joined;
        line.Dropped = dropped;
        if (n == firstLine) {
            line.Kind = joined;
            line.Statement = statement;
        } else if (n > firstLine && n <= lastLine &&
                   std::any_of(pieces_.begin(), pieces_.end(), [n](const TPiece& piece) { return piece.Line == n; })) {
            line.Kind = ScriptLineKind::Joined;
            line.Statement = statement;
        } else {
            line.Kind = line.Touched ? ScriptLineKind::Comment : ScriptLineKind::Blank;
        }
    }
}

bool ScriptLineReader::Next(ScriptLine& line)
{
    if (served_ == lines_.size()) {
        if (done_)
            return false;
        ReadJoinedLine();
    }
    line = lines_[served_++];
    // Skips the pieces of lines already served, so Pieces begins at this line's own.
    while (firstPiece_ < pieces_.size() && pieces_[firstPiece_].Line < served_ - 1)
        ++firstPiece_;
    return true;
}

// statement must index Statements; the label is taken from the byte after ":".
std::string_view ScriptReading::Label(std::size_t statement) const
{
    if (!Statements[statement].IsLabel)
        return {};
    return TrimJs(Text(statement).substr(1));
}

ScriptReading ReadScript(std::string_view text, ScriptLines lines)
{
    ScriptReading reading;
    // Prepared holds only bytes of text, each at most once, so the text's size is room enough.
    reading.Prepared.reserve(text.size());
    const bool withLines = lines == ScriptLines::Read;
    ScriptLineReader reader(text);
    ScriptLine line;
    for (std::size_t number = 0; reader.Next(line); ++number) {
        if (withLines)
            reading.Lines.push_back({line.Begin, line.End, line.Next, line.Kind, line.Statement});
        // Blank, Comment and dropped lines add nothing.
        if (line.Statement == kNoStatement)
            continue;
        // The reader numbers Label and Code lines in the order it meets them, so the statement
        // pushed here has the index line.Statement.
        if (line.Kind == ScriptLineKind::Label || line.Kind == ScriptLineKind::Code) {
            ScriptStatement statement;
            statement.Begin = reading.Prepared.size();
            statement.IsLabel = line.Kind == ScriptLineKind::Label;
            statement.Source = kNowhere;
            if (withLines)
                statement.FirstLine = number;
            reading.Statements.push_back(statement);
        }
        // Continuation and Joined lines add to the last statement pushed, so appending to Prepared
        // extends its bytes, and Size is recomputed from Begin after each line.
        ScriptStatement& statement = reading.Statements[line.Statement];
        reader.Pieces([&](std::string_view piece) {
            // Pieces are views into text, so the pointer difference is the first byte's offset.
            if (statement.Source == kNowhere)
                statement.Source = static_cast<std::size_t>(piece.data() - text.data());
            reading.Prepared.append(piece);
        });
        statement.Size = reading.Prepared.size() - statement.Begin;
        if (withLines)
            statement.LastLine = number;
    }
    // Frees the reserved room that comments and blanks left unused.
    reading.Prepared.shrink_to_fit();
    // Labels once every continuation is glued on: they belong to the label.
    for (std::size_t n = 0; n < reading.Statements.size(); ++n) {
        ScriptStatement& statement = reading.Statements[n];
        // emplace keeps the first statement of equal keys and says whether it inserted: ":Start"
        // and a later ": start" both key "start", so only the first is FirstOfLabel.
        if (statement.IsLabel)
            statement.FirstOfLabel = reading.LabelStatements.emplace(PlayerLabelKey(reading.Text(n).substr(1)), n).second;
    }
    return reading;
}

} // namespace talewright
