// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace talewright {

class Quest;

// A location (top level) or a button (child of a location). Its data entry lives with it,
// so the one-entry-per-node rule holds by construction.
class Node {
public:
    const std::string& Text() const { return text_; }
    const std::string& Data() const { return data_; }
    // 0 for a location, 1 for a button: the depth in the tree.
    int Level() const { return parent_ == nullptr ? 0 : 1; }
    Node* Parent() const { return parent_; }
    // Index among the siblings.
    std::size_t Row() const { return row_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

private:
    friend class Quest;

    std::string text_;
    std::string data_;
    Node* parent_ = nullptr;
    std::size_t row_ = 0;
    std::vector<std::unique_ptr<Node>> children_;
};

} // namespace talewright
