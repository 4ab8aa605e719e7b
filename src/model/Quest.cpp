// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Quest.h"

#include "model/QuestObserver.h"
#include "script/Fields.h"
#include "urq/Blanks.h"
#include "urq/LabelReferences.h"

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

} // namespace

namespace {

// The label's hash mixed, so that the bits of both summaries come out spread.
std::uint64_t MixedLabelHash(std::string_view label)
{
    std::uint64_t hash = LabelHash(label);
    // The hash's low bits pick the slot of a label table; these come from the mixed high ones.
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ULL;
    return hash;
}

std::uint32_t NodeBits(std::uint64_t hash)
{
    return (1U << ((hash >> 59) & 31U)) | (1U << ((hash >> 54) & 31U)) | (1U << ((hash >> 49) & 31U));
}

std::uint64_t LocationBits(std::uint64_t hash)
{
    return (1ULL << ((hash >> 43) & 63U)) | (1ULL << ((hash >> 37) & 63U)) | (1ULL << ((hash >> 31) & 63U));
}

struct TTargetSummary {
    std::uint32_t Node = 0;
    std::uint64_t Location = 0;
};

TTargetSummary SummaryOf(const Node& node)
{
    TTargetSummary summary;
    ForEachNodeReference(node.Level(), node.Text(), node.Data(), [&summary](std::string_view target) {
        const std::uint64_t hash = MixedLabelHash(target);
        summary.Node |= NodeBits(hash);
        summary.Location |= LocationBits(hash);
    });
    return summary;
}

// A location with more buttons than this is not read whole again when one of them changes: its
// summary only grows then, which costs a look at its buttons now and then, never a miss.
constexpr std::size_t kButtonsReadAgain = 64;

} // namespace

std::uint32_t TargetBits(std::string_view label)
{
    return NodeBits(MixedLabelHash(label));
}

std::uint64_t LocationTargetBits(std::string_view label)
{
    return LocationBits(MixedLabelHash(label));
}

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
        while (at < code.size() && IsJsBlank(code[at]))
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
    while (!label.empty() && IsJsBlank(label.front()))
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

namespace {

// A label's hash as the summaries keep it, its lowest bit left for a mark.
std::uint64_t LabelBits(std::string_view label)
{
    return LabelHash(label) & ~std::uint64_t{1};
}

} // namespace

void Quest::Summarise(const Node* node, bool readAgain) const
{
    const Node* location = node->parent_ != nullptr ? node->parent_ : node;
    if (!Summarised(location->row_))
        return;
    TLocationSummary& kept = summaries_[location->row_];
    if (location == node)
        kept.Label = LabelBits(location->text_) | (kept.Label & kWider);
    const bool small = location->children_.size() <= kButtonsReadAgain;
    if (small && readAgain) {
        Resummarise(location);
        return;
    }
    const TTargetSummary summary = SummaryOf(*node);
    node->targets_ = summary.Node;
    kept.Targets |= summary.Location;
    if (small) {
        // Many changes at once, such as a rename everywhere, would read each location they touch
        // whole: what it leads to now is added, and what it no longer leads to goes while the editor waits.
        kept.Label |= kWider;
        widerFrom_ = std::min(widerFrom_, static_cast<std::size_t>(location->row_));
    }
}

std::uint64_t Quest::SummariseGroup(const Node* location)
{
    std::uint64_t targets = 0;
    const auto add = [&targets](const Node& node) {
        const TTargetSummary summary = SummaryOf(node);
        node.targets_ = summary.Node;
        targets |= summary.Location;
    };
    add(*location);
    for (const auto& button : location->children_)
        add(*button);
    return targets;
}

void Quest::Resummarise(const Node* location) const
{
    if (!Summarised(location->row_))
        return;
    TLocationSummary& kept = summaries_[location->row_];
    kept.Targets = SummariseGroup(location);
    kept.Label &= ~kWider;
}

void Quest::SummariseNew(const Node* location) const
{
    // At the row below the last one summarised, it is made with the rest.
    if (!Summarised(location->row_))
        return;
    const TLocationSummary summary{SummariseGroup(location), LabelBits(location->text_)};
    summaries_.insert(summaries_.begin() + static_cast<std::ptrdiff_t>(location->row_), summary);
    // The wider ones below it moved a row down: still below the mark.
}

bool Quest::SummariseMore(std::size_t locations) const
{
    const std::size_t first = summaries_.size();
    const std::size_t end = first + std::min(locations, roots_.size() - first);
    if (summaries_.capacity() < roots_.size())
        summaries_.reserve(roots_.size());
    ForEachIn(first, end, [this](const Node& node) {
        const TTargetSummary summary = SummaryOf(node);
        node.targets_ = summary.Node;
        if (node.parent_ == nullptr)
            summaries_.push_back(TLocationSummary{summary.Location, LabelBits(node.text_)});
        else
            summaries_.back().Targets |= summary.Location;
    });
    if (summaries_.size() < roots_.size())
        return false;
    std::size_t left = locations - (end - first);
    std::size_t row = widerFrom_;
    for (; row < summaries_.size(); ++row)
        if ((summaries_[row].Label & kWider) != 0) {
            if (left == 0)
                break;
            Resummarise(roots_[row].get());
            --left;
        }
    widerFrom_ = row < summaries_.size() ? row : SIZE_MAX;
    return widerFrom_ == SIZE_MAX;
}

bool Quest::HasEarlierLabel(const Node& location) const
{
    if (location.parent_ != nullptr)
        return false;
    UpdateTargetSummaries();
    const std::uint64_t label = summaries_[location.row_].Label | kWider;
    for (std::size_t row = 0; row < location.row_; ++row)
        if ((summaries_[row].Label | kWider) == label && LabelsMatch(roots_[row]->text_, location.text_))
            return true;
    return false;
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
    std::vector<TLocationSummary>().swap(summaries_);
    widerFrom_ = SIZE_MAX;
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
    SummariseNew(current_);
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
        Summarise(change.Target, false);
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
    if (parent == nullptr && Summarised(row)) {
        summaries_.erase(summaries_.begin() + static_cast<std::ptrdiff_t>(row));
        // The wider ones below it moved a row up: the mark moves with them.
        if (widerFrom_ != SIZE_MAX && widerFrom_ > row)
            widerFrom_ = row;
    } else if (parent != nullptr && parent->children_.size() <= kButtonsReadAgain)
        Resummarise(parent);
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
    const Node* node = taken.node_.get();
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(row), std::move(taken.node_));
    Renumber(siblings, row);
    // Taken out before the quest made its summaries, it has none of its own.
    if (node->parent_ == nullptr)
        SummariseNew(node);
    else
        Summarise(node);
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
    SummariseNew(roots_.back().get());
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
    Node* added = siblings.back().get();
    if (location == nullptr)
        SummariseNew(added);
    else
        Summarise(added);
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
    summaries_ = std::move(other.summaries_);
    widerFrom_ = other.widerFrom_;
    other.roots_.clear();
    other.count_ = 0;
    other.shapingNodes_ = 0;
    other.useLabels_ = 0;
    other.current_ = nullptr;
    other.contentId_ = NewContentId();
    other.labelsRevision_ = NewContentId();
    std::vector<TLocationSummary>().swap(other.summaries_);
    other.widerFrom_ = SIZE_MAX;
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
    std::swap(summaries_, other.summaries_);
    std::swap(widerFrom_, other.widerFrom_);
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
