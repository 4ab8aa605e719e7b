// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of a node's fields: each reading is what Explode would give for that field.
#include "script/Fields.h"

#include "CoreTestSupport.h"
#include "script/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talewright {
namespace {

// One node's raw data, read by every field reader and compared with what Explode cuts it into.
struct FieldsCase {
    const char* name;
    std::string data;
};

class FieldsTest : public testing::TestWithParam<FieldsCase> {};

// A field past the last one reads as empty, as the field readers are expected to give.
std::string FieldOf(const TExplodeResult& pieces, std::size_t index)
{
    return index < pieces.size() ? pieces[index] : std::string();
}

TEST_P(FieldsTest, ReadEachFieldAsExplodeCutsIt)
{
    const std::string& data = GetParam().data;
    // Explode returns at least one piece even for empty data, so bars[0] below always exists.
    const TExplodeResult bars = Explode("|", data);

    const TButtonFields button = ButtonFields(data);
    EXPECT_EQ(button.Title, FieldOf(bars, 0));
    EXPECT_EQ(button.Condition, FieldOf(bars, 1));
    // Only the third field counts as the commands, so for "1|L|T|K|M|x" they are "T" and the later
    // fields are ignored.
    EXPECT_EQ(button.Commands, FieldOf(bars, 2));

    EXPECT_EQ(LocationCode(data), bars[0]);
    std::vector<std::string> lines;
    // Every "@@" piece of the first field reaches the callback, empty ones too. For example
    // "a@@@@b@@@c" gives "a", "", "b", "@c", and "@@a@@" gives "", "a", "".
    ForEachCodeLine(data, [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, Explode("@@", bars[0]));

    // A project line: level, text, and the data from the third field on, joined again.
    const TProjectLineFields line = ProjectLineFields(data);
    EXPECT_EQ(line.Level, bars[0]);
    EXPECT_EQ(line.Text, FieldOf(bars, 1));
    // With two fields or fewer, begin and end coincide and the rest is empty, so Data is "". For
    // "1|L|T|K|M|x" it is "T|K|M|x".
    const std::vector<std::string> rest(bars.size() > 2 ? bars.begin() + 2 : bars.end(), bars.end());
    EXPECT_EQ(line.Data, Join(rest, "|"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldsTest,
                         testing::Values(FieldsCase{"Empty", ""}, FieldsCase{"OneField", "T"},
                                         FieldsCase{"TwoFields", "T|K"}, FieldsCase{"ThreeFields", "T|K|M"},
                                         FieldsCase{"MoreFields", "1|L|T|K|M|x"}, FieldsCase{"TrailingBar", "0|L|"},
                                         FieldsCase{"OnlyBars", "||"}, FieldsCase{"CodeLines", "a@@@@b@@@c|x@@y"},
                                         FieldsCase{"LinesAtBothEnds", "@@a@@"}),
                         CaseName<FieldsCase>);

TEST(FieldReaderTest, ReadsEveryPieceOnceAndThenNothing)
{
    // A trailing separator leaves one more, empty piece: AtEnd stays false until that piece is
    // read, and after the end Next and Rest both give "".
    TFieldReader reader("a|b|", "|");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Next(), "a");
    EXPECT_EQ(reader.Rest(), "b|");
    EXPECT_EQ(reader.Next(), "b");
    EXPECT_EQ(reader.Next(), "");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Next(), "");
    EXPECT_EQ(reader.Rest(), "");
}

// One case for SeparatorIn: a text and the place it will be stored.
struct SeparatorCase {
    const char* name;
    std::string text;
    TTextPlace place;
    // The separator expected first, and where; none when the text may stand there.
    const char* separator;
    std::size_t position;
};

class SeparatorInTextTest : public testing::TestWithParam<SeparatorCase> {};

// A text stored in its place and read back: a title among a button's fields, or a command inside a
// code line between two others.
std::string ReadBack(const std::string& text, TTextPlace place)
{
    // In a field the text becomes a button title followed by two more fields. In location code it
    // becomes the parameter of a pln command inside the middle of three code lines, with "|x" as a
    // later field.
    if (place == TTextPlace::Field)
        return std::string(ButtonFields(text + "|K|M").Title);
    std::vector<std::string> lines;
    ForEachCodeLine("a@@pln " + text + "&cls@@b|x", [&lines](std::string_view line) { lines.emplace_back(line); });
    // Anything other than three lines means the text was cut, and the empty result then cannot
    // match.
    return lines.size() == 3 ? lines[1] : std::string();
}

TEST_P(SeparatorInTextTest, FindsWhatWouldCutTheTextWhereItIsStored)
{
    const SeparatorCase& c = GetParam();
    // Position is the byte offset of the first separator found. In a field only "|" matters, so
    // "@@" is harmless there, while in code both "|" and "@@" count and the earlier one is
    // reported; a single "@" is harmless in both.
    const std::optional<TSeparatorInText> found = SeparatorIn(c.text, c.place);
    if (c.separator == nullptr) {
        EXPECT_FALSE(found.has_value());
    } else {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->Separator, c.separator);
        EXPECT_EQ(found->Position, c.position);
    }
    // Refused exactly when the text would not come back whole.
    const std::string stored = c.place == TTextPlace::Field ? c.text : "pln " + c.text + "&cls";
    // Ties SeparatorIn to the real round trip: it must report a separator exactly when reading
    // back fails to return the stored text.
    EXPECT_EQ(ReadBack(c.text, c.place) == stored, !found.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeparatorInTextTest,
    testing::Values(SeparatorCase{"PlainField", "Rock and Roll", TTextPlace::Field, nullptr, 0},
                    SeparatorCase{"BarInField", "Rock | Roll", TTextPlace::Field, "|", 5},
                    SeparatorCase{"DoubleBarInField", "a || b", TTextPlace::Field, "|", 2},
                    SeparatorCase{"CyrillicAndBar", "\xC4\xE0|\xCD\xE5\xF2", TTextPlace::Field, "|", 2},
                    SeparatorCase{"AtsInFieldStay", "mail a@@b", TTextPlace::Field, nullptr, 0},
                    SeparatorCase{"PlainCode", "Choose: left or right", TTextPlace::LocationCode, nullptr, 0},
                    SeparatorCase{"OneAtInCode", "a@b @", TTextPlace::LocationCode, nullptr, 0},
                    SeparatorCase{"TwoAtsInCode", "mail me at a@@b", TTextPlace::LocationCode, "@@", 12},
                    SeparatorCase{"ThreeAtsInCode", "x@@@y", TTextPlace::LocationCode, "@@", 1},
                    SeparatorCase{"BarInCode", "left | right", TTextPlace::LocationCode, "|", 5},
                    SeparatorCase{"BarBeforeAtsInCode", "a|b@@c", TTextPlace::LocationCode, "|", 1},
                    SeparatorCase{"AtsBeforeBarInCode", "a@@b|c", TTextPlace::LocationCode, "@@", 1}),
    CaseName<SeparatorCase>);

// One set of code lines, with the index of the first line expected to run into the next when they
// are joined, or nullopt when none does.
struct JoinedLinesCase {
    const char* name;
    std::vector<std::string> lines;
    std::optional<std::size_t> runningOn;
};

class LineRunningIntoTheNextTest : public testing::TestWithParam<JoinedLinesCase> {};

TEST_P(LineRunningIntoTheNextTest, FindsTheLineThatJoiningWouldCut)
{
    const JoinedLinesCase& c = GetParam();
    // Only a line ending in "@" that has a following line is reported. The first such line is
    // reported, since "b@" + "@@" + "c" reads back as "b", "@c"; a trailing "@" on the last line
    // is harmless.
    EXPECT_EQ(LineRunningIntoTheNext(c.lines), c.runningOn);
    // Refused exactly when the joined lines would not come back as they were.
    std::vector<std::string> readBack;
    ForEachCodeLine(Join(c.lines, "@@"), [&readBack](std::string_view line) { readBack.emplace_back(line); });
    EXPECT_EQ(readBack == c.lines, !c.runningOn.has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, LineRunningIntoTheNextTest,
                         testing::Values(JoinedLinesCase{"NoAt", {"pln a", "pln b"}, std::nullopt},
                                         JoinedLinesCase{"AtInside", {"pln a@b", "pln c"}, std::nullopt},
                                         JoinedLinesCase{"AtStartsTheNext", {"pln a", "@pln b"}, std::nullopt},
                                         JoinedLinesCase{"AtEndsTheLast", {"pln a", "pln b@"}, std::nullopt},
                                         JoinedLinesCase{"AtEndsOneLine", {"pln a@"}, std::nullopt},
                                         JoinedLinesCase{"AtEndsTheFirst", {"pln a@", "pln b"}, 0},
                                         JoinedLinesCase{"AtEndsTheMiddle", {"a", "b@", "c@"}, 1},
                                         JoinedLinesCase{"LineOfOneAt", {"a", "@", "b"}, 1}),
                         CaseName<JoinedLinesCase>);

} // namespace
} // namespace talewright
