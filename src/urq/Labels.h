// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talewright {

// A label is compared in one form: trimmed, then folded (urq/Fold.h). Two trims lead to it, kept apart by
// name. The player's (PlayerLabel...) trims as its JavaScript does (TrimJs); the editor's checks of where
// a target leads (the marks, the references, F12, rename) trim as the editor's Trim does, bytes of code 32
// or less. The two part only on labels with a control byte or a no-break space at an end.

// The editor's form: trimmed by Trim, letters folded. Two labels lead to the same location when their keys
// are equal. Duplicate labels are still found byte for byte: this is for checking targets only.
std::string LabelKey(std::string_view label);
// LabelKey's form hashed, and two labels compared in it, without making either key: a lookup among
// hundreds of thousands of labels then allocates nothing.
std::uint64_t LabelHash(std::string_view label);
bool LabelsMatch(std::string_view label, std::string_view other);

// The player's form of a label or a variable name: trimmed by TrimJs, letters folded.
std::string PlayerLabelKey(std::string_view label);
std::uint64_t PlayerLabelHash(std::string_view label);
bool PlayerLabelsMatch(std::string_view label, std::string_view other);

} // namespace talewright
