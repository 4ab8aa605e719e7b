// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/Labels.h"

#include "urq/Blanks.h"
#include "urq/Fold.h"

namespace talewright {

namespace {

// One key, one hash and one match for both trims: only the trim differs.
template <std::string_view (*Trimmed)(std::string_view)> std::string KeyOf(std::string_view label)
{
    // Makes the folded copy that LabelHash and LabelsMatch avoid; comparing two such keys gives
    // what LabelsMatch gives.
    return FoldCase(Trimmed(label));
}

// Whenever MatchOf holds, the hashes are equal, since the same trim and fold table feed both; this
// lets the hash and the match serve one lookup.
template <std::string_view (*Trimmed)(std::string_view)> std::uint64_t HashOf(std::string_view label)
{
    // FNV-1a over the folded bytes.
    const unsigned char* fold = FoldTable();
    // The 64-bit FNV offset basis; the multiplier below is the 64-bit FNV prime, and the product
    // wraps modulo 2^64 as unsigned arithmetic does.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : Trimmed(label)) {
        hash ^= fold[static_cast<unsigned char>(c)];
        hash *= 1099511628211ULL;
    }
    return hash;
}

template <std::string_view (*Trimmed)(std::string_view)> bool MatchOf(std::string_view label, std::string_view other)
{
    return EqualFolded(Trimmed(label), Trimmed(other));
}

// The trims are constant function pointers so they can be template arguments, and each trim gets
// its own instance of the three templates.
constexpr std::string_view (*kEditorTrim)(std::string_view) = &TrimControlAndSpace;
constexpr std::string_view (*kPlayerTrim)(std::string_view) = &TrimJs;

} // namespace

std::string LabelKey(std::string_view label)
{
    return KeyOf<kEditorTrim>(label);
}

std::uint64_t LabelHash(std::string_view label)
{
    return HashOf<kEditorTrim>(label);
}

bool LabelsMatch(std::string_view label, std::string_view other)
{
    return MatchOf<kEditorTrim>(label, other);
}

std::string PlayerLabelKey(std::string_view label)
{
    return KeyOf<kPlayerTrim>(label);
}

std::uint64_t PlayerLabelHash(std::string_view label)
{
    return HashOf<kPlayerTrim>(label);
}

bool PlayerLabelsMatch(std::string_view label, std::string_view other)
{
    return MatchOf<kPlayerTrim>(label, other);
}

} // namespace talewright
