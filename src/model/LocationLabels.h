// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace talewright {

class CodeLabelTable;
class Node;
class Quest;

// The locations of a quest by label, in the form players match labels in: answers whether a target
// leads anywhere. A flat table of the location nodes themselves, eight bytes a slot: building it
// for a whole quest allocates once, and a lookup copies nothing. The owner keeps it in step with
// the quest: a location's text must not change between its Add and its Remove. The label lines in
// the locations' code count as labels too, from the table the quest keeps of them, in the order a
// player meets them: a location's label, then its code's, then the next location's.
class LocationLabels {
public:
    // Every top-level node of the quest, and nothing else; in the memory of an older table when one
    // is handed over, since fresh memory costs more to touch than to fill.
    void Rebuild(const Quest& quest, LocationLabels&& older);
    void Rebuild(const Quest& quest) { Rebuild(quest, LocationLabels()); }
    // Each returns true when the location's label came or went with it: no other location has it.
    bool Add(const Node* location);
    bool Remove(const Node* location);

    bool Has(std::string_view target) const;
    // The location a player goes to for the target: the first in the tree whose label, or a label line
    // of whose code, matches; nullptr when none does.
    const Node* First(std::string_view target) const;
    // Whether a location above this one has a label a player cannot tell from its own, as its label or
    // on a label line of its code, so that no target ever leads to this label.
    bool HasEarlier(const Node* location) const;
    std::size_t Size() const { return size_; }
    // The bytes its table takes.
    std::size_t Capacity() const { return slots_.capacity() * sizeof(const Node*); }

private:
    std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (slots_.size() - 1); }
    std::size_t Next(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }
    bool HasHashed(std::string_view target, std::uint64_t hash) const;
    void Insert(const Node* location, std::uint64_t hash);
    void Resize(std::size_t capacity);

    std::vector<const Node*> slots_;
    std::size_t size_ = 0;
    const CodeLabelTable* codeLabels_ = nullptr;
};

} // namespace talewright
