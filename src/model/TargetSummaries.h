// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/NodeChanges.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace talewright {

class Quest;

// What find and the references read of a quest to pass over the nodes that cannot lead to a label: each
// node's summary of the labels it leads to, and by row each location's with its buttons'. Made after a
// load a few locations at a time, then kept in step: the quest tells it of every change.
class TargetSummaries final : public NodeChanges {
public:
    explicit TargetSummaries(const Quest& quest) : quest_(quest) {}

    // Makes every summary not made yet.
    void MakeAll();
    // Makes the summaries of up to this many more locations with their buttons, or reads again as many
    // whose summary many changes at once left wider than it is; true when all are made and exact.
    bool MakeMore(std::size_t locations);
    // How many locations, from the first row on, have their summaries made.
    std::size_t Made() const { return summaries_.size(); }
    // The LocationTargetBits of everything a summarised location and its buttons lead to.
    std::uint64_t LocationTargets(std::size_t row) const { return row < Made() ? summaries_[row].Targets : 0; }
    // Whether a location above this row has a label a player cannot tell from this one.
    bool HasLabelAbove(std::string_view label, std::size_t row);
    // The bytes the summaries of the locations take.
    std::size_t Bytes() const { return summaries_.capacity() * sizeof(TLocationSummary); }

    void Added(const Node& node) override;
    void Removed(const Node& node, const Node* parent, std::size_t row) override;
    void Changing(const Node&) override {}
    void Changed(const Node& node, bool labelKept, bool oneOfMany) override;

    void Clear();
    // Takes over the other's summaries, made for the quest whose nodes this one's quest takes over.
    void TakeOver(TargetSummaries& other);
    void Swap(TargetSummaries& other);

private:
    // Remakes the summary of a node whose text or data is set, and its location's: the location read again
    // whole, or (not readAgain) widened and read again while the editor waits.
    void Summarise(const Node* node, bool readAgain);
    bool Summarised(std::size_t row) const { return row < summaries_.size(); }
    // Makes the summaries of a location and its buttons put in at its row.
    void SummariseNew(const Node* location);
    // Reads a location and its buttons again for their summary together.
    void Resummarise(const Node* location);
    // Makes the summary of each node of a location, and hands back their LocationTargetBits together.
    static std::uint64_t SummariseGroup(const Node* location);

    const Quest& quest_;
    // A location with its buttons, by row: the LocationTargetBits of everything they lead to, and the
    // LabelHash of its label, whose lowest bit instead says that Targets may hold more than they lead
    // to. Read in a row, these pass over a whole quest in well under a frame. The locations above its
    // size, with their buttons, have their summaries made and kept in step; those below have none yet.
    struct TLocationSummary {
        std::uint64_t Targets = 0;
        std::uint64_t Label = 0;
    };
    static constexpr std::uint64_t kWider = 1;
    std::vector<TLocationSummary> summaries_;
    // No summary wider than it should be lies above this row.
    std::size_t widerFrom_ = SIZE_MAX;
};

} // namespace talewright
