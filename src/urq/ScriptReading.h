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

enum class ScriptLines : bool { Skip, Read };

// The text read as a player reads it; with ScriptLines::Read also what became of each line as written.
ScriptReading ReadScript(std::string_view text, ScriptLines lines = ScriptLines::Skip);

} // namespace talewright
