// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTestSupport.h"

#include "urq/Blanks.h"
#include "urq/Fold.h"
#include "urq/Labels.h"

#include "script/Text.h"

#include <gtest/gtest.h>

#include <map>

namespace talewright {
namespace {

// Every byte that folds, with the byte it folds to: ASCII, then the Windows-1251 Cyrillic letters.
std::map<unsigned char, unsigned char> FoldingBytes()
{
    // The expected fold of every byte that changes; any byte not in the map must fold to itself.
    std::map<unsigned char, unsigned char> pairs;
    // ASCII capitals fold by +32, so 'A' (65) goes to 'a' (97).
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        pairs[c] = static_cast<unsigned char>(c + 32);
    // А..Я to а..я
    for (unsigned c = 0xC0; c <= 0xDF; ++c)
        pairs[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c + 32);
    // Ђ ђ, Ѓ ѓ, Љ љ, Њ њ, Ќ ќ, Ћ ћ, Џ џ, Ў ў, Ј ј, Ґ ґ, Ё ё, Є є, Ї ї, І і, Ѕ ѕ
    const std::pair<unsigned char, unsigned char> others[] = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
        {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& [upper, lower] : others)
        pairs[upper] = lower;
    return pairs;
}

TEST(Fold, EveryByteOfTheCodePage)
{
    const auto pairs = FoldingBytes();
    // The counter is unsigned rather than unsigned char: an unsigned char counter would wrap at
    // 255 and never reach 256.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        const auto found = pairs.find(c);
        // Bytes absent from the map, such as digits, punctuation and the lower-case halves of
        // pairs, must come back unchanged.
        const unsigned char expected = found == pairs.end() ? c : found->second;
        // The single-byte fold, the table and the string fold must all give the same byte for
        // every code.
        EXPECT_EQ(FoldedByte(c), expected) << "byte " << byte;
        EXPECT_EQ(FoldTable()[c], expected) << "byte " << byte;
        EXPECT_EQ(FoldCase(std::string(1, static_cast<char>(c))), std::string(1, static_cast<char>(expected)));
    }
}

struct BlankCase {
    const char* name;
    // Passed as char, so bytes above 127 such as '\xA0' reach the functions as negative values and
    // must still be read as their byte.
    char byte;
    bool player;
    bool editor;
};

class BlankTest : public testing::TestWithParam<BlankCase> {};

// A player's blanks are JavaScript's; the editor's are the bytes of code 32 or less.
TEST_P(BlankTest, PlayerAndEditorApart)
{
    const BlankCase& c = GetParam();
    EXPECT_EQ(IsJsBlank(c.byte), c.player);
    EXPECT_EQ(IsControlOrSpace(c.byte), c.editor);
    // Putting the byte on both sides of "x" shows a trim that takes only one end. TrimStartJs must
    // drop just the leading copy.
    const std::string text = std::string(1, c.byte) + "x" + std::string(1, c.byte);
    EXPECT_EQ(TrimJs(text), c.player ? "x" : text);
    EXPECT_EQ(TrimStartJs(text), c.player ? text.substr(1) : text);
    EXPECT_EQ(TrimControlAndSpace(text), c.editor ? "x" : text);
    // Trim counts blanks the same way as TrimControlAndSpace.
    EXPECT_EQ(Trim(text), c.editor ? "x" : text);
}

// The no-break space is a blank only to the player, and NUL and the control bytes only to the
// editor. 0x7F and 0xFF are blanks to neither.
INSTANTIATE_TEST_SUITE_P(Cases, BlankTest,
                         testing::Values(BlankCase{"Space", ' ', true, true}, BlankCase{"Tab", '\t', true, true},
                                         BlankCase{"LineFeed", '\n', true, true},
                                         BlankCase{"CarriageReturn", '\r', true, true},
                                         BlankCase{"VerticalTab", '\v', true, true},
                                         BlankCase{"FormFeed", '\f', true, true},
                                         BlankCase{"NoBreakSpace", '\xA0', true, false},
                                         BlankCase{"Nul", '\0', false, true}, BlankCase{"Control", '\x01', false, true},
                                         BlankCase{"UnitSeparator", '\x1F', false, true},
                                         BlankCase{"Letter", 'a', false, false}, BlankCase{"Delete", '\x7F', false, false},
                                         BlankCase{"CyrillicYa", '\xFF', false, false}),
                         CaseName<BlankCase>);

struct LabelCase {
    const char* name;
    std::string label;
    std::string other;
    // editorMatch is expected of LabelsMatch and LabelKey, and playerMatch of PlayerLabelsMatch
    // and PlayerLabelKey.
    bool editorMatch;
    bool playerMatch;
};

class LabelFormTest : public testing::TestWithParam<LabelCase> {};

// Both forms fold alike and part only on the trim; the hash follows the match.
TEST_P(LabelFormTest, KeysHashesAndMatchesAgree)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(LabelsMatch(c.label, c.other), c.editorMatch);
    EXPECT_EQ(LabelKey(c.label) == LabelKey(c.other), c.editorMatch);
    EXPECT_EQ(PlayerLabelsMatch(c.label, c.other), c.playerMatch);
    EXPECT_EQ(PlayerLabelKey(c.label) == PlayerLabelKey(c.other), c.playerMatch);
    // Hashes are compared only for matching labels, since labels that do not match are not
    // required to hash apart.
    if (c.editorMatch) {
        EXPECT_EQ(LabelHash(c.label), LabelHash(c.other));
    }
    if (c.playerMatch) {
        EXPECT_EQ(PlayerLabelHash(c.label), PlayerLabelHash(c.other));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelFormTest,
    testing::Values(LabelCase{"Same", "room", "room", true, true}, LabelCase{"Case", "Room", "rOOM", true, true},
                    // Лес / лЕС
                    LabelCase{"Cyrillic", "\xCB\xE5\xF1", "\xEB\xC5\xD1", true, true},
                    LabelCase{"Spaces", "  room\t", "room", true, true},
                    LabelCase{"NoBreakSpace", "room\xA0", "room", false, true},
                    LabelCase{"ControlByte", "\x01room", "room", true, false},
                    LabelCase{"InnerSpace", "a b", "ab", false, false}, LabelCase{"Other", "a", "b", false, false}),
    CaseName<LabelCase>);

TEST(LabelForm, KeysAreTrimmedAndFolded)
{
    // LabelKey trims the space and the "\x01" in front, then folds 'R' to 'r' and "\xC0" to
    // "\xE0".
    EXPECT_EQ(LabelKey(" \x01R\xC0om "), "r\xE0om");
    // PlayerLabelKey trims "\xA0" in front and the space behind, but keeps the "\x01" because a
    // player does not count it as a blank.
    EXPECT_EQ(PlayerLabelKey("\xA0R\xC0om\x01 "), "r\xE0om\x01");
    // The empty label hashes as FNV-1a's start.
    EXPECT_EQ(LabelHash(" "), 14695981039346656037ULL);
    // "\xA0" is a player's blank, so this too hashes the empty key.
    EXPECT_EQ(PlayerLabelHash("\xA0"), 14695981039346656037ULL);
}

} // namespace
} // namespace talewright
