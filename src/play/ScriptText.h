// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace talewright::play {

// The white space a player's JavaScript strips, as it appears in Windows-1251: space, tab, vertical tab,
// form feed, the line breaks and the no-break space 0xA0.
bool IsJsBlank(char c);
std::string_view TrimStartJs(std::string_view text);
std::string_view TrimJs(std::string_view text);
// A label or variable name in the form names are compared in: trimmed and folded.
std::string LabelName(std::string_view label);

} // namespace talewright::play
