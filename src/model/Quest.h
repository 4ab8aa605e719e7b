// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CodeLabelTable.h"
#include "model/Node.h"
#include "model/PlayerCounts.h"
#include "model/TargetSummaries.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {

class QuestObserver;

// A location with its buttons, or a button, taken out of the tree: kept whole, with the place it
// came from, so that it can be put back exactly there.
class TakenNode {
public:
    TakenNode() = default;
    Node* Get() const { return node_.get(); }
    explicit operator bool() const { return node_ != nullptr; }

private:
    friend class Quest;

    std::unique_ptr<Node> node_;
    Node* parent_ = nullptr;
    std::size_t row_ = 0;
};

// The quest: a two-level tree of locations and their buttons, each node carrying its data entry,
// and the current node on which the editing commands act. Positions count the nodes in
// depth-first order from 0, which is also the order of the project file.
class Quest {
public:
    Quest() = default;
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    void SetObserver(QuestObserver* observer) { observer_ = observer; }

    // Names the content the quest holds: Swap carries it along, and Clear or ReplaceWith gives a new
    // one. A view can keep what it worked out for a content that a Swap takes away and brings back.
    std::uint64_t ContentId() const { return contentId_; }

    void Clear();
    std::size_t Count() const { return count_; }

    // How many nodes hold what a player's whole-text preparation of the exported script changes beyond
    // the leading blanks of a line: a "/*", a line break, or a code line that starts with ":" or "_".
    // Kept with every change, so a player can read the quest in place when there are none.
    std::size_t ShapingNodes() const { return counts_.ShapingNodes(); }
    // How many locations have a label that starts with "use_" (any case, blanks before it): a player
    // looks for item actions only when there are some.
    std::size_t UseLabelLocations() const { return counts_.UseLabelLocations(); }
    // Changes whenever a location comes, goes or gets another label, and never comes back: what a
    // player worked out from the labels and rows of the locations holds while it stays the same.
    std::uint64_t LabelsRevision() const { return counts_.LabelsRevision(); }
    bool Empty() const { return count_ == 0; }

    std::size_t TopLevelCount() const { return roots_.size(); }
    Node* TopLevel(std::size_t row) const { return row < roots_.size() ? roots_[row].get() : nullptr; }

    // nullptr when position is past the last node.
    Node* NodeAt(std::size_t position) const;
    std::size_t PositionOf(const Node* node) const;
    static int LevelOf(const Node* node) { return node->Level(); }
    // The NodeData entry at a position; empty past the last node.
    const std::string& DataAt(std::size_t position) const;

    Node* CurrentNode() const { return current_; }
    void SetCurrent(Node* node) { current_ = node; }

    // Exact byte comparison with the labels of the locations only.
    bool LocationExists(std::string_view label) const;

    // Before the current location, or before the location of a current button; at the end with none.
    Node* AddLocation(std::string label, std::string data);
    // Last child of the current location; nothing (nullptr) when no location is current.
    Node* AddButton(std::string target, std::string data);
    void SetNode(Node* node, std::string text, std::string data);
    void SetText(Node* node, std::string text);
    // Sets each node's text and data to the given ones, and hands back the ones they had, as one change.
    struct TNodeChange {
        Node* Target = nullptr;
        std::string Text;
        std::string Data;
    };
    void ExchangeNodes(std::vector<TNodeChange>& changes);
    // Removes the current node with its buttons; the current node becomes none.
    void DeleteCurrent();

    // Takes a node with its buttons out of the tree and hands it over whole; the current node becomes
    // none when it was taken out with it.
    TakenNode TakeOut(Node* node);
    // Puts a node back where it was taken from. Only valid in the tree it was taken from, as it was
    // then: undoing changes in reverse order keeps to that.
    void PutBack(TakenNode taken);

    // The two operations of loading: both keep the depth-first order equal to the file's order.
    Node* AppendLocation(std::string label, std::string data);
    Node* AppendButton(std::string target, std::string data);

    // Takes over the whole content of another quest, as one change.
    void ReplaceWith(Quest&& other);
    // Exchanges the whole content, current node included, with another quest; each quest's observer
    // sees one reset. Nothing is copied, so a replaced quest can be kept at no cost.
    void Swap(Quest& other);

    // Makes every node's summary of the labels it leads to, and every location's; kept in step after
    // that. Load leaves them to be made here, the first time something asks which nodes lead to a
    // location, or a few locations at a time by SummariseMore while the editor waits for input.
    void UpdateTargetSummaries() const { summaries_.MakeAll(); }
    // Makes the summaries of up to this many more locations with their buttons, or reads again as many
    // whose summary many changes at once left wider than it is; true when all are made and exact.
    bool SummariseMore(std::size_t locations) const { return summaries_.MakeMore(locations); }
    // The LocationTargetBits of everything a summarised location and its buttons lead to, for checks.
    std::uint64_t LocationTargets(std::size_t row) const { return summaries_.LocationTargets(row); }

    // Calls visit(node) in depth-first order for every node that may lead to one of the labels (any range
    // of texts), and for few that do not: what the quest keeps of each location and its buttons passes over
    // the rest unread.
    template <typename Labels, typename Visit> void ForEachMayLeadTo(const Labels& labels, Visit&& visit) const
    {
        UpdateTargetSummaries();
        // Nearly always one label: its bits then stay in registers over the whole pass.
        if (std::size(labels) == 1) {
            const std::uint32_t nodeBits = TargetBits(*std::begin(labels));
            const std::uint64_t locationBits = LocationTargetBits(*std::begin(labels));
            ForEachSummarised([&](std::uint64_t targets) { return (targets & locationBits) == locationBits; },
                              [&](const Node& node) { return node.MayLeadTo(nodeBits); }, visit);
            return;
        }
        struct TBits {
            std::uint32_t Node;
            std::uint64_t Location;
        };
        std::vector<TBits> wanted;
        for (const auto& label : labels)
            wanted.push_back({TargetBits(label), LocationTargetBits(label)});
        ForEachSummarised(
            [&](std::uint64_t targets) {
                return std::any_of(wanted.begin(), wanted.end(),
                                   [targets](const TBits& bits) { return (targets & bits.Location) == bits.Location; });
            },
            [&](const Node& node) {
                return std::any_of(wanted.begin(), wanted.end(),
                                   [&node](const TBits& bits) { return node.MayLeadTo(bits.Node); });
            },
            visit);
    }
    // The bytes the summaries of the locations take, once made.
    std::size_t TargetSummaryBytes() const { return summaries_.Bytes(); }
    // Whether a location above this one has a label, or a label line in its code, that a player cannot tell
    // from its own, so that nothing leads to its label. False for a button.
    bool HasEarlierLabel(const Node& location) const
    {
        return location.Parent() == nullptr && LabelAbove(location.Text(), location.Row());
    }
    // Whether a location above this row has the label, as its own or on a label line of its code, as a
    // player tells labels apart: a player reaches that one first.
    bool LabelAbove(std::string_view label, std::size_t row) const
    {
        return summaries_.HasLabelAbove(label, row) || counts_.CodeLabels().Before(label, row);
    }
    // The label lines in the code of the locations (urq/CodeLabels.h), by label.
    const CodeLabelTable& CodeLabels() const { return counts_.CodeLabels(); }

    // Visits every node in depth-first order.
    template <typename Visitor> void ForEach(Visitor&& visit) const { ForEachIn(0, roots_.size(), visit); }

private:
    // Calls visit(node) for every node whose location's summary passes locationMay and whose own passes
    // nodeMay, in depth-first order.
    template <typename LocationMay, typename NodeMay, typename Visit>
    void ForEachSummarised(LocationMay&& locationMay, NodeMay&& nodeMay, Visit& visit) const
    {
        for (std::size_t row = 0; row < summaries_.Made(); ++row) {
            if (!locationMay(summaries_.LocationTargets(row)))
                continue;
            const Node& location = *roots_[row];
            if (nodeMay(location))
                visit(location);
            for (const auto& button : location.children_)
                if (nodeMay(*button))
                    visit(static_cast<const Node&>(*button));
        }
    }

    // Visits the locations of rows first to end, each followed by its buttons.
    template <typename Visitor> void ForEachIn(std::size_t first, std::size_t end, Visitor&& visit) const
    {
        for (std::size_t row = first; row < end; ++row) {
            // Every node is a block of its own: the ones a few locations on are asked for while these are
            // visited, the location first, then its list of buttons, then the buttons.
            if (row + 16 < end)
                Prefetch(roots_[row + 16].get());
            if (row + 8 < end)
                Prefetch(roots_[row + 8]->children_.data());
            if (row + 4 < end)
                for (const auto& button : roots_[row + 4]->children_)
                    Prefetch(button.get());
            const Node& location = *roots_[row];
            visit(location);
            for (const auto& button : location.children_)
                visit(static_cast<const Node&>(*button));
        }
    }

    static void Prefetch([[maybe_unused]] const void* address)
    {
#if defined(__GNUC__)
        __builtin_prefetch(address);
#endif
    }
    static std::unique_ptr<Node> MakeNode(std::string text, std::string data, Node* parent, std::size_t row);
    static void Renumber(std::vector<std::unique_ptr<Node>>& siblings, std::size_t from);

    static std::uint64_t NewContentId();
    // A change of a node's text or data, made by apply, with everyone told of it around it.
    template <typename Apply> void ChangeNode(Node* node, bool labelKept, bool oneOfMany, Apply&& apply);
    // Tell every record of the nodes (records_) of a change.
    void TellAdded(const Node& node)
    {
        for (NodeChanges* record : records_)
            record->Added(node);
    }
    void TellRemoved(const Node& node, const Node* parent, std::size_t row)
    {
        for (NodeChanges* record : records_)
            record->Removed(node, parent, row);
    }
    void TellChanging(const Node& node)
    {
        for (NodeChanges* record : records_)
            record->Changing(node);
    }
    void TellChanged(const Node& node, bool labelKept, bool oneOfMany)
    {
        for (NodeChanges* record : records_)
            record->Changed(node, labelKept, oneOfMany);
    }

    friend class TargetSummaries;

    std::vector<std::unique_ptr<Node>> roots_;
    std::size_t count_ = 0;
    std::uint64_t contentId_ = NewContentId();
    Node* current_ = nullptr;
    QuestObserver* observer_ = nullptr;
    // What other rooms keep of the nodes, each told of every change.
    PlayerCounts counts_;
    mutable TargetSummaries summaries_{*this};
    const std::array<NodeChanges*, 2> records_{&counts_, &summaries_};
};

// Makes the C library coalesce freed blocks as they are freed. glibc defers that for small blocks and
// later does it for all of them in one pass; after a quest of 100,000s of nodes is replaced, that
// pass costs as much as loading the quest again. Called once at program start.
void PrepareAllocatorForLargeQuests();

} // namespace talewright
