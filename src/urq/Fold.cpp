// SPDX-License-Identifier: GPL-3.0-or-later
#include "urq/Fold.h"

#include <array>
#include <utility>

namespace talewright {

namespace {

using TFoldTable = std::array<unsigned char, 256>;

constexpr TFoldTable MakeFoldTable()
{
    // The table starts at zero and every byte then maps to itself, so a byte that no later loop
    // touches stays as it is.
    TFoldTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<unsigned char>(i);
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c - 'A' + 'a');
    // Each byte from 0xC0 through 0xDF maps to the byte 0x20 above it, so 0xC1 becomes 0xE1; bytes
    // from 0xE0 up keep themselves.
    for (std::size_t c = 0xC0; c <= 0xDF; ++c)
        table[c] = static_cast<unsigned char>(c + 0x20);
    // The code page's other letters do not sit at a fixed distance from their lower-case pairs.
    constexpr std::pair<unsigned char, unsigned char> kPairs[] = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
        {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    // Only the first byte of each pair is remapped; the second already maps to itself.
    for (const auto& [upper, lower] : kPairs)
        table[upper] = lower;
    return table;
}

// The table is built at compile time, so no lookup waits on setup at run time.
constexpr TFoldTable kFold = MakeFoldTable();

} // namespace

unsigned char FoldedByte(unsigned char byte)
{
    return kFold[byte];
}

// Points at 256 entries in namespace-scope storage, valid for as long as the program runs.
const unsigned char* FoldTable()
{
    return kFold.data();
}

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    // The cast to unsigned char keeps bytes above 127 indexing 128 to 255 rather than going
    // negative.
    for (char& c : folded)
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    return folded;
}

bool EqualFolded(std::string_view left, std::string_view right)
{
    // Folding maps one byte to one byte, so texts of different lengths can never be equal.
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (kFold[static_cast<unsigned char>(left[i])] != kFold[static_cast<unsigned char>(right[i])])
            return false;
    return true;
}

} // namespace talewright
