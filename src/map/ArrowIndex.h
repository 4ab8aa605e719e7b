// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QuestObserver.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace talewright {

class Node;
class Quest;

// What may lead to a label, found without reading the quest: by row, a summary of 128 bits of the labels
// that a location's arrows and its buttons' arrows lead to (links included), each label setting a few of
// them. The bits are kept one plane for each: asking about a label reads a few planes of a bit a location
// (25 KB each on a quest of 200,000 locations), however many locations lead there.
//
// Made when first asked, or a few locations at a time; then kept in step as an observer of the quest.
// A location whose buttons many changes at once touched gets the new labels' bits and is read again while
// the editor waits. The summaries of the content a Swap took away are kept aside, so that an undo of New
// or Load finds them again.
class ArrowIndex final : public QuestObserver {
public:
    explicit ArrowIndex(const Quest& quest);

    // Makes up to this many more locations' summaries, or reads again as many that many changes left
    // wider than they are; true when all are made and exact.
    bool MakeMore(std::size_t locations);
    void MakeAll();
    // Whether every location has its summary, exact or wider.
    bool AllMade() const;
    // Appends the row of every location that may lead to the label, in order of rows: every one that
    // does, and few others.
    void AddMayLeadTo(std::string_view label, std::vector<std::size_t>& rows);
    // The bytes the summaries take.
    std::size_t Bytes() const;

    void BeforeInsert(const Node* parent, std::size_t row) override;
    void AfterInsert() override;
    void BeforeRemove(const Node* parent, std::size_t row) override;
    void AfterRemove() override;
    void BeforeReset() override {}
    void AfterReset() override;
    void BeforeNodeChange(const Node*) override {}
    void NodeChanged(const Node* node) override;
    void BeforeManyChanges() override { many_ = true; }
    void AfterManyChanges() override { many_ = false; }

    // A location's summary: two words of 64 bits.
    struct TSummary {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        TSummary& operator|=(const TSummary& other)
        {
            Low |= other.Low;
            High |= other.High;
            return *this;
        }
    };

private:
    // The summaries of one content of the quest. Plane p holds bit p of every row's summary, and the
    // last plane whether the row is wider than it should be; each plane takes stride words.
    struct TPlanes {
        std::uint64_t Content = 0;
        std::size_t Made = 0;
        std::size_t Stride = 0;
        std::vector<std::uint64_t> Words;
        // No row above this one is wider than it should be.
        std::size_t WiderFrom = SIZE_MAX;
    };

    static TSummary SummaryOf(const Node& location);
    std::uint64_t* Plane(std::size_t plane) { return current_.Words.data() + plane * current_.Stride; }
    void Reserve(std::size_t rows);
    void Write(std::size_t row, const TSummary& summary, bool wider);
    void Widen(std::size_t row, const TSummary& summary);
    void InsertRow(std::size_t row, const TSummary& summary);
    void EraseRow(std::size_t row);
    // Reads the location again whole, or widens its row when reading it would take too long.
    void ReadAgain(const Node& location, const TSummary& added);

    const Quest& quest_;
    TPlanes current_;
    TPlanes aside_;
    bool many_ = false;
    const Node* insertParent_ = nullptr;
    std::size_t insertRow_ = 0;
    const Node* removeParent_ = nullptr;
};

} // namespace talewright
