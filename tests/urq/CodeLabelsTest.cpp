// SPDX-License-Identifier: GPL-3.0-or-later
// The label lines a player reads in a location's code, as Export writes it.
#include "CoreTestSupport.h"

#include "urq/CodeLabels.h"

#include <gtest/gtest.h>

#include <string>

namespace talewright {
namespace {

struct CodeLabelCase {
    const char* name;
    std::string data;
    // Each label as read after its ":", followed by "|".
    std::string labels;
};

class CodeLabelsTest : public testing::TestWithParam<CodeLabelCase> {};

TEST_P(CodeLabelsTest, ReadsAsAPlayer)
{
    std::string labels;
    // Adding "|" after every label makes an empty result mean no label was reported. It also keeps
    // a label's trailing blanks visible: ":Den @@pln b" gives "Den |".
    ForEachCodeLabel(GetParam().data, [&labels](std::string_view label) { labels += std::string(label) + "|"; });
    EXPECT_EQ(labels, GetParam().labels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeLabelsTest,
    testing::Values(CodeLabelCase{"NoLabel", "pln a: b@@goto c", ""},
                    CodeLabelCase{"LabelLine", "pln a@@:Den @@pln b", "Den |"},
                    CodeLabelCase{"PlayersBlanksBefore", " \t\xA0:Den", "Den|"},
                    CodeLabelCase{"ControlByteBeforeIsNoBlank", "\x01:Den", ""},
                    CodeLabelCase{"TwoAndARepeat", ":a@@pln@@:b@@:A", "a|b|A|"},
                    CodeLabelCase{"GluedLine", ":De@@_n@@pln x", "Den|"},
                    CodeLabelCase{"GluedLinesKeepTheirBlanks", ":a@@ _ b @@_c", "a b c|"},
                    CodeLabelCase{"DoubleUnderscoreIsALineOfItsOwn", ":a@@__b", "a|"},
                    CodeLabelCase{"GluedOverLinesNoPlayerReads", ":a@@ \xA0 @@\x01\x02@@@@_b", "ab|"},
                    CodeLabelCase{"GluedOntoAStatement", "pln a@@_:b", ""},
                    CodeLabelCase{"FirstLineGoesOntoTheLocationsLabel", "_x@@:b", "b|"},
                    CodeLabelCase{"CommentInTheLine", ":Den /* the den */", "Den |"},
                    CodeLabelCase{"CommentBeforeTheColon", "/* x */ :Den", "Den|"},
                    CodeLabelCase{"CommentOverLinesEndsBeforeTheColon", "/* a note@@*/:Den", "Den|"},
                    CodeLabelCase{"CommentOverLinesJoinsThem", "pln a /*@@*/ :Den", ""},
                    CodeLabelCase{"LabelInsideAComment", "/*@@:Den@@*/", ""},
                    CodeLabelCase{"CommentThenGluedLine", ":a /* x */@@_b", "a b|"},
                    CodeLabelCase{"UnclosedCommentIsText", ":Den /* x", "Den /* x|"},
                    CodeLabelCase{"BareCommentRunsToTheNextClose", "/**/@@:a@@*/ :b", "b|"},
                    CodeLabelCase{"LineBreakInACodeLine", "pln a\r\n:Den\n_s", "Dens|"},
                    CodeLabelCase{"OnlyTheCodeField", ":a|:b", "a|"}),
    CaseName<CodeLabelCase>);

} // namespace
} // namespace talewright
