// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace talewright {

// How a player reads a whole script text before it runs a line of it, in this order: the line breaks at
// both ends of the text go; every block comment goes, from "/*" and at least one byte to the nearest "*/",
// line breaks inside it included (an unclosed one stays as text); the text is cut at every run of CR and
// LF; each line loses its leading blanks (TrimJs's) and an empty one goes; a line that begins with "_" and
// not "__" is glued without its "_" onto the statement before (or dropped when there is none); a statement
// that begins with ":" is a label line, and of labels equal in the player's form (PlayerLabelKey) the
// first wins. Trailing blanks stay.

// What a player makes of one line of the text as written.
enum class ScriptLineKind : std::uint8_t {
    Blank,        // empty, or blanks only
    Comment,      // nothing but block comment and blanks
    Label,        // begins a label line: ":" first once comments and leading blanks are off
    Code,         // begins any other statement
    Continuation, // "_" first (not "__"): glued onto the statement before, or dropped when there is none
    Joined,       // goes on with a statement begun on a line above: a block comment over the line
                  // break between them was cut out
};

inline constexpr std::size_t kNoStatement = static_cast<std::size_t>(-1);

// Whether a line, its leading blanks off, is glued onto the statement before it: "_" first, not "__".
constexpr bool IsContinuationLine(std::string_view stripped)
{
    return !stripped.empty() && stripped[0] == '_' && (stripped.size() < 2 || stripped[1] != '_');
}

// A line of the text as written, cut at each CR, LF or CR LF: line number n is Lines[n - 1]. Its bytes
// are text[Begin, End); text[End, Next) is its line break, empty for the last line.
struct ScriptSourceLine {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::size_t Next = 0;
    ScriptLineKind Kind = ScriptLineKind::Blank;
    // The statement the line's bytes go to: kNoStatement for Blank, Comment and a dropped Continuation.
    std::size_t Statement = kNoStatement;
};

// A line as the player runs it.
struct ScriptStatement {
    std::size_t Begin = 0; // its bytes in ScriptReading::Prepared
    std::size_t Size = 0;
    std::size_t Source = 0; // where its first byte stands in the text
    // Its first and last line in ScriptReading::Lines (continuations and joined lines included), when
    // the lines were asked for; kNoStatement otherwise.
    std::size_t FirstLine = kNoStatement;
    std::size_t LastLine = kNoStatement;
    bool IsLabel = false;
    // A label line whose label no label line before it has, in the player's form: jumps lead here.
    bool FirstOfLabel = false;
};

struct ScriptReading {
    // The statements' bytes one after the other.
    std::string Prepared;
    std::vector<ScriptStatement> Statements;
    // Only when asked for: the text's lines as written, every one of them.
    std::vector<ScriptSourceLine> Lines;
    // The statement of each label, in the player's form (PlayerLabelKey): the first of equal labels.
    std::unordered_map<std::string, std::size_t> LabelStatements;

    std::string_view Text(std::size_t statement) const
    {
        const ScriptStatement& read = Statements[statement];
        return std::string_view(Prepared).substr(read.Begin, read.Size);
    }
    // A label line's label as written after ":", trimmed (TrimJs) and not folded; empty for other lines.
    std::string_view Label(std::size_t statement) const;
};

// One line of the text as written, and what a player makes of it.
struct ScriptLine {
    std::size_t Begin = 0; // its bytes are text[Begin, End), its line break text[End, Next)
    std::size_t End = 0;
    std::size_t Next = 0;
    ScriptLineKind Kind = ScriptLineKind::Blank;
    // What the whole line is that block comments join it into: Blank, Label, Code or Continuation.
    ScriptLineKind Joined = ScriptLineKind::Blank;
    // A block comment takes some of its bytes or its line break.
    bool Touched = false;
    // The line is part of a "_" line with no statement before it, which a player drops.
    bool Dropped = false;
    // As in ScriptSourceLine: the statement its bytes go to, counted from 0.
    std::size_t Statement = kNoStatement;
};

// Reads a script's lines one by one as a player reads the whole text, holding no more than the line and
// those block comments join to it, so that a reader of a huge script can let go of what lies behind.
class ScriptLineReader {
public:
    explicit ScriptLineReader(std::string_view text) : text_(text) {}

    // The next line; false past the last one.
    bool Next(ScriptLine& line);
    // Hands each piece of the bytes the line last given by Next adds to its statement, in order, to add:
    // from its first byte past the blanks (and a "_"), block comments cut out. Nothing for a line
    // that adds none.
    template <typename Add> void Pieces(Add&& add) const
    {
        for (std::size_t piece = firstPiece_; piece < pieces_.size() && pieces_[piece].Line == served_ - 1; ++piece)
            add(text_.substr(pieces_[piece].Begin, pieces_[piece].End - pieces_[piece].Begin));
    }

private:
    struct TPiece {
        std::size_t Line = 0; // in lines_
        std::size_t Begin = 0;
        std::size_t End = 0;
    };

    void ReadJoinedLine();
    void Classify();
    std::size_t FindBreak(std::size_t at);
    std::size_t FindComment(std::size_t at);

    std::string_view text_;
    std::size_t at_ = 0;
    bool done_ = false;
    std::size_t statements_ = 0;
    // The lines of the joined line being handed out, and the pieces its statement gets from them.
    std::vector<ScriptLine> lines_;
    std::vector<TPiece> pieces_;
    std::size_t served_ = 0;
    std::size_t firstPiece_ = 0;
    // The next CR, LF and "/*" found, with where that comment closes: each is looked for once.
    std::size_t nextCr_ = 0;
    std::size_t nextLf_ = 0;
    std::size_t commentOpen_ = 0;
    std::size_t commentClose_ = 0;
    bool crSought_ = false;
    bool lfSought_ = false;
    bool commentSought_ = false;
};

enum class ScriptLines : bool { Skip, Read };

// The text read as a player reads it; with ScriptLines::Read also what became of each line as written.
ScriptReading ReadScript(std::string_view text, ScriptLines lines = ScriptLines::Skip);

} // namespace talewright
