// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/LabelReferences.h"

#include <array>
#include <utility>

namespace talewright {

namespace {

using TFoldTable = std::array<unsigned char, 256>;

constexpr TFoldTable MakeFoldTable()
{
    TFoldTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<unsigned char>(i);
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c - 'A' + 'a');
    for (std::size_t c = 0xC0; c <= 0xDF; ++c)
        table[c] = static_cast<unsigned char>(c + 0x20);
    // The code page's other letters do not sit at a fixed distance from their lower-case pairs.
    constexpr std::pair<unsigned char, unsigned char> kPairs[] = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
        {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    for (const auto& [upper, lower] : kPairs)
        table[upper] = lower;
    return table;
}

constexpr TFoldTable kFold = MakeFoldTable();

} // namespace

char FoldLabelByte(char c)
{
    return static_cast<char>(kFold[static_cast<unsigned char>(c)]);
}

namespace {

bool IsBlankByte(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlankByte(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankByte(text.back()))
        text.remove_suffix(1);
    return text;
}

// RecogniseCommand upper-cases ASCII letters only, so only they may differ in case here.
bool IsKeyword(std::string_view word, std::string_view lowerKeyword)
{
    if (word.size() != lowerKeyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerKeyword[i])
            return false;
    }
    return true;
}

} // namespace

std::string LabelKey(std::string_view label)
{
    std::string key(Trimmed(label));
    for (char& c : key)
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    return key;
}

unsigned char FoldedByte(unsigned char byte)
{
    return kFold[byte];
}

const unsigned char* FoldTable()
{
    return kFold.data();
}

std::uint64_t LabelHash(std::string_view label)
{
    // FNV-1a over the folded bytes.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : Trimmed(label)) {
        hash ^= kFold[static_cast<unsigned char>(c)];
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool LabelsMatch(std::string_view label, std::string_view other)
{
    label = Trimmed(label);
    other = Trimmed(other);
    if (label.size() != other.size())
        return false;
    for (std::size_t i = 0; i < label.size(); ++i)
        if (kFold[static_cast<unsigned char>(label[i])] != kFold[static_cast<unsigned char>(other[i])])
            return false;
    return true;
}

std::optional<std::string_view> CommandTarget(std::string_view command)
{
    // A player takes the blanks off the front of every command, the ones after an "&" too.
    while (!command.empty() && IsBlankByte(command.front()))
        command.remove_prefix(1);
    // Its first word runs to the first space, blanks of other kinds included: "goto<tab> x" is no goto.
    const std::size_t space = command.find(' ');
    const std::string_view word = command.substr(0, space);
    // A keyword alone leads to the empty label at the end of the command, where a rename writes the new one.
    const std::string_view param =
        space == std::string_view::npos ? command.substr(command.size()) : command.substr(space + 1);
    if (IsKeyword(word, "goto") || IsKeyword(word, "proc"))
        return param;
    if (IsKeyword(word, "btn"))
        return param.substr(0, param.find(','));
    return std::nullopt;
}

namespace detail {

TLineBlocks LineBlocks(std::string_view line)
{
    constexpr std::string_view kIf = "if ";
    constexpr std::string_view kThen = " then ";
    constexpr std::string_view kElse = " else ";
    std::string_view rest = line;
    if (line.starts_with(kIf)) {
        // As ParseLine: the space of "if " may also open " then ".
        const std::size_t then = line.find(kThen, kIf.size() - 1);
        if (then != std::string_view::npos)
            rest = line.substr(then + kThen.size());
    }
    const std::size_t otherwise = rest.find(kElse);
    if (otherwise == std::string_view::npos)
        return {Trimmed(rest), {}};
    return {Trimmed(rest.substr(0, otherwise)), Trimmed(rest.substr(otherwise + kElse.size()))};
}

} // namespace detail

} // namespace talewright
