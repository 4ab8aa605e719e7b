// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/Commands.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace talewright {
namespace {

// Windows-1251 bytes of a UTF-8 text made of ASCII and the Cyrillic letters А..я, so the expected
// captions can be written here as readable text.
std::string ToWindows1251(std::string_view utf8)
{
    // Only one-byte and two-byte UTF-8 sequences are handled, and at() throws std::out_of_range if
    // the text ends right after a lead byte. For the bytes D0 90 the code point is ((0xD0 & 0x1F)
    // << 6) | (0x90 & 0x3F) = 0x400 | 0x10 = 0x410, which maps to 0x410 - 0x410 + 0xC0 = 0xC0.
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        const auto trail = static_cast<unsigned char>(utf8.at(++i));
        const unsigned codePoint = ((lead & 0x1Fu) << 6) | (trail & 0x3Fu);
        // A code point outside 0x410..0x44F fails the test here but a byte is still appended, so
        // the comparison that follows fails as well.
        EXPECT_TRUE(codePoint >= 0x410 && codePoint <= 0x44F) << "unexpected code point " << codePoint;
        bytes += static_cast<char>(codePoint - 0x410 + 0xC0);
    }
    return bytes;
}

// One row of the command table: its index, the expected caption as readable UTF-8, and the keyword
// the row stands for.
struct RowCase {
    int row;
    const char* caption;
    const char* keyword;
};

// The array is sized by kCommandRowCount, so more initialisers than rows fail to compile. Row 0 is
// free code, with neither caption nor keyword.
constexpr RowCase kTable[kCommandRowCount] = {
    {0, "", ""},
    {1, "Отобразить текст и перевести строку(PLN)", "pln"},
    {2, "Отобразить текст в строку (P)", "p"},
    {3, "Отобразить кнопку (BTN)", "btn"},
    {4, "Выполнить переход на локацию (GOTO)", "goto"},
    {5, "Выполнить процедуру (PROC)", "proc"},
    {6, "Строковая переменная (INSTR)", "instr"},
    {7, "Сохранить игру (SAVE)", "save"},
    {8, "Пауза (PAUSE)", "pause"},
    {9, "Добавить предмет в инвентарь (INV+)", "inv+"},
    {10, "Удалить предмет из инвентаря (INV-)", "inv-"},
    {11, "Очистить инвентарь (INVKILL)", "invkill"},
    {12, "Очистить переменные (PERKILL)", "perkill"},
    {13, "Нажать любую клавишу (ANYKEY)", "anykey"},
    {14, "Завершить квест (QUIT)", "quit"},
    {15, "Очистить окно (CLS)", "cls"},
    {16, "Очистить кнопки (CLSB)", "clsb"},
};

class CommandTableTest : public testing::TestWithParam<RowCase> {};

TEST_P(CommandTableTest, CaptionIsExactAndGivesTheKeyword)
{
    const RowCase& c = GetParam();
    // Captions are compared as Windows-1251 bytes, so the UTF-8 text of the table goes through
    // ToWindows1251 first.
    const std::string_view caption = CommandCaptions()[static_cast<std::size_t>(c.row)];
    EXPECT_EQ(caption, ToWindows1251(c.caption));
    EXPECT_EQ(CommandKeyword(c.row), c.keyword);
    // With nothing typed, composing a row gives its bare keyword as the whole text; for row 0 that
    // is the empty string.
    EXPECT_EQ(ComposeCommand(c.row, "").Keyword, c.keyword);
    EXPECT_EQ(ComposeCommand(c.row, "").Text, c.keyword);
}

// Tests are named Row0, Row1 and so on from the row field.
INSTANTIATE_TEST_SUITE_P(Rows, CommandTableTest, testing::ValuesIn(kTable),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

// Row 0 has no parenthesis at all. Every other caption ends in ")", and a space comes before its
// "(" everywhere but row 1. The ASSERT_GT keeps caption[open - 1] inside the string.
TEST(CommandTableTest, OnlyRowOneHasNoSpaceBeforeItsParenthesis)
{
    const auto& captions = CommandCaptions();
    EXPECT_EQ(captions[0].find('('), std::string_view::npos);
    for (int row = 1; row < kCommandRowCount; ++row) {
        SCOPED_TRACE(row);
        const std::string_view caption = captions[static_cast<std::size_t>(row)];
        const std::size_t open = caption.find('(');
        ASSERT_NE(open, std::string_view::npos);
        ASSERT_GT(open, 0u);
        EXPECT_EQ(caption[open - 1] == ' ', row != 1);
        EXPECT_EQ(caption.back(), ')');
    }
}

// One composition case: the chosen row and the raw text of the parameter box, with the keyword,
// the kept parameter and the final text expected back.
struct ComposeCase {
    const char* name;
    int row;
    std::string typed;
    std::string keyword;
    std::string param;
    std::string text;
};

class ComposeCommandTest : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeCommandTest, BuildsKeywordParameterAndText)
{
    const ComposeCase& c = GetParam();
    // The text is the keyword, a space and the parameter, trimmed only at its two ends; for
    // example "pln" + " " + "  hello  " becomes "pln   hello". Rows 12, 13, 14 and 16 drop what
    // was typed, while row 11 keeps it. A row below 0 or at kCommandRowCount and beyond acts as
    // row 0: no keyword, the parameter kept untrimmed, and the text trimmed.
    const TComposedCommand composed = ComposeCommand(c.row, c.typed);
    EXPECT_EQ(composed.Keyword, c.keyword);
    EXPECT_EQ(composed.Param, c.param);
    EXPECT_EQ(composed.Text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeCommandTest,
    testing::Values(
        // Only the ends of the whole text are trimmed, so the parameter's leading spaces stay.
        ComposeCase{"RowOneKeepsLeadingSpacesOfParameter", 1, "  hello  ", "pln", "  hello  ", "pln   hello"},
        ComposeCase{"FreeCodeIsTrimmed", 0, "  goto L1  ", "", "  goto L1  ", "goto L1"},
        ComposeCase{"FreeCodeEmpty", 0, "", "", "", ""}, ComposeCase{"FreeCodeBlank", 0, " \t ", "", " \t ", ""},
        ComposeCase{"GotoWithLabel", 4, "L1", "goto", "L1", "goto L1"},
        ComposeCase{"GotoWithoutLabel", 4, "", "goto", "", "goto"},
        ComposeCase{"AmpersandKept", 1, "a&b", "pln", "a&b", "pln a&b"},
        ComposeCase{"CyrillicParameter", 2, "\xCF\xF0\xE8\xE2\xE5\xF2", "p", "\xCF\xF0\xE8\xE2\xE5\xF2",
                    "p \xCF\xF0\xE8\xE2\xE5\xF2"},
        ComposeCase{"LastRowWithParameter", 11, "x", "invkill", "x", "invkill x"},
        ComposeCase{"FirstRowWithoutParameterDropsIt", 12, "x", "perkill", "", "perkill"},
        ComposeCase{"AnykeyDropsParameter", 13, "text", "anykey", "", "anykey"},
        ComposeCase{"QuitDropsParameter", 14, "bye", "quit", "", "quit"},
        ComposeCase{"ClsbDropsParameter", 16, " x ", "clsb", "", "clsb"},
        // No row chosen: the parameter box is all there is, as with free code.
        ComposeCase{"NegativeRowIsFreeCode", -1, " x ", "", " x ", "x"},
        ComposeCase{"RowPastTheTableIsFreeCode", kCommandRowCount, " x ", "", " x ", "x"}),
    CaseName<ComposeCase>);

// One recognition case: a stored command and the row and parameter-box text it should be split
// into.
struct RecogniseCase {
    const char* name;
    std::string command;
    int row;
    std::string param;
};

class RecogniseCommandTest : public testing::TestWithParam<RecogniseCase> {};

TEST_P(RecogniseCommandTest, FindsTheRowByItsKeyword)
{
    const RecogniseCase& c = GetParam();
    // The word before the first space must equal a whole keyword, ignoring ASCII case, so "p x"
    // finds row 2 rather than pln and "inv x" finds nothing. The parameter is everything after
    // that first space, blanks included. With no match, or a leading blank that leaves the first
    // word empty, the row is 0 and the whole command becomes the parameter.
    const TRecognisedCommand recognised = RecogniseCommand(c.command);
    EXPECT_EQ(recognised.Row, c.row);
    EXPECT_EQ(recognised.Param, c.param);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecogniseCommandTest,
    testing::Values(
        RecogniseCase{"Cls", "cls", 15, ""}, RecogniseCase{"ClsWithTrailingSpace", "cls ", 15, ""},
        RecogniseCase{"Clsb", "clsb", 16, ""}, RecogniseCase{"PlnUpperCase", "PLN x", 1, "x"},
        RecogniseCase{"PlnTwoWords", "pln two words", 1, "two words"}, RecogniseCase{"PDoesNotMatchPln", "p x", 2, "x"},
        RecogniseCase{"GotoMixedCase", "GoTo L1", 4, "L1"},
        RecogniseCase{"ParameterKeepsExtraSpaces", "goto  L1 ", 4, " L1 "},
        RecogniseCase{"InvPlus", "inv+ sword", 9, "sword"}, RecogniseCase{"InvMinus", "inv- sword", 10, "sword"},
        RecogniseCase{"PerkillKeepsWordForTheBox", "perkill x", 12, "x"},
        RecogniseCase{"ConditionalIsFreeCode", "if a=1 then goto L", 0, "if a=1 then goto L"},
        RecogniseCase{"LeadingSpaceIsFreeCode", " pln x", 0, " pln x"},
        RecogniseCase{"InvAloneIsFreeCode", "inv x", 0, "inv x"},
        RecogniseCase{"UnknownWord", "music a.mid", 0, "music a.mid"},
        RecogniseCase{"CyrillicWord", "\xEF\xEB\xED x", 0, "\xEF\xEB\xED x"}, RecogniseCase{"Empty", "", 0, ""}),
    CaseName<RecogniseCase>);

// Recognising and then composing normalises a command: the keyword is lowercased, a leading blank
// goes, and rows without a parameter lose the word, as "perkill x" does. "p  two spaces" survives
// because its parameter " two spaces" keeps its leading blank.
TEST(CommandRoundTripTest, EditingAndConfirmingGivesTheNormalisedText)
{
    const struct {
        std::string stored;
        std::string confirmed;
    } cases[] = {
        {"goto L1", "goto L1"},
        {"PLN Hello", "pln Hello"},
        {"perkill x", "perkill"},
        {"if a then b", "if a then b"},
        {" pln x", "pln x"},
        {"cls", "cls"},
        {"inv+ 2,sword", "inv+ 2,sword"},
        {"p  two spaces", "p  two spaces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const TRecognisedCommand recognised = RecogniseCommand(c.stored);
        EXPECT_EQ(ComposeCommand(recognised.Row, recognised.Param).Text, c.confirmed);
    }
}

} // namespace
} // namespace talewright
