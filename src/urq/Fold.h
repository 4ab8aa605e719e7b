// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace talewright {

// Letters folded to lower case as a player folds them: the ASCII ones and the Windows-1251 Cyrillic
// pairs, each byte to the byte of its lower-case letter; every other byte stays. Labels, variable names
// and keywords are all compared in this form.
unsigned char FoldedByte(unsigned char byte);
// The same for every byte at once, indexed by the byte: for loops over a whole quest.
const unsigned char* FoldTable();
std::string FoldCase(std::string_view text);
// Whether the texts are equal once folded, without making the folded copies.
bool EqualFolded(std::string_view left, std::string_view right);

} // namespace talewright
