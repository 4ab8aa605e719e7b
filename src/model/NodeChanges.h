// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace talewright {

class Node;

// What the quest tells each record it keeps of its nodes for other rooms (the counts a player reads,
// the summaries find reads), so that no change of the tree keeps them in step by hand.
class NodeChanges {
public:
    virtual ~NodeChanges() = default;
    // A node is in the tree, with the buttons it brought back.
    virtual void Added(const Node& node) = 0;
    // A node went with its buttons; it was at row under parent (nullptr: the top level).
    virtual void Removed(const Node& node, const Node* parent, std::size_t row) = 0;
    // A node's text or data changes; labelKept: its text stays the same. oneOfMany: one of many changes
    // made as one, where a record may wait to read the node again.
    virtual void Changing(const Node& node) = 0;
    virtual void Changed(const Node& node, bool labelKept, bool oneOfMany) = 0;
};

} // namespace talewright
