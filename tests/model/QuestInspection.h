// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Quest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talewright {

// One entry per node in depth-first order: "<level> <text>|<data>", so a whole quest compares in one line.
inline std::vector<std::string> Outline(const Quest& quest)
{
    std::vector<std::string> lines;
    quest.ForEach([&](const Node& node) {
        lines.push_back(std::to_string(node.Level()) + " " + node.Text() + "|" + node.Data());
    });
    return lines;
}

// The position-indexed view, the tree links and the count must all tell the same story.
inline void ExpectConsistent(const Quest& quest)
{
    std::size_t position = 0;
    quest.ForEach([&](const Node& node) {
        SCOPED_TRACE("position " + std::to_string(position));
        EXPECT_EQ(quest.NodeAt(position), &node);
        EXPECT_EQ(quest.PositionOf(&node), position);
        EXPECT_EQ(&quest.DataAt(position), &node.Data());
        EXPECT_EQ(Quest::LevelOf(&node), node.Level());
        EXPECT_EQ(node.ChildCount() == 0 || node.Level() == 0, true);
        if (const Node* parent = node.Parent()) {
            EXPECT_EQ(parent->Child(node.Row()), &node);
            EXPECT_EQ(parent->Parent(), nullptr);
        } else {
            EXPECT_EQ(quest.TopLevel(node.Row()), &node);
        }
        ++position;
    });
    EXPECT_EQ(quest.Count(), position);
    EXPECT_EQ(quest.Empty(), position == 0);
    EXPECT_EQ(quest.NodeAt(position), nullptr);
    EXPECT_EQ(quest.DataAt(position), "");
    if (const Node* current = quest.CurrentNode()) {
        EXPECT_EQ(quest.NodeAt(quest.PositionOf(current)), current) << "the current node is not in the tree";
    }
}

} // namespace talewright
