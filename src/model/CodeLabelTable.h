// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace talewright {

class Node;

// The locations whose code holds label lines a player reads (urq/CodeLabels.h), by label in the form the
// editor's checks match labels in (LabelHash): a jump to such a label plays, so it leads somewhere. A flat
// table of a label's hash beside its location, sixteen bytes an entry and nothing for code without
// labels; a lookup that finds a hash reads that location's code again rather than keeping a copy of it.
// Its owner enters each location whose code may hold one, and lets it leave before its code changes.
class CodeLabelTable {
public:
    bool Empty() const { return size_ == 0; }
    // Whether the code of some location has a label line matching the target.
    bool Has(std::string_view target) const;
    // The first location, by row, whose code has a label line matching the target; nullptr when none has.
    const Node* First(std::string_view target) const;
    // Whether the code of a location above this row has a label line matching the label.
    bool Before(std::string_view label, std::size_t row) const;
    // Whether some code has a label line whose label, its blanks around taken off, is these very bytes.
    bool HasExactly(std::string_view label) const;
    // The bytes its table takes.
    std::size_t Bytes() const { return slots_.capacity() * sizeof(TEntry); }

    // The labels of a location's code come, or go with the code it still has.
    void Enter(const Node& location);
    void Leave(const Node& location);

    void Clear();
    // Takes over the other's entries, made for the nodes this one's quest takes over.
    void TakeOver(CodeLabelTable& other);
    void Swap(CodeLabelTable& other);

private:
    // One for each label of a location's code that its code has not had before, in the editor's form.
    struct TEntry {
        std::uint64_t Hash = 0;
        const Node* Location = nullptr;
    };

    std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (slots_.size() - 1); }
    std::size_t Next(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }
    // Calls visit(location) for every location whose code has a label line the match accepts, among those
    // entered under the target's hash.
    template <typename Match, typename Visit>
    void ForEachHolder(std::string_view target, Match&& match, Visit&& visit) const;
    void Insert(TEntry entry);
    bool Contains(TEntry entry) const;
    void Erase(TEntry entry);
    void Resize(std::size_t capacity);

    std::vector<TEntry> slots_;
    std::size_t size_ = 0;
};

} // namespace talewright
