// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LocationLabels.h"

#include "model/CodeLabelTable.h"
#include "model/Node.h"
#include "model/Quest.h"
#include "urq/LabelReferences.h"

namespace talewright {

namespace {

// The table size is always a power of two, so Home and Next can wrap with a mask of size minus
// one; starting at 16 and only doubling keeps that true.
constexpr std::size_t kSmallestTable = 16;

// Room for twice the entries keeps the probes short.
std::size_t CapacityFor(std::size_t entries)
{
    // Doubles from 16 until the table holds at least twice the entries: for 20 entries, 16 and 32
    // are both below 40, so the result is 64.
    std::size_t capacity = kSmallestTable;
    while (capacity < entries * 2)
        capacity *= 2;
    return capacity;
}

} // namespace

void LocationLabels::Rebuild(const Quest& quest, LocationLabels&& older)
{
    size_ = 0;
    codeLabels_ = &quest.CodeLabels();
    const std::size_t capacity = CapacityFor(quest.TopLevelCount());
    // Takes the older table's memory only when it already holds the needed slots and more than
    // this one does; assign below then reuses that memory without allocating.
    if (older.slots_.capacity() >= capacity && older.slots_.capacity() > slots_.capacity())
        slots_.swap(older.slots_);
    // Every slot starts empty, and at most half are filled after the loop, since capacity is at
    // least twice the top-level count.
    slots_.assign(capacity, nullptr);
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        const Node* location = quest.TopLevel(row);
        // There is no duplicate check: locations with matching labels each get their own slot in
        // the same probe run.
        Insert(location, LabelHash(location->Text()));
    }
}

void LocationLabels::Resize(std::size_t capacity)
{
    // The new all-empty table takes the place of the slots, and each old entry is hashed again
    // into it, since a home depends on the table size.
    std::vector<const Node*> old(capacity, nullptr);
    old.swap(slots_);
    size_ = 0;
    for (const Node* location : old)
        if (location != nullptr)
            Insert(location, LabelHash(location->Text()));
}

void LocationLabels::Insert(const Node* location, std::uint64_t hash)
{
    std::size_t at = Home(hash);
    // Uses linear probing, and the loop ends because Add and Rebuild keep at least half the slots
    // empty.
    while (slots_[at] != nullptr)
        at = Next(at);
    slots_[at] = location;
    ++size_;
}

bool LocationLabels::HasHashed(std::string_view target, std::uint64_t hash) const
{
    // With an empty table the mask would wrap to all ones, so it returns before any probe.
    if (slots_.empty())
        return false;
    for (std::size_t at = Home(hash); slots_[at] != nullptr; at = Next(at))
        if (LabelsMatch(slots_[at]->Text(), target))
            return true;
    return false;
}

bool LocationLabels::Has(std::string_view target) const
{
    return HasHashed(target, LabelHash(target)) || (codeLabels_ != nullptr && codeLabels_->Has(target));
}

const Node* LocationLabels::First(std::string_view target) const
{
    const Node* first = nullptr;
    // Walks the whole probe run instead of stopping at the first match, and keeps the match with
    // the lowest row; the code's label then replaces it only on a strictly lower row, so on equal
    // rows the location wins.
    if (!slots_.empty())
        for (std::size_t at = Home(LabelHash(target)); slots_[at] != nullptr; at = Next(at))
            if ((first == nullptr || slots_[at]->Row() < first->Row()) && LabelsMatch(slots_[at]->Text(), target))
                first = slots_[at];
    // A location's own label comes before the label lines of its code.
    if (codeLabels_ != nullptr && !codeLabels_->Empty())
        if (const Node* code = codeLabels_->First(target);
            code != nullptr && (first == nullptr || code->Row() < first->Row()))
            first = code;
    return first;
}

bool LocationLabels::HasEarlier(const Node* location) const
{
    if (slots_.empty())
        return false;
    // The location's own slot never counts, because only strictly lower rows are accepted.
    const std::string_view label = location->Text();
    for (std::size_t at = Home(LabelHash(label)); slots_[at] != nullptr; at = Next(at))
        if (slots_[at]->Row() < location->Row() && LabelsMatch(slots_[at]->Text(), label))
            return true;
    // After the locations, the label lines of code above its row are checked.
    return codeLabels_ != nullptr && codeLabels_->Before(label, location->Row());
}

bool LocationLabels::Add(const Node* location)
{
    // Grows before inserting so that at most half the slots are filled: with 8 entries in 16
    // slots, 9 times 2 exceeds 16, so the table becomes CapacityFor(9), which is 32. An empty
    // table that was never built grows to 16.
    if ((size_ + 1) * 2 > slots_.size())
        Resize(CapacityFor(size_ + 1));
    const std::uint64_t hash = LabelHash(location->Text());
    // Asked before Insert, because after it the label would always be found.
    const bool isNew = !HasHashed(location->Text(), hash);
    Insert(location, hash);
    return isNew;
}

bool LocationLabels::Remove(const Node* location)
{
    if (slots_.empty())
        return false;
    const std::uint64_t hash = LabelHash(location->Text());
    std::size_t at = Home(hash);
    // Looks for this exact node, not for any location with a matching label.
    while (slots_[at] != location) {
        if (slots_[at] == nullptr)
            return false;
        at = Next(at);
    }
    // Backward shift: every later entry of the run that may move into the hole does, so lookups
    // never stop early at a hole.
    std::size_t hole = at;
    for (std::size_t next = Next(hole); slots_[next] != nullptr; next = Next(next)) {
        const std::size_t home = Home(LabelHash(slots_[next]->Text()));
        // An entry may move back into the hole only if its home is not cyclically within
        // hole+1..next. With 16 slots, hole 14 and next 1, a home of 15 keeps the entry in place
        // and a home of 13 moves it.
        const bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!between) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = nullptr;
    --size_;
    // Probes again with the same hash, and is true when no other location in this table matches
    // the label; code label lines are not consulted here.
    return !HasHashed(location->Text(), hash);
}

} // namespace talewright
