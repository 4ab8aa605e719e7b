// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace talewright {

// Two rules of blanks, kept apart by name.
//
// A player's (Js): the blanks its JavaScript strips, in Windows-1251: space, tab, vertical tab, form feed,
// the line breaks and the no-break space 0xA0. Every reading of a statement, a label or a script line as
// a player reads it trims these.
//
// The editor's (ControlOrSpace): every byte of code 32 or less, and not 0xA0. The editor has always
// trimmed so (Trim, IsBlank in script/Text.h): what the project file and the command dialogs store, which
// code lines Export leaves out, and the labels the editor's checks compare (urq/Labels.h).
constexpr bool IsJsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\xA0';
}

constexpr std::string_view TrimStartJs(std::string_view text)
{
    while (!text.empty() && IsJsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

constexpr std::string_view TrimJs(std::string_view text)
{
    text = TrimStartJs(text);
    while (!text.empty() && IsJsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

constexpr bool IsControlOrSpace(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

constexpr std::string_view TrimControlAndSpace(std::string_view text)
{
    while (!text.empty() && IsControlOrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsControlOrSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace talewright
