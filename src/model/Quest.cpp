// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Quest.h"

#include "model/QuestObserver.h"
#include "script/Fields.h"
#include "script/LabelReferences.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace talewright {

namespace {

// Runs at every node of a load: sixteen bytes at a time, since the scan must stay a small part of it.
bool HasSpecialByte(std::string_view text)
{
    using Bytes = unsigned char __attribute__((vector_size(16)));
    std::size_t at = 0;
    Bytes slash;
    Bytes cr;
    Bytes lf;
    for (int i = 0; i < 16; ++i) {
        slash[i] = '/';
        cr[i] = '\r';
        lf[i] = '\n';
    }
    for (; at + 16 <= text.size(); at += 16) {
        Bytes chunk;
        std::memcpy(&chunk, text.data() + at, 16);
        const Bytes hit = (chunk == slash) | (chunk == cr) | (chunk == lf);
        std::uint64_t halves[2];
        std::memcpy(halves, &hit, 16);
        if ((halves[0] | halves[1]) != 0)
            return true;
    }
    for (; at < text.size(); ++at)
        if (text[at] == '/' || text[at] == '\r' || text[at] == '\n')
            return true;
    return false;
}

bool HasShapingText(std::string_view text)
{
    return HasSpecialByte(text) &&
           (text.find("/*") != std::string_view::npos || text.find_first_of("\r\n") != std::string_view::npos);
}

// The blanks a player strips from the start of a line: JavaScript's white space in Windows-1251.
bool IsLeadingBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\xA0';
}

} // namespace

std::uint32_t TargetBits(std::string_view label)
{
    std::uint64_t hash = LabelHash(label);
    // The hash's low bits pick the slot of a label table; these come from the mixed high ones.
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ULL;
    return (1U << ((hash >> 59) & 31U)) | (1U << ((hash >> 54) & 31U)) | (1U << ((hash >> 49) & 31U));
}

namespace {

std::uint32_t SummaryOf(const Node& node)
{
    std::uint32_t bits = 0;
    ForEachNodeReference(node.Level(), node.Text(), node.Data(),
                         [&bits](std::string_view target) { bits |= TargetBits(target); });
    return bits;
}

} // namespace

bool ShapesScript(const Node& node)
{
    if (HasShapingText(node.Text()) || HasShapingText(node.Data()))
        return true;
    if (node.Level() != 0)
        return false;
    // A label or a continuation inside code: every code line's first byte past the blanks.
    const std::string_view code = LocationCode(node.Data());
    std::size_t start = 0;
    for (;;) {
        std::size_t at = start;
        while (at < code.size() && IsLeadingBlank(code[at]))
            ++at;
        if (at < code.size() && (code[at] == ':' || code[at] == '_'))
            return true;
        const std::size_t next = code.find("@@", start);
        if (next == std::string_view::npos)
            return false;
        start = next + 2;
    }
}

static bool IsUseLabel(const Node& node)
{
    if (node.Level() != 0)
        return false;
    std::string_view label = node.Text();
    while (!label.empty() && IsLeadingBlank(label.front()))
        label.remove_prefix(1);
    if (label.size() < 4 || label[3] != '_')
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if ((label[i] | 0x20) != "use"[i])
            return false;
    return true;
}

void Quest::Account(const Node& node, bool withChildren, bool adding)
{
    if (node.Level() == 0)
        labelsRevision_ = NewContentId();
    std::size_t shaping = ShapesScript(node) ? 1 : 0;
    const std::size_t use = IsUseLabel(node) ? 1 : 0;
    if (withChildren)
        for (const auto& child : node.children_)
            shaping += ShapesScript(*child) ? 1 : 0;
    if (adding) {
        shapingNodes_ += shaping;
        useLabels_ += use;
    } else {
        shapingNodes_ -= shaping;
        useLabels_ -= use;
    }
}

void Quest::Summarise(const Node* node) const
{
    if (summarised_)
        node->targets_ = SummaryOf(*node);
}

void Quest::UpdateTargetSummaries() const
{
    if (summarised_)
        return;
    ForEach([](const Node& node) { node.targets_ = SummaryOf(node); });
    summarised_ = true;
}

std::unique_ptr<Node> Quest::MakeNode(std::string text, std::string data, Node* parent, std::size_t row)
{
    auto node = std::make_unique<Node>();
    node->text_ = std::move(text);
    node->data_ = std::move(data);
    node->parent_ = parent;
    node->row_ = static_cast<std::uint32_t>(row);
    return node;
}

void Quest::Renumber(std::vector<std::unique_ptr<Node>>& siblings, std::size_t from)
{
    for (std::size_t row = from; row < siblings.size(); ++row)
        siblings[row]->row_ = static_cast<std::uint32_t>(row);
}

std::uint64_t Quest::NewContentId()
{
    static std::uint64_t last = 0;
    return ++last;
}

void Quest::Clear()
{
    if (observer_ != nullptr)
        observer_->BeforeReset();
    roots_.clear();
    count_ = 0;
    shapingNodes_ = 0;
    useLabels_ = 0;
    labelsRevision_ = NewContentId();
    current_ = nullptr;
    contentId_ = NewContentId();
    summarised_ = false;
    if (observer_ != nullptr)
        observer_->AfterReset();
}

Node* Quest::NodeAt(std::size_t position) const
{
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
    if (node == nullptr)
        return count_;
    if (node->parent_ != nullptr)
        return PositionOf(node->parent_) + 1 + node->row_;
    std::size_t position = 0;
    for (std::size_t row = 0; row < node->row_ && row < roots_.size(); ++row)
        position += 1 + roots_[row]->children_.size();
    return position;
}

const std::string& Quest::DataAt(std::size_t position) const
{
    static const std::string none;
    const Node* node = NodeAt(position);
    return node != nullptr ? node->data_ : none;
}

bool Quest::LocationExists(std::string_view label) const
{
    for (const auto& location : roots_)
        if (location->text_ == label)
            return true;
    return false;
}

Node* Quest::AddLocation(std::string label, std::string data)
{
    // A button stands for its location, so the author's new location is never lost.
    const Node* before = current_ != nullptr && current_->parent_ != nullptr ? current_->parent_ : current_;
    const std::size_t row = before != nullptr ? before->row_ : roots_.size();
    if (observer_ != nullptr)
        observer_->BeforeInsert(nullptr, row);
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(row),
                  MakeNode(std::move(label), std::move(data), nullptr, row));
    Renumber(roots_, row + 1);
    ++count_;
    current_ = roots_[row].get();
    Account(*current_, false, true);
    Summarise(current_);
    if (observer_ != nullptr)
        observer_->AfterInsert();
    return current_;
}

Node* Quest::AddButton(std::string target, std::string data)
{
    if (current_ == nullptr || current_->parent_ != nullptr)
        return nullptr;
    Node* location = current_;
    const std::size_t row = location->children_.size();
    if (observer_ != nullptr)
        observer_->BeforeInsert(location, row);
    location->children_.push_back(MakeNode(std::move(target), std::move(data), location, row));
    ++count_;
    Account(*location->children_.back(), false, true);
    Summarise(location->children_.back().get());
    if (observer_ != nullptr)
        observer_->AfterInsert();
    return location->children_.back().get();
}

void Quest::SetNode(Node* node, std::string text, std::string data)
{
    if (node == nullptr)
        return;
    if (observer_ != nullptr)
        observer_->BeforeNodeChange(node);
    const std::uint64_t revision = labelsRevision_;
    const bool sameLabel = node->text_ == text;
    Account(*node, false, false);
    node->text_ = std::move(text);
    node->data_ = std::move(data);
    Account(*node, false, true);
    if (sameLabel)
        labelsRevision_ = revision;
    Summarise(node);
    if (observer_ != nullptr)
        observer_->NodeChanged(node);
}

void Quest::ExchangeNodes(std::vector<TNodeChange>& changes)
{
    if (observer_ != nullptr)
        observer_->BeforeManyChanges();
    for (TNodeChange& change : changes) {
        if (observer_ != nullptr)
            observer_->BeforeNodeChange(change.Target);
        // As SetNode: the labels change only when a location's label does.
        const std::uint64_t revision = labelsRevision_;
        const bool sameLabel = change.Target->text_ == change.Text;
        Account(*change.Target, false, false);
        change.Target->text_.swap(change.Text);
        change.Target->data_.swap(change.Data);
        Account(*change.Target, false, true);
        if (sameLabel)
            labelsRevision_ = revision;
        Summarise(change.Target);
        if (observer_ != nullptr)
            observer_->NodeChanged(change.Target);
    }
    if (observer_ != nullptr)
        observer_->AfterManyChanges();
}

void Quest::SetText(Node* node, std::string text)
{
    if (node == nullptr)
        return;
    if (observer_ != nullptr)
        observer_->BeforeNodeChange(node);
    const std::uint64_t revision = labelsRevision_;
    const bool sameLabel = node->text_ == text;
    Account(*node, false, false);
    node->text_ = std::move(text);
    Account(*node, false, true);
    if (sameLabel)
        labelsRevision_ = revision;
    Summarise(node);
    if (observer_ != nullptr)
        observer_->NodeChanged(node);
}

void Quest::DeleteCurrent()
{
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
    count_ -= 1 + node->children_.size();
    Account(*node, true, false);
    if (current_ == node || (current_ != nullptr && current_->parent_ == node))
        current_ = nullptr;
    taken.node_ = std::move(siblings[row]);
    taken.parent_ = parent;
    taken.row_ = row;
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(row));
    Renumber(siblings, row);
    if (observer_ != nullptr)
        observer_->AfterRemove();
    return taken;
}

void Quest::PutBack(TakenNode taken)
{
    if (!taken)
        return;
    auto& siblings = taken.parent_ != nullptr ? taken.parent_->children_ : roots_;
    const std::size_t row = std::min(taken.row_, siblings.size());
    if (observer_ != nullptr)
        observer_->BeforeInsert(taken.parent_, row);
    count_ += 1 + taken.node_->children_.size();
    taken.node_->parent_ = taken.parent_;
    Account(*taken.node_, true, true);
    // Taken out before the quest made its summaries, it has none of its own.
    Summarise(taken.node_.get());
    for (const auto& button : taken.node_->children_)
        Summarise(button.get());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(row), std::move(taken.node_));
    Renumber(siblings, row);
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
    Summarise(roots_.back().get());
    current_ = roots_.back().get();
    Account(*current_, false, true);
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
    auto& siblings = location != nullptr ? location->children_ : roots_;
    const std::size_t row = siblings.size();
    if (observer_ != nullptr)
        observer_->BeforeInsert(location, row);
    siblings.push_back(MakeNode(std::move(target), std::move(data), location, row));
    ++count_;
    Summarise(siblings.back().get());
    Node* added = siblings.back().get();
    Account(*added, false, true);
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
    shapingNodes_ = other.shapingNodes_;
    useLabels_ = other.useLabels_;
    labelsRevision_ = NewContentId();
    current_ = other.current_;
    contentId_ = NewContentId();
    summarised_ = other.summarised_;
    other.roots_.clear();
    other.count_ = 0;
    other.shapingNodes_ = 0;
    other.useLabels_ = 0;
    other.current_ = nullptr;
    other.contentId_ = NewContentId();
    other.labelsRevision_ = NewContentId();
    other.summarised_ = false;
    if (observer_ != nullptr)
        observer_->AfterReset();
}

void Quest::Swap(Quest& other)
{
    if (&other == this)
        return;
    if (observer_ != nullptr)
        observer_->BeforeReset();
    if (other.observer_ != nullptr)
        other.observer_->BeforeReset();
    std::swap(roots_, other.roots_);
    std::swap(count_, other.count_);
    std::swap(shapingNodes_, other.shapingNodes_);
    std::swap(useLabels_, other.useLabels_);
    std::swap(labelsRevision_, other.labelsRevision_);
    std::swap(current_, other.current_);
    std::swap(contentId_, other.contentId_);
    std::swap(summarised_, other.summarised_);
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
