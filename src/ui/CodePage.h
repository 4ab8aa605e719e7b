// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/UrqImport.h"
#include "script/Fields.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace talewright {

// Quest texts are Windows-1251 bytes; they become QString only here, on their way to the screen.
QString FromQuestText(std::string_view bytes);

// nullopt when the text holds a character that Windows-1251 cannot hold, or one that the project
// file cannot carry inside a text (a line break ends the line, NUL ends the file): such a text is
// refused, never stored changed.
std::optional<std::string> ToQuestText(const QString& text);

// The message shown when a typed text is refused; it names the first character at fault.
QString RefusedTextMessage(const QString& text);

// A typed text for its place in the quest: refused (nullopt) also when it holds a separator that
// would cut it there when it is read back, "|" anywhere and "@@" in a location's code.
std::optional<std::string> ToQuestText(const QString& text, TTextPlace place);
// The message for a text that the two-argument ToQuestText refuses; it names the character at fault
// and why it may not stand there.
QString RefusedTextMessage(const QString& text, TTextPlace place);
// The message for a code line that ends in "@" and stands before another line.
QString LineRunningIntoTheNextMessage(std::string_view line);

// A script's bytes in the quest's code page: as they are in Windows-1251, converted from UTF-8 (its byte
// order mark dropped) otherwise. Never changed silently: a character Windows-1251 lacks, or bytes that
// are no UTF-8, give no bytes and the number (from 1) of the first line that holds them.
struct TScriptText {
    std::optional<std::string> Bytes;
    std::size_t BadLine = 0;
    bool NotUtf8 = false;
};
TScriptText ScriptToQuestText(std::string_view bytes, ScriptEncoding encoding);

} // namespace talewright
