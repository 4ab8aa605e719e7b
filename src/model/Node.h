// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    // Whether the node may lead to a label with these TargetBits: false only when it surely does not.
    // Valid only once its quest has made its summaries (Quest::UpdateTargetSummaries).
    bool MayLeadTo(std::uint32_t bits) const { return (targets_ & bits) == bits; }

private:
    friend class Quest;
    friend class TargetSummaries;

    std::string text_;
    std::string data_;
    Node* parent_ = nullptr;
    // Four bytes each, so that the summary of targets takes no room of its own.
    std::uint32_t row_ = 0;
    // The TargetBits of every label it leads to, or-ed together.
    mutable std::uint32_t targets_ = 0;
    std::vector<std::unique_ptr<Node>> children_;
};

// A quest holds a million of them: the summary of targets must fit in what was padding.
static_assert(sizeof(Node) == 2 * sizeof(std::string) + sizeof(Node*) + 2 * sizeof(std::uint32_t) +
                                  sizeof(std::vector<std::unique_ptr<Node>>));

// Three of the thirty-two bits of a node's summary, chosen by the label as players match labels.
std::uint32_t TargetBits(std::string_view label);
// Three of the sixty-four bits of what a quest keeps for a location and its buttons together, chosen
// by the label from other bits of its hash than TargetBits.
std::uint64_t LocationTargetBits(std::string_view label);

} // namespace talewright
