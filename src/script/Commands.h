// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace talewright {

inline constexpr int kCommandRowCount = 17;
// Rows from this one on take no parameter: a typed one is dropped.
inline constexpr int kFirstRowWithoutParameter = 12;

// The captions of the command dialog's drop-down list, in Windows-1251; row 0 (free code) is empty.
const std::array<std::string_view, kCommandRowCount>& CommandCaptions();

// The URQ keyword of a row: the caption's text in parentheses, trimmed and in lower case.
std::string CommandKeyword(int row);

struct TComposedCommand {
    std::string Keyword;
    std::string Param;
    std::string Text;
};

// Rows outside the table count as free code.
TComposedCommand ComposeCommand(int row, std::string_view typedParameter);

struct TRecognisedCommand {
    int Row = 0;
    std::string Param;
};

TRecognisedCommand RecogniseCommand(std::string_view command);

} // namespace talewright
