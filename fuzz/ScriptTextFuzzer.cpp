// SPDX-License-Identifier: GPL-3.0-or-later
// The promises of the text routines, the command table and the code line grammar, on any input.
#include "script/CodeLine.h"
#include "script/Commands.h"
#include "script/Text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace talewright;

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

bool IsBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Holds(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

void CheckTextPrimitives(std::string_view separator, std::string_view text)
{
    const TExplodeResult pieces = Explode(separator, text);
    Require(!pieces.empty(), "Explode gives at least one piece");
    Require(Join(pieces, separator) == text, "Join(Explode(separator, text), separator) gives the text back");
    for (const std::string& piece : pieces)
        Require(!Holds(piece, separator), "no piece holds the separator");

    if (Holds(text, separator)) {
        Require(TextBefore(text, separator) == pieces.front(), "TextBefore is the first piece");
        Require(TextBefore(text, separator) + std::string(separator) + TextAfter(text, separator, "?") == text,
                "TextBefore, the separator and TextAfter make up the text");
    } else {
        Require(TextBefore(text, separator) == text, "TextBefore without the separator is the whole text");
        Require(TextAfter(text, separator, "?") == "?", "TextAfter without the separator is the fallback");
    }

    const std::string trimmed = Trim(text);
    Require(trimmed.empty() == IsBlank(text), "Trim leaves nothing exactly of a blank text");
    if (!trimmed.empty()) {
        const auto begin =
            static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), IsBlankByte) - text.begin());
        Require(text.substr(begin, trimmed.size()) == trimmed && IsBlank(text.substr(begin + trimmed.size())) &&
                    !IsBlankByte(trimmed.back()),
                "Trim removes the blanks at both ends and nothing else");
    }

    const std::string upper = UpperCase(text);
    const std::string lower = LowerCase(text);
    Require(upper.size() == text.size() && lower.size() == text.size(), "case conversion keeps the length");
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        Require(IsAsciiLetter(c) ? (upper[i] == (c & ~0x20) && lower[i] == (c | 0x20))
                                 : (upper[i] == c && lower[i] == c),
                "case conversion changes the ASCII letters only");
    }
}

// The row whose keyword, in upper case, is key; 0 (free code) when none is.
int RowOfKey(std::string_view key)
{
    for (int row = 1; row < kCommandRowCount; ++row)
        if (UpperCase(CommandKeyword(row)) == key)
            return row;
    return 0;
}

void CheckRecognition(std::string_view command)
{
    const TRecognisedCommand recognised = RecogniseCommand(command);
    const std::string word = TextBefore(command, " ");
    const int row = RowOfKey(Trim(UpperCase(word)));
    Require(recognised.Row == row, "the first word, in any letter case, picks the row of its keyword");
    Require(recognised.Param == (row == 0 ? std::string(command) : TextAfter(command, " ", "")),
            "the parameter is what follows the first space, or the whole free code");

    // Composing gives the command back exactly when it is already in composed form: trimmed, and a
    // recognised keyword written in lower case with nothing stuck to it, followed by a parameter
    // only when its row takes one.
    const bool composedForm =
        command == Trim(command) &&
        (row == 0 || (word == CommandKeyword(row) && (row < kFirstRowWithoutParameter || word == command)));
    Require((ComposeCommand(recognised.Row, recognised.Param).Text == command) == composedForm,
            "composing the recognised command gives it back exactly when it is in composed form");
}

void CheckCommand(int row, std::string_view typed)
{
    const TComposedCommand composed = ComposeCommand(row, typed);
    const bool inTable = row >= 0 && row < kCommandRowCount;
    const bool takesParameter = !inTable || row < kFirstRowWithoutParameter;
    Require(composed.Keyword == (inTable ? CommandKeyword(row) : std::string()), "the keyword is the row's");
    Require(
        composed.Param == (takesParameter ? std::string(typed) : std::string()),
        "the typed parameter is kept as typed exactly when the row takes one; rows outside the table are free code");
    Require(composed.Text == Trim(composed.Keyword + " " + composed.Param),
            "the command is keyword and parameter, trimmed");

    if (inTable && row > 0) {
        // What the author typed comes back for editing, less the trailing blanks the trim took.
        const std::string shown = takesParameter ? Trim("x" + std::string(typed)).substr(1) : std::string();
        const TRecognisedCommand recognised = RecogniseCommand(composed.Text);
        Require(recognised.Row == row && recognised.Param == shown, "a composed command is recognised as it was made");
    }
    CheckRecognition(composed.Text);
}

// The grammar's separators are made with the blanks around them, and a block's ends are trimmed,
// so a text counts as holding one also where a blank beside it in the line completes it.
bool HoldsSeparator(std::string_view text, std::string_view separator)
{
    return Holds(" " + Trim(text) + " ", separator);
}

// The condition the grammar promises a round trip for: no command holds "&", " then " or " else "
// and none is made only of blanks.
bool IsPlainCommand(const std::string& command)
{
    return !IsBlank(command) && !Holds(command, "&") && !HoldsSeparator(command, " then ") &&
           !HoldsSeparator(command, " else ");
}

void CheckParsed(std::string_view line, const TParsedLine& parsed)
{
    Require(parsed.Condition == Trim(parsed.Condition), "the condition is trimmed");
    Require(parsed.Condition.empty() || line.starts_with("if "), "only a line beginning with \"if \" has a condition");
    for (const auto* block : {&parsed.Main, &parsed.Alternative})
        for (const std::string& command : *block)
            Require(!command.empty() && !Holds(command, "&"),
                    "a block's commands are the non-empty pieces between \"&\"");
}

void CheckCodeLine(const std::string& condition, const std::vector<std::string>& main,
                   const std::vector<std::string>& alternative)
{
    const std::string line = ComposeLine(condition, main, alternative);
    const bool conditional = !Trim(condition).empty();
    if (main.empty())
        Require(line.empty(), "an empty main list gives no line");
    else if (conditional)
        Require(line.starts_with("if " + Trim(condition) + " then "), "a condition opens the line");
    else
        Require(line == Trim(Join(main, "&")), "without a condition the line is the main block alone");
    const TParsedLine parsed = ParseLine(line);
    CheckParsed(line, parsed);

    const bool fits = !HoldsSeparator(condition, " then ") && std::all_of(main.begin(), main.end(), IsPlainCommand) &&
                      (!conditional || std::all_of(alternative.begin(), alternative.end(), IsPlainCommand));
    if (fits)
        Require(ComposeLine(parsed.Condition, parsed.Main, parsed.Alternative) == line,
                "composing the parsed parts of a composed line gives the line again");
}

// Cuts at every separator byte; the fuzzer finds these cuts easier to move than length fields.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

// The first byte picks the routine under test, so each input is spent on one of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::array<std::string_view, 8> kSeparators = {"|", "@@", "&", " ", " then ", " else ", "(", ")"};
    if (size < 2)
        return 0;
    const std::uint8_t choice = data[0];
    const std::uint8_t parameter = data[1];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    switch (choice % 4) {
    case 0: {
        // A separator from the grammar, or one to four bytes taken from the input.
        if (parameter < kSeparators.size()) {
            CheckTextPrimitives(kSeparators[parameter], rest);
        } else {
            const std::size_t length = std::min<std::size_t>(parameter % 4 + 1, rest.size());
            CheckTextPrimitives(length > 0 ? rest.substr(0, length) : "|", rest.substr(length));
        }
        break;
    }
    case 1:
        CheckCommand(static_cast<int>(parameter % (kCommandRowCount + 4)) - 2, rest);
        break;
    case 2: {
        // condition \x01 main commands \x01 alternative commands, the commands cut at \x02.
        const std::vector<std::string> fields = Split(rest, '\x01');
        const auto commands = [&](std::size_t field) {
            return field < fields.size() ? Split(fields[field], '\x02') : std::vector<std::string>();
        };
        CheckCodeLine(fields[0], commands(1), commands(2));
        break;
    }
    default:
        CheckRecognition(rest);
        CheckParsed(rest, ParseLine(rest));
        break;
    }
    return 0;
}
