#include "script/Text.h"

#include <gtest/gtest.h>

namespace talewright {
namespace {

struct ExplodeCase {
    const char* name;
    std::string separator;
    std::string text;
    TExplodeResult expected;
};

class ExplodeTest : public testing::TestWithParam<ExplodeCase> {};

TEST_P(ExplodeTest, CutsAtEveryOccurrence)
{
    const ExplodeCase& c = GetParam();
    EXPECT_EQ(Explode(c.separator, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplodeTest,
                         testing::Values(ExplodeCase{"EmptyText", "|", "", {""}},
                                         ExplodeCase{"NoSeparator", "|", "abc", {"abc"}},
                                         ExplodeCase{"TrailingSeparator", "|", "a|", {"a", ""}},
                                         ExplodeCase{"LeadingSeparator", "|", "|a", {"", "a"}},
                                         ExplodeCase{"OnlyTwoSeparators", "&", "&&", {"", "", ""}},
                                         ExplodeCase{"ThreeAtSigns", "@@", "a@@@b", {"a", "@b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace talewright
