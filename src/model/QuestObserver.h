// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace talewright {

class Node;

// Told of every change to the tree, before and after, so a view can stay in step with it.
// parent is nullptr for the top level.
class QuestObserver {
public:
    virtual ~QuestObserver() = default;
    virtual void BeforeInsert(const Node* parent, std::size_t row) = 0;
    virtual void AfterInsert() = 0;
    virtual void BeforeRemove(const Node* parent, std::size_t row) = 0;
    virtual void AfterRemove() = 0;
    virtual void BeforeReset() = 0;
    virtual void AfterReset() = 0;
    // Around a change of a node's text or data; the node stays where it is.
    virtual void BeforeNodeChange(const Node* node) = 0;
    virtual void NodeChanged(const Node* node) = 0;
    // Around many node changes made as one (a rename everywhere): a view may wait for the end to
    // draw them all at once.
    virtual void BeforeManyChanges() {}
    virtual void AfterManyChanges() {}
};

} // namespace talewright
