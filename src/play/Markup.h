// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Player.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talewright::play {

// A segment of the game's text, HTML in Windows-1251, as runs of styled UTF-8: "<br>" is a line break;
// <b>, <i>, <u>, <s> and a colour are styles; other tags are dropped; entities and character references
// are decoded. Nothing a tag names is opened. Without tags (the modes that show HTML as written), every
// tag but <br> is shown as text; entities and character references are still decoded.
void AppendMarkup(std::vector<TextRun>& runs, std::string_view html, std::uint32_t color, int link, bool tags = true);

// The same markup as plain UTF-8 (button titles, menu entries, item names).
std::string PlainText(std::string_view html, bool tags = true);

// style_textcolor: a CSS colour, or a number read as 0x00BBGGRR; 0, unset or unknown is the default.
std::uint32_t ColorOf(const Value& value);

} // namespace talewright::play
