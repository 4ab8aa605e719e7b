// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CodeLabelTable.h"

#include "model/Node.h"
#include "urq/Blanks.h"
#include "urq/CodeLabels.h"
#include "urq/Labels.h"

#include <utility>

namespace talewright {

namespace {

// Keeps an open-addressed table with linear probing, whose size is zero or a power of two from
// sixteen up, so masking a hash gives its home slot. Enter adds one entry for each distinct hash
// among a location's labels and keeps the table at most half full, which leaves an empty slot to
// end every probe. Lookups walk the run from the target's home, and since hashes can collide, they
// read each candidate's labels again and let a match decide. Erase shifts later entries back
// rather than leaving marks.
constexpr std::size_t kSmallestTable = 16;

} // namespace

template <typename Match, typename Visit>
void CodeLabelTable::ForEachHolder(std::string_view target, Match&& match, Visit&& visit) const
{
    if (size_ == 0)
        return;
    const std::uint64_t hash = LabelHash(target);
    // The run ends at the first empty slot; since each pair of hash and location is entered once,
    // visit sees a location at most once per lookup.
    for (std::size_t at = Home(hash); slots_[at].Location != nullptr; at = Next(at)) {
        if (slots_[at].Hash != hash)
            continue;
        const Node& location = *slots_[at].Location;
        bool holds = false;
        ForEachCodeLabel(location.Data(), [&](std::string_view label) { holds = holds || match(label); });
        if (holds)
            visit(location);
    }
}

bool CodeLabelTable::Has(std::string_view target) const
{
    bool found = false;
    ForEachHolder(
        target, [target](std::string_view label) { return LabelsMatch(label, target); },
        [&found](const Node&) { found = true; });
    return found;
}

const Node* CodeLabelTable::First(std::string_view target) const
{
    const Node* first = nullptr;
    ForEachHolder(
        target, [target](std::string_view label) { return LabelsMatch(label, target); },
        [&first](const Node& location) {
            // Holders come in slot order, not row order, so the least row is kept by comparison.
            if (first == nullptr || location.Row() < first->Row())
                first = &location;
        });
    return first;
}

bool CodeLabelTable::Before(std::string_view label, std::size_t row) const
{
    bool found = false;
    ForEachHolder(
        label, [label](std::string_view other) { return LabelsMatch(other, label); },
        [&](const Node& location) { found = found || location.Row() < row; });
    return found;
}

bool CodeLabelTable::HasExactly(std::string_view label) const
{
    bool found = false;
    ForEachHolder(
        label, [label](std::string_view other) { return TrimControlAndSpace(other) == label; },
        [&found](const Node&) { found = true; });
    return found;
}

void CodeLabelTable::Enter(const Node& location)
{
    ForEachCodeLabel(location.Data(), [&](std::string_view label) {
        const TEntry entry{LabelHash(label), &location};
        if (Contains(entry))
            return;
        // Grows before the insert that would pass half: with 16 slots and 7 entries it inserts the
        // eighth, and with 8 entries it doubles to 32 first.
        if ((size_ + 1) * 2 > slots_.size())
            Resize(slots_.empty() ? kSmallestTable : slots_.size() * 2);
        Insert(entry);
    });
}

void CodeLabelTable::Leave(const Node& location)
{
    if (size_ == 0)
        return;
    ForEachCodeLabel(location.Data(), [&](std::string_view label) { Erase(TEntry{LabelHash(label), &location}); });
}

void CodeLabelTable::Insert(TEntry entry)
{
    std::size_t at = Home(entry.Hash);
    while (slots_[at].Location != nullptr)
        at = Next(at);
    slots_[at] = entry;
    ++size_;
}

bool CodeLabelTable::Contains(TEntry entry) const
{
    if (slots_.empty())
        return false;
    for (std::size_t at = Home(entry.Hash); slots_[at].Location != nullptr; at = Next(at))
        if (slots_[at].Hash == entry.Hash && slots_[at].Location == entry.Location)
            return true;
    return false;
}

void CodeLabelTable::Erase(TEntry entry)
{
    std::size_t at = Home(entry.Hash);
    while (slots_[at].Hash != entry.Hash || slots_[at].Location != entry.Location) {
        // A label the code had twice went with its first.
        if (slots_[at].Location == nullptr)
            return;
        at = Next(at);
    }
    // Backward shift: every later entry of the run that may move into the hole does, so lookups never
    // stop early at a hole.
    std::size_t hole = at;
    for (std::size_t next = Next(hole); slots_[next].Location != nullptr; next = Next(next)) {
        const std::size_t home = Home(slots_[next].Hash);
        // An entry stays only when its home lies cyclically within (hole, next], since moving it
        // into the hole would put it before its home. With the hole at 5, an entry at 6 whose home
        // is 5 moves, and one whose home is 6 stays.
        const bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!between) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = TEntry{};
    --size_;
}

void CodeLabelTable::Resize(std::size_t capacity)
{
    // Every entry is inserted again into the new array, since its home depends on the capacity.
    std::vector<TEntry> old(capacity);
    old.swap(slots_);
    size_ = 0;
    for (const TEntry& entry : old)
        if (entry.Location != nullptr)
            Insert(entry);
}

void CodeLabelTable::Clear()
{
    // Swapping with an empty vector gives its memory back, which Bytes would otherwise still
    // count.
    std::vector<TEntry>().swap(slots_);
    size_ = 0;
}

void CodeLabelTable::TakeOver(CodeLabelTable& other)
{
    slots_ = std::move(other.slots_);
    size_ = other.size_;
    // Leaves the moved-from other as an empty table with no entries.
    other.Clear();
}

void CodeLabelTable::Swap(CodeLabelTable& other)
{
    std::swap(slots_, other.slots_);
    std::swap(size_, other.size_);
}

} // namespace talewright
