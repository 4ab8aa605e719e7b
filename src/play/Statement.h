// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Expression.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Reading statements: what a game runs, parsed once as the game meets it.
namespace talewright::play {

enum Keyword : int {
    kNothing = -1,
    kPrint,
    kPrintLine,
    kButton,
    kGoto,
    kProc,
    kEnd,
    kForgetProcs,
    kCls,
    kClst,
    kClsb,
    kClsl,
    kAnyKey,
    kPause,
    kInput,
    kQuit,
    kSave,
    kPerkill,
    kInvPlus,
    kInvMinus,
    kInvKill,
    kInstr,
    kImage,
    kMusic,
    kPlay,
    kTokens,
    kAssign,
    kLabel,
};

struct Statement {
    Keyword Word = kNothing;
    std::string_view Argument;
    std::string_view Name;  // assignment: before the "="
    std::string_view Value; // assignment: after the "="
};

// A statement text after its substitution: a label, a keyword and its argument, an assignment, or
// nothing at all.
Statement ReadStatement(std::string_view text);

// A statement text as §2.1 reads it, parsed once: an if with its branches, the comma form of btn, or
// a head to run now with the rest of the line after its "&".
struct Piece {
    enum class Kind : std::uint8_t { Empty, If, Button, Simple, End };
    Kind Type = Kind::Empty;

    // If.
    std::string Condition;
    bool HasThen = false;
    bool HasElse = false;
    std::optional<Expression> Compiled; // the condition, or an assignment's value, when nothing substitutes
    std::string ThenText;
    std::string ElseText;
    mutable std::unique_ptr<Piece> ThenPiece;
    mutable std::unique_ptr<Piece> ElsePiece;

    // Button (comma form).
    std::string Target;
    std::string Title;

    // Simple: the head, and the rest after the first "&".
    std::string Head;
    bool HeadSubstitutes = false;
    bool HasTail = false;
    std::string TailText;
    mutable std::unique_ptr<Piece> TailPiece;
    Statement Parsed;       // views into Head, when it does not substitute
    std::string FoldedName; // assignment: the variable
    std::string Counter;    // goto, proc: count_<label>
    mutable bool LabelLooked = false;
    mutable std::optional<std::size_t> LabelLine;

    static std::unique_ptr<Piece> Parse(std::string_view text);
    const Piece& Then() const { return Lazy(ThenPiece, ThenText); }
    const Piece& Else() const { return Lazy(ElsePiece, ElseText); }
    const Piece& Tail() const { return Lazy(TailPiece, TailText); }

private:
    static const Piece& Lazy(std::unique_ptr<Piece>& piece, const std::string& text)
    {
        if (!piece)
            piece = Parse(text);
        return *piece;
    }
};

// The statement a command press runs after its command.
const Piece& EndPiece();

} // namespace talewright::play
