// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TargetSummaries.h"

#include "model/Quest.h"
#include "urq/LabelReferences.h"

#include <algorithm>

namespace talewright {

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

namespace {

// A label's hash as the summaries keep it, its lowest bit left for a mark.
std::uint64_t LabelBits(std::string_view label)
{
    return LabelHash(label) & ~std::uint64_t{1};
}

} // namespace

void TargetSummaries::Summarise(const Node* node, bool readAgain)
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

std::uint64_t TargetSummaries::SummariseGroup(const Node* location)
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

void TargetSummaries::Resummarise(const Node* location)
{
    if (!Summarised(location->row_))
        return;
    TLocationSummary& kept = summaries_[location->row_];
    kept.Targets = SummariseGroup(location);
    kept.Label &= ~kWider;
}

void TargetSummaries::SummariseNew(const Node* location)
{
    // At the row below the last one summarised, it is made with the rest.
    if (!Summarised(location->row_))
        return;
    const TLocationSummary summary{SummariseGroup(location), LabelBits(location->text_)};
    summaries_.insert(summaries_.begin() + static_cast<std::ptrdiff_t>(location->row_), summary);
    // The wider ones below it moved a row down: still below the mark.
}

bool TargetSummaries::MakeMore(std::size_t locations)
{
    const std::size_t first = summaries_.size();
    const std::size_t end = first + std::min(locations, quest_.roots_.size() - first);
    if (summaries_.capacity() < quest_.roots_.size())
        summaries_.reserve(quest_.roots_.size());
    quest_.ForEachIn(first, end, [this](const Node& node) {
        const TTargetSummary summary = SummaryOf(node);
        node.targets_ = summary.Node;
        if (node.parent_ == nullptr)
            summaries_.push_back(TLocationSummary{summary.Location, LabelBits(node.text_)});
        else
            summaries_.back().Targets |= summary.Location;
    });
    if (summaries_.size() < quest_.roots_.size())
        return false;
    std::size_t left = locations - (end - first);
    std::size_t row = widerFrom_;
    for (; row < summaries_.size(); ++row)
        if ((summaries_[row].Label & kWider) != 0) {
            if (left == 0)
                break;
            Resummarise(quest_.roots_[row].get());
            --left;
        }
    widerFrom_ = row < summaries_.size() ? row : SIZE_MAX;
    return widerFrom_ == SIZE_MAX;
}

bool TargetSummaries::HasLabelAbove(std::string_view label, std::size_t row)
{
    MakeAll();
    const std::uint64_t bits = LabelBits(label) | kWider;
    for (std::size_t above = 0; above < row && above < summaries_.size(); ++above)
        if ((summaries_[above].Label | kWider) == bits && LabelsMatch(quest_.roots_[above]->text_, label))
            return true;
    return false;
}

void TargetSummaries::MakeAll()
{
    if (summaries_.size() < quest_.roots_.size())
        MakeMore(quest_.roots_.size() - summaries_.size());
}

void TargetSummaries::Added(const Node& node)
{
    // A location taken out before the quest made its summaries has none of its own.
    if (node.parent_ == nullptr)
        SummariseNew(&node);
    else
        Summarise(&node, true);
}

void TargetSummaries::Removed(const Node&, const Node* parent, std::size_t row)
{
    if (parent == nullptr && Summarised(row)) {
        summaries_.erase(summaries_.begin() + static_cast<std::ptrdiff_t>(row));
        // The wider ones below it moved a row up: the mark moves with them.
        if (widerFrom_ != SIZE_MAX && widerFrom_ > row)
            widerFrom_ = row;
    } else if (parent != nullptr && parent->children_.size() <= kButtonsReadAgain) {
        Resummarise(parent);
    }
}

void TargetSummaries::Changed(const Node& node, bool, bool oneOfMany)
{
    Summarise(&node, !oneOfMany);
}

void TargetSummaries::Clear()
{
    std::vector<TLocationSummary>().swap(summaries_);
    widerFrom_ = SIZE_MAX;
}

void TargetSummaries::TakeOver(TargetSummaries& other)
{
    summaries_ = std::move(other.summaries_);
    widerFrom_ = other.widerFrom_;
    other.Clear();
}

void TargetSummaries::Swap(TargetSummaries& other)
{
    std::swap(summaries_, other.summaries_);
    std::swap(widerFrom_, other.widerFrom_);
}

} // namespace talewright
