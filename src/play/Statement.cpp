// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Statement.h"

#include "urq/Blanks.h"
#include "urq/Labels.h"
#include "urq/Statement.h"


namespace talewright::play {

namespace {

// A keyword's name in its folded form, paired with the keyword it stands for.
struct KeywordName {
    std::string_view Name;
    Keyword Word;
};

// Several spellings share a keyword: "p" and "print", "pln" and "println", "perkill" and
// "varkill".
constexpr KeywordName kKeywords[] = {
    {"p", kPrint},           {"print", kPrint},     {"pln", kPrintLine},
    {"println", kPrintLine}, {"btn", kButton},      {"goto", kGoto},
    {"proc", kProc},         {"end", kEnd},         {"forget_procs", kForgetProcs},
    {"cls", kCls},           {"clst", kClst},       {"clsb", kClsb},
    {"clsl", kClsl},         {"anykey", kAnyKey},   {"pause", kPause},
    {"input", kInput},       {"quit", kQuit},       {"save", kSave},
    {"perkill", kPerkill},   {"varkill", kPerkill}, {"inv+", kInvPlus},
    {"inv-", kInvMinus},     {"invkill", kInvKill}, {"instr", kInstr},
    {"image", kImage},       {"music", kMusic},     {"play", kPlay},
    {"tokens", kTokens},
};

// A linear search over kKeywords; the word must already be folded, and a word not listed gives
// kNothing.
Keyword KeywordOf(std::string_view folded)
{
    for (const auto& keyword : kKeywords)
        if (keyword.Name == folded)
            return keyword.Word;
    return kNothing;
}

} // namespace

// A statement text after its substitution: a label, a keyword and its argument, an assignment, or
// nothing at all.
Statement ReadStatement(std::string_view text)
{
    Statement statement;
    text = TrimStartJs(text);
    const auto [first, argument] = FirstWord(text);
    const std::string word = FoldCase(first);
    // A first word starting with ':' makes the whole statement a label, with no argument kept.
    if (!word.empty() && word[0] == ':') {
        statement.Word = kLabel;
        return statement;
    }
    Keyword keyword = KeywordOf(word);
    // "image" or "music" followed by "=" is an assignment to a variable of that name rather than
    // the command, so "image = 3" falls through to the assignment below.
    if ((keyword == kImage || keyword == kMusic) && !TrimStartJs(argument).empty() && TrimStartJs(argument)[0] == '=')
        keyword = kNothing;
    if (keyword != kNothing) {
        statement.Word = keyword;
        statement.Argument = argument;
        return statement;
    }
    // An assignment splits at the first "=", which must not be the first character. Name keeps any
    // blanks before the "=" and Value keeps those after it, so "x = 3" gives Name "x " and Value "
    // 3". A text with no such "=" stays kNothing.
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && equals > 0) {
        statement.Word = kAssign;
        statement.Name = text.substr(0, equals);
        statement.Value = text.substr(equals + 1);
    }
    return statement;
}

// An empty or all-blank text gives an Empty piece. Branches and tails are kept as text and parsed
// only when Then, Else or Tail first asks for them.
std::unique_ptr<Piece> Piece::Parse(std::string_view raw)
{
    auto piece = std::make_unique<Piece>();
    std::string_view text = TrimStartJs(raw);
    if (text.empty())
        return piece;
    const auto [first, rest] = FirstWord(text);
    const std::string word = FoldCase(first);
    if (word == "if") {
        piece->Type = Kind::If;
        const std::size_t ifAt = text.find("if ");
        // The condition starts after the first "if ", or right after the two letters when no "if "
        // is found.
        const std::size_t conditionStart = ifAt == std::string_view::npos ? 2 : ifAt + 3;
        const std::size_t then = text.find(" then ");
        // An " else " counts for this if only when it comes before any nested " if "; otherwise it
        // belongs to the inner if. So "if a then if b then x else y" has no else here, and its
        // then text is "if b then x else y".
        const std::size_t nested = text.find(" if ", 1);
        const std::string_view before = text.substr(0, nested == std::string_view::npos ? nested : nested + 1);
        const bool elseBeforeNested = before.find(" else ") != std::string_view::npos;
        const std::size_t elseAt = elseBeforeNested ? text.find(" else ") : std::string_view::npos;
        if (then != std::string_view::npos) {
            piece->HasThen = true;
            // A " then " that does not come after the condition start leaves the condition empty.
            piece->Condition =
                std::string(text.substr(conditionStart, then > conditionStart ? then - conditionStart : 0));
            const std::size_t thenStart = then + 6;
            // The then text runs up to the else, or to the end of the text when there is no else;
            // an else right at the then leaves it empty.
            if (elseAt == std::string_view::npos)
                piece->ThenText = std::string(text.substr(thenStart));
            else if (elseAt > thenStart)
                piece->ThenText = std::string(text.substr(thenStart, elseAt - thenStart));
        }
        if (elseAt != std::string_view::npos) {
            piece->HasElse = true;
            piece->ElseText = std::string(text.substr(elseAt + 6));
        }
        // The condition is compiled now only when substitution cannot change it; otherwise
        // Compiled stays empty.
        if (piece->HasThen && !MaySubstitute(piece->Condition))
            piece->Compiled = Expression::Compile(piece->Condition);
        return piece;
    }
    // A btn without a comma is not this form and falls through to the simple case below.
    if (word == "btn" && rest.find(',') != std::string_view::npos) {
        piece->Type = Kind::Button;
        const std::size_t comma = rest.find(',');
        piece->Target = std::string(TrimJs(rest.substr(0, comma)));
        const std::string_view title = TrimJs(rest.substr(comma + 1));
        // The title ends at its first "&"; what follows it is kept as a tail piece.
        const std::size_t split = title.find('&');
        piece->Title = std::string(title.substr(0, split));
        if (split != std::string_view::npos) {
            piece->HasTail = true;
            piece->TailText = std::string(title.substr(split + 1));
        }
        return piece;
    }
    piece->Type = Kind::Simple;
    // The head is the text up to CommandSplit's position, and the tail is everything after that
    // one character.
    const std::size_t split = CommandSplit(text);
    piece->Head = std::string(text.substr(0, split));
    if (split != std::string_view::npos) {
        piece->HasTail = true;
        piece->TailText = std::string(text.substr(split + 1));
    }
    piece->HeadSubstitutes = MaySubstitute(piece->Head);
    // A head that may substitute is left unparsed. Parsed holds views into Head, so Head must not
    // change after this.
    if (!piece->HeadSubstitutes) {
        piece->Parsed = ReadStatement(piece->Head);
        if (piece->Parsed.Word == kAssign) {
            piece->Compiled = Expression::Compile(piece->Parsed.Value);
            // The name is trimmed and folded so it matches the variable however it is written.
            piece->FoldedName = FoldCase(TrimJs(piece->Parsed.Name));
        }
        if (piece->Parsed.Word == kGoto || piece->Parsed.Word == kProc)
            piece->Counter = "count_" + PlayerLabelKey(piece->Parsed.Argument);
    }
    return piece;
}

const Piece& EndPiece()
{
    // Built on first use and shared by every caller.
    static const Piece piece = [] {
        Piece end;
        end.Type = Piece::Kind::End;
        return end;
    }();
    return piece;
}

} // namespace talewright::play
