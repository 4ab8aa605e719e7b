// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talewright {

// Every quest text is a byte string in the quest's code page (Windows-1251), carried byte for byte.
using TExplodeResult = std::vector<std::string>;

// Cuts text at every non-overlapping occurrence of separator; always at least one element.
TExplodeResult Explode(std::string_view separator, std::string_view text);

std::string Join(const std::vector<std::string>& items, std::string_view separator);

// The part before the first separator, or the whole text when there is none.
std::string TextBefore(std::string_view text, std::string_view separator);

// The part after the first separator, or fallback when there is none.
std::string TextAfter(std::string_view text, std::string_view separator, std::string_view fallback = {});

std::string TakeLeft(std::string_view text, long long count);
std::string TakeRight(std::string_view text, long long count);

// Removes every byte of code 32 or less (blanks and control characters) from both ends.
std::string Trim(std::string_view text);
bool IsBlank(std::string_view text);

// ASCII letters only: Cyrillic bytes stay as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// A message shown to the author ends with a full stop unless its last byte sorts at or before '.'.
std::string WithFinalStop(std::string message);

} // namespace talewright
