// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CodeLabelTable.h"
#include "model/NodeChanges.h"

#include <cstddef>
#include <cstdint>

namespace talewright {

// What a player reads of a quest without reading the quest: how many nodes need the whole-text
// preparation, how many locations have "use_" labels, a revision of the labels, and the label lines in
// code, which only code that needs that preparation can hold. The quest tells it of every change.
class PlayerCounts final : public NodeChanges {
public:
    PlayerCounts() : labelsRevision_(NewRevision()) {}

    std::size_t ShapingNodes() const { return shapingNodes_; }
    std::size_t UseLabelLocations() const { return useLabels_; }
    std::uint64_t LabelsRevision() const { return labelsRevision_; }
    const CodeLabelTable& CodeLabels() const { return codeLabels_; }

    void Added(const Node& node) override { Account(node, true, true); }
    void Removed(const Node& node, const Node*, std::size_t) override { Account(node, true, false); }
    void Changing(const Node& node) override
    {
        revisionBefore_ = labelsRevision_;
        Account(node, false, false);
    }
    void Changed(const Node& node, bool labelKept, bool) override
    {
        Account(node, false, true);
        // The labels change only when a location's label does.
        if (labelKept)
            labelsRevision_ = revisionBefore_;
    }

    // No nodes, and labels never seen before.
    void Clear();
    // Takes over the other's counts under a new revision; the other is cleared.
    void TakeOver(PlayerCounts& other);
    void Swap(PlayerCounts& other);

private:
    static std::uint64_t NewRevision();
    // Counts the node, alone or with its buttons, in or out.
    void Account(const Node& node, bool withChildren, bool adding);

    std::size_t shapingNodes_ = 0;
    std::size_t useLabels_ = 0;
    std::uint64_t labelsRevision_;
    std::uint64_t revisionBefore_ = 0;
    CodeLabelTable codeLabels_;
};

// Whether a node's texts hold what ShapingNodes counts.
bool ShapesScript(const Node& node);

} // namespace talewright
