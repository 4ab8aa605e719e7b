// The one reader of a node's fields: each reading is what Explode would give for that field.
#include "script/Fields.h"

#include "CoreTestSupport.h"
#include "script/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talewright {
namespace {

struct FieldsCase {
    const char* name;
    std::string data;
};

class FieldsTest : public testing::TestWithParam<FieldsCase> {};

std::string FieldOf(const TExplodeResult& pieces, std::size_t index)
{
    return index < pieces.size() ? pieces[index] : std::string();
}

TEST_P(FieldsTest, ReadEachFieldAsExplodeCutsIt)
{
    const std::string& data = GetParam().data;
    const TExplodeResult bars = Explode("|", data);

    const TButtonFields button = ButtonFields(data);
    EXPECT_EQ(button.Title, FieldOf(bars, 0));
    EXPECT_EQ(button.Condition, FieldOf(bars, 1));
    EXPECT_EQ(button.Commands, FieldOf(bars, 2));

    EXPECT_EQ(LocationCode(data), bars[0]);
    std::vector<std::string> lines;
    ForEachCodeLine(data, [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, Explode("@@", bars[0]));

    // A project line: level, text, and the data from the third field on, joined again.
    const TProjectLineFields line = ProjectLineFields(data);
    EXPECT_EQ(line.Level, bars[0]);
    EXPECT_EQ(line.Text, FieldOf(bars, 1));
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

} // namespace
} // namespace talewright
