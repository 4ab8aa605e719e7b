// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {

class Quest;

// How the bytes of a script are to be read. Detected from the bytes unless the author chooses.
enum class ScriptEncoding { Windows1251, Utf8, Utf8WithBom };

// A byte order mark gives UTF-8 with it; otherwise UTF-8 when the bytes are valid UTF-8 and hold at
// least one character beyond ASCII; otherwise Windows-1251, in which every byte is a character.
ScriptEncoding DetectScriptEncoding(std::string_view bytes);

// Why a script cannot come into the tree unchanged. Line counts from 1, as an editor shows it.
struct ImportRefusal {
    enum class Kind {
        Empty,              // no byte that is not a blank
        TooLarge,           // 4 GB or more
        Binary,             // a NUL byte: neither a script nor anything the project file can carry
        Bar,                // "|" cuts every text of the project file
        DoubleAt,           // "@@" in a code line, or an "@" that would join one with its neighbour
        ControlBeforeJoin,  // a line of control characters only, which Export drops, before a "_" line
        NotInCodePage,      // (UTF-8 only) a character Windows-1251 lacks
        NotUtf8,            // (UTF-8 chosen) bytes that are no UTF-8
    };
    Kind Why = Kind::Empty;
    std::size_t Line = 0;
};

// A label line that stays a code line of the location above it, and why.
struct KeptLabel {
    enum class Reason {
        FallsInto,   // the code above runs on into it, as a player does, without counting a visit
        Comment,     // a block comment touches its line, so the label is not the line as written
        Continued,   // a "_" line below is glued onto it
    };
    std::size_t Line = 0;
    std::string Label; // as written after ":"
    Reason Why = Reason::FallsInto;
};

struct ImportSummary {
    std::size_t Locations = 0;
    std::size_t Buttons = 0;
    std::size_t CodeLines = 0;
    std::vector<KeptLabel> LabelsInCode;
    // The label of the first location made for the statements before the first label; empty when
    // there are none.
    std::string MadeUpLabel;
    // Lines a player never reads that the tree does not keep: blank lines and the "end" that closes a
    // location (Export writes it again).
    std::size_t LinesLeftOut = 0;
};

struct ImportResult {
    std::unique_ptr<Quest> Imported; // null when refused
    ImportSummary Summary;
    std::optional<ImportRefusal> Refused;
};

// The quest a URQ script in Windows-1251 stands for: a location for each label line that starts a
// block of its own, its lines as code byte for byte, and the button statements that end it as
// buttons. Its export plays as the script does. The script is read from its start to its end twice; in
// the second reading letGo, when given, is told of each offset before which no byte is read again.
ImportResult ImportScript(std::string_view script, const std::function<void(std::size_t)>& letGo = {});

// The first location's label when the script has statements before its first label.
inline constexpr std::string_view kMadeUpLabel = "\xED\xE0\xF7\xE0\xEB\xEE \xF4\xE0\xE9\xEB\xE0"; // "начало файла"

} // namespace talewright
