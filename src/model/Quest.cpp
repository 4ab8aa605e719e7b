// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Quest.h"

#include "model/QuestObserver.h"

#include <algorithm>
#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace talewright {

std::unique_ptr<Node> Quest::MakeNode(std::string text, std::string data, Node* parent, std::size_t row)
{
    auto node = std::make_unique<Node>();
    node->text_ = std::move(text);
    node->data_ = std::move(data);
    node->parent_ = parent;
    // Node keeps rows in 32 bits, so the row is narrowed here.
    node->row_ = static_cast<std::uint32_t>(row);
    return node;
}

void Quest::Renumber(std::vector<std::unique_ptr<Node>>& siblings, std::size_t from)
{
    // After an insert or erase at a row, every sibling from there on has moved by one and takes
    // its new index.
    for (std::size_t row = from; row < siblings.size(); ++row)
        siblings[row]->row_ = static_cast<std::uint32_t>(row);
}

std::uint64_t Quest::NewContentId()
{
    // The counter is shared by all quests, so two quests never hold the same id, and an id carried
    // by Swap can always be told apart from a fresh one.
    static std::uint64_t last = 0;
    return ++last;
}

void Quest::Clear()
{
    if (observer_ != nullptr)
        observer_->BeforeReset();
    // Destroying the roots destroys every node and button; the counts and summaries are reset to
    // match, all inside one observer reset.
    roots_.clear();
    count_ = 0;
    counts_.Clear();
    current_ = nullptr;
    contentId_ = NewContentId();
    summaries_.Clear();
    if (observer_ != nullptr)
        observer_->AfterReset();
}

Node* Quest::NodeAt(std::size_t position) const
{
    // Each location takes one position and its buttons take the next ones. With location A having
    // two buttons and then location B, positions 0 to 2 are A and its buttons, 3 is B, and 4 gives
    // nullptr.
    for (const auto& location : roots_) {
        if (position == 0)
            return location.get();
        --position;
        if (position < location->children_.size())
            return location->children_[position].get();
        position -= location->children_.size();
    }
    return nullptr;
}

std::size_t Quest::PositionOf(const Node* node) const
{
    // nullptr maps to one past the last node, which is the position for which NodeAt answers
    // nullptr.
    if (node == nullptr)
        return count_;
    if (node->parent_ != nullptr)
        return PositionOf(node->parent_) + 1 + node->row_;
    std::size_t position = 0;
    // A location's position adds one plus the button count of every location above it, so B at row
    // 1 gets 1 + 2 = 3.
    for (std::size_t row = 0; row < node->row_ && row < roots_.size(); ++row)
        position += 1 + roots_[row]->children_.size();
    return position;
}

const std::string& Quest::DataAt(std::size_t position) const
{
    // Uses a static empty string, so the returned reference stays valid after the call when there
    // is no node.
    static const std::string none;
    const Node* node = NodeAt(position);
    return node != nullptr ? node->data_ : none;
}

bool Quest::LocationExists(std::string_view label) const
{
    // Compares by plain equality, unlike LocationLabels, which matches labels the way players do.
    for (const auto& location : roots_)
        if (location->text_ == label)
            return true;
    return false;
}

Node* Quest::AddLocation(std::string label, std::string data)
{
    // A button stands for its location, so the author's new location is never lost.
    const Node* before = current_ != nullptr && current_->parent_ != nullptr ? current_->parent_ : current_;
    // The new location takes the row of that location and pushes it down. With a button of the
    // location at row 2 current, the new location goes to row 2 and the old one moves to 3.
    const std::size_t row = before != nullptr ? before->row_ : roots_.size();
    if (observer_ != nullptr)
        observer_->BeforeInsert(nullptr, row);
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(row),
                  MakeNode(std::move(label), std::move(data), nullptr, row));
    // Renumbering starts after the new node, because MakeNode already set its row.
    Renumber(roots_, row + 1);
    ++count_;
    current_ = roots_[row].get();
    // Records are told before the observer's AfterInsert, so the counts are up to date when it
    // runs.
    TellAdded(*current_);
    if (observer_ != nullptr)
        observer_->AfterInsert();
    return current_;
}

Node* Quest::AddButton(std::string target, std::string data)
{
    // A button cannot hold buttons, so nothing is added when a button is current.
    if (current_ == nullptr || current_->parent_ != nullptr)
        return nullptr;
    Node* location = current_;
    const std::size_t row = location->children_.size();
    if (observer_ != nullptr)
        observer_->BeforeInsert(location, row);
    location->children_.push_back(MakeNode(std::move(target), std::move(data), location, row));
    ++count_;
    TellAdded(*location->children_.back());
    if (observer_ != nullptr)
        observer_->AfterInsert();
    return location->children_.back().get();
}

template <typename Apply> void Quest::ChangeNode(Node* node, bool labelKept, bool oneOfMany, Apply&& apply)
{
    if (observer_ != nullptr)
        observer_->BeforeNodeChange(node);
    // Records are told before apply, while the old texts are in place, and after it with the new
    // texts. This lets them take out what the old texts counted and add what the new ones count.
    TellChanging(*node);
    apply();
    TellChanged(*node, labelKept, oneOfMany);
    if (observer_ != nullptr)
        observer_->NodeChanged(node);
}

void Quest::SetNode(Node* node, std::string text, std::string data)
{
    if (node == nullptr)
        return;
    // labelKept is computed before the move empties text.
    ChangeNode(node, node->text_ == text, false, [&] {
        node->text_ = std::move(text);
        node->data_ = std::move(data);
    });
}

void Quest::ExchangeNodes(std::vector<TNodeChange>& changes)
{
    if (observer_ != nullptr)
        observer_->BeforeManyChanges();
    for (TNodeChange& change : changes) {
        Node* node = change.Target;
        // Swapping leaves each node's earlier text and data in changes, ready to be undone by
        // calling again; every Target must be a node of this quest.
        ChangeNode(node, node->text_ == change.Text, true, [&] {
            node->text_.swap(change.Text);
            node->data_.swap(change.Data);
        });
    }
    if (observer_ != nullptr)
        observer_->AfterManyChanges();
}

void Quest::SetText(Node* node, std::string text)
{
    if (node == nullptr)
        return;
    ChangeNode(node, node->text_ == text, false, [&] { node->text_ = std::move(text); });
}

void Quest::DeleteCurrent()
{
    // The returned TakenNode is dropped here, so the node and its buttons are destroyed.
    TakeOut(current_);
}

TakenNode Quest::TakeOut(Node* node)
{
    TakenNode taken;
    if (node == nullptr)
        return taken;
    Node* parent = node->parent_;
    auto& siblings = parent != nullptr ? parent->children_ : roots_;
    const std::size_t row = node->row_;
    if (observer_ != nullptr)
        observer_->BeforeRemove(parent, row);
    // Removes the node and every button it carries from the count.
    count_ -= 1 + node->children_.size();
    // The current node is cleared when it is removed or when it is one of the node's buttons.
    if (current_ == node || (current_ != nullptr && current_->parent_ == node))
        current_ = nullptr;
    taken.node_ = std::move(siblings[row]);
    taken.parent_ = parent;
    taken.row_ = row;
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(row));
    Renumber(siblings, row);
    // Records are told after the erase, while taken still owns the node.
    TellRemoved(*taken.node_, parent, row);
    if (observer_ != nullptr)
        observer_->AfterRemove();
    return taken;
}

void Quest::PutBack(TakenNode taken)
{
    if (!taken)
        return;
    auto& siblings = taken.parent_ != nullptr ? taken.parent_->children_ : roots_;
    // The row is clamped to the end, so a row past the siblings appends instead.
    const std::size_t row = std::min(taken.row_, siblings.size());
    if (observer_ != nullptr)
        observer_->BeforeInsert(taken.parent_, row);
    count_ += 1 + taken.node_->children_.size();
    taken.node_->parent_ = taken.parent_;
    const Node* node = taken.node_.get();
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(row), std::move(taken.node_));
    // Renumbering from row also sets the row of the node being put back.
    Renumber(siblings, row);
    TellAdded(*node);
    if (observer_ != nullptr)
        observer_->AfterInsert();
}

Node* Quest::AppendLocation(std::string label, std::string data)
{
    const std::size_t row = roots_.size();
    if (observer_ != nullptr)
        observer_->BeforeInsert(nullptr, row);
    roots_.push_back(MakeNode(std::move(label), std::move(data), nullptr, row));
    ++count_;
    // The new location becomes current, so the buttons loaded after it go under it.
    current_ = roots_.back().get();
    TellAdded(*current_);
    if (observer_ != nullptr)
        observer_->AfterInsert();
    return current_;
}

Node* Quest::AppendButton(std::string target, std::string data)
{
    // Only a current location can hold buttons; a loaded button with none becomes a top-level node.
    Node* location = current_;
    if (location != nullptr && location->parent_ != nullptr)
        location = location->parent_;
    // With no location, the button goes among the roots without a parent, so Level reports it as a
    // location.
    auto& siblings = location != nullptr ? location->children_ : roots_;
    const std::size_t row = siblings.size();
    if (observer_ != nullptr)
        observer_->BeforeInsert(location, row);
    siblings.push_back(MakeNode(std::move(target), std::move(data), location, row));
    ++count_;
    Node* added = siblings.back().get();
    TellAdded(*added);
    if (observer_ != nullptr)
        observer_->AfterInsert();
    return added;
}

void Quest::ReplaceWith(Quest&& other)
{
    if (&other == this)
        return;
    if (observer_ != nullptr)
        observer_->BeforeReset();
    roots_ = std::move(other.roots_);
    count_ = other.count_;
    // TakeOver clears the other's counts and gives both sides fresh revisions. The other's roots
    // are moved out, then cleared so that quest is left empty and usable.
    counts_.TakeOver(other.counts_);
    current_ = other.current_;
    contentId_ = NewContentId();
    summaries_.TakeOver(other.summaries_);
    other.roots_.clear();
    other.count_ = 0;
    other.current_ = nullptr;
    // Both sides get new content ids, since neither holds its earlier content any longer; the
    // other quest's observer is not told.
    other.contentId_ = NewContentId();
    if (observer_ != nullptr)
        observer_->AfterReset();
}

void Quest::Swap(Quest& other)
{
    if (&other == this)
        return;
    if (observer_ != nullptr)
        observer_->BeforeReset();
    // Each observer's AfterReset comes only after both quests are consistent again.
    if (other.observer_ != nullptr)
        other.observer_->BeforeReset();
    std::swap(roots_, other.roots_);
    std::swap(count_, other.count_);
    counts_.Swap(other.counts_);
    std::swap(current_, other.current_);
    // Content ids travel with the content, which lets a view recognise content that a later Swap
    // brings back.
    std::swap(contentId_, other.contentId_);
    summaries_.Swap(other.summaries_);
    if (other.observer_ != nullptr)
        other.observer_->AfterReset();
    if (observer_ != nullptr)
        observer_->AfterReset();
}

void PrepareAllocatorForLargeQuests()
{
#if defined(__GLIBC__)
    ::mallopt(M_MXFAST, 0);
#endif
}

} // namespace talewright
