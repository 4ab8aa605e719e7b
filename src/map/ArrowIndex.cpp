// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/ArrowIndex.h"

#include "map/MapGraph.h"
#include "model/Node.h"
#include "model/Quest.h"
#include "urq/Labels.h"

#include <algorithm>
#include <array>
#include <bit>

namespace talewright {

namespace {

constexpr std::size_t kSummaryBits = 128;
// The last plane marks the rows wider than they should be.
constexpr std::size_t kWiderPlane = kSummaryBits;
constexpr std::size_t kPlanes = kSummaryBits + 1;
// Eight of 128 bits a label: with the five or six labels a location of the benchmarks' quests leads to,
// one location in about 15,000 matches a label it does not lead to.
constexpr std::size_t kBitsPerLabel = 8;
// A location with more buttons than this is not read whole again when one of them changes or goes: its
// summary only grows then, and is read again while the editor waits.
constexpr std::size_t kButtonsReadAgain = 64;

std::array<unsigned, kBitsPerLabel> PlanesOf(std::string_view label)
{
    // LabelHash's low bits pick a label table's slot; these bits come mixed from all of it.
    std::uint64_t hash = LabelHash(label);
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    std::array<unsigned, kBitsPerLabel> planes{};
    for (std::size_t i = 0; i < kBitsPerLabel; ++i) {
        // Each a different plane: a label with fewer would match many more locations.
        unsigned plane = static_cast<unsigned>((hash >> (7 * i)) & (kSummaryBits - 1));
        while (std::find(planes.begin(), planes.begin() + static_cast<std::ptrdiff_t>(i), plane) !=
               planes.begin() + static_cast<std::ptrdiff_t>(i))
            plane = (plane + 1) % kSummaryBits;
        planes[i] = plane;
    }
    return planes;
}

ArrowIndex::TSummary SummaryOfNode(const Node& node)
{
    ArrowIndex::TSummary summary;
    ForEachArrowOf(node, [&summary](TArrowKind, std::string_view target, std::string_view) {
        for (const unsigned plane : PlanesOf(target))
            (plane < 64 ? summary.Low : summary.High) |= std::uint64_t{1} << (plane % 64);
    });
    return summary;
}

bool Has(const ArrowIndex::TSummary& summary, std::size_t plane)
{
    return (((plane < 64 ? summary.Low : summary.High) >> (plane % 64)) & 1U) != 0;
}

// Moves the bits from row on one row up, leaving row clear; last is the word that then holds the last row.
void ShiftUp(std::uint64_t* plane, std::size_t row, std::size_t last)
{
    const std::size_t word = row / 64;
    for (std::size_t i = last; i > word; --i)
        plane[i] = (plane[i] << 1) | (plane[i - 1] >> 63);
    const std::uint64_t below = (std::uint64_t{1} << (row % 64)) - 1;
    plane[word] = (plane[word] & below) | ((plane[word] & ~below) << 1);
}

// Takes the row's bit out, moving the rows after it one down; last is the word that held the last row.
void ShiftDown(std::uint64_t* plane, std::size_t row, std::size_t last)
{
    const std::size_t word = row / 64;
    const std::uint64_t below = (std::uint64_t{1} << (row % 64)) - 1;
    plane[word] = (plane[word] & below) | ((plane[word] >> 1) & ~below);
    for (std::size_t i = word; i < last; ++i) {
        plane[i] |= plane[i + 1] << 63;
        plane[i + 1] >>= 1;
    }
}

} // namespace

ArrowIndex::ArrowIndex(const Quest& quest) : quest_(quest)
{
    current_.Content = quest.ContentId();
}

ArrowIndex::TSummary ArrowIndex::SummaryOf(const Node& location)
{
    TSummary summary = SummaryOfNode(location);
    for (std::size_t i = 0; i < location.ChildCount(); ++i)
        summary |= SummaryOfNode(*location.Child(i));
    return summary;
}

void ArrowIndex::Reserve(std::size_t rows)
{
    const std::size_t words = (rows + 63) / 64;
    if (words <= current_.Stride)
        return;
    // A little room beyond, so that a few new locations do not copy every plane each.
    const std::size_t stride = std::max(words, current_.Stride + current_.Stride / 8 + 1);
    std::vector<std::uint64_t> grown(kPlanes * stride, 0);
    const std::size_t used = (current_.Made + 63) / 64;
    for (std::size_t plane = 0; plane < kPlanes; ++plane)
        std::copy_n(current_.Words.begin() + static_cast<std::ptrdiff_t>(plane * current_.Stride), used,
                    grown.begin() + static_cast<std::ptrdiff_t>(plane * stride));
    current_.Words.swap(grown);
    current_.Stride = stride;
}

void ArrowIndex::Write(std::size_t row, const TSummary& summary, bool wider)
{
    const std::uint64_t bit = std::uint64_t{1} << (row % 64);
    for (std::size_t plane = 0; plane < kPlanes; ++plane) {
        std::uint64_t& word = Plane(plane)[row / 64];
        const bool set = plane == kWiderPlane ? wider : Has(summary, plane);
        word = set ? word | bit : word & ~bit;
    }
    if (wider)
        current_.WiderFrom = std::min(current_.WiderFrom, row);
}

void ArrowIndex::Widen(std::size_t row, const TSummary& summary)
{
    const std::uint64_t bit = std::uint64_t{1} << (row % 64);
    for (std::size_t plane = 0; plane < kSummaryBits; ++plane)
        if (Has(summary, plane))
            Plane(plane)[row / 64] |= bit;
}

void ArrowIndex::InsertRow(std::size_t row, const TSummary& summary)
{
    Reserve(current_.Made + 1);
    for (std::size_t plane = 0; plane < kPlanes; ++plane)
        ShiftUp(Plane(plane), row, current_.Made / 64);
    ++current_.Made;
    Widen(row, summary);
    // The wider rows below moved one row down: the mark stays above them.
}

void ArrowIndex::EraseRow(std::size_t row)
{
    for (std::size_t plane = 0; plane < kPlanes; ++plane)
        ShiftDown(Plane(plane), row, (current_.Made - 1) / 64);
    --current_.Made;
    if (current_.WiderFrom != SIZE_MAX)
        current_.WiderFrom = std::min(current_.WiderFrom, row);
}

void ArrowIndex::ReadAgain(const Node& location, const TSummary& added)
{
    const std::size_t row = location.Row();
    if (many_ || location.ChildCount() > kButtonsReadAgain) {
        Widen(row, added);
        Plane(kWiderPlane)[row / 64] |= std::uint64_t{1} << (row % 64);
        current_.WiderFrom = std::min(current_.WiderFrom, row);
        return;
    }
    Write(row, SummaryOf(location), false);
}

bool ArrowIndex::MakeMore(std::size_t locations)
{
    const std::size_t count = quest_.TopLevelCount();
    const std::size_t first = current_.Made;
    const std::size_t end = first + std::min(locations, count - first);
    if (first < end)
        Reserve(count);
    for (std::size_t row = first; row < end; ++row) {
        current_.Made = row + 1;
        Widen(row, SummaryOf(*quest_.TopLevel(row)));
    }
    if (current_.Made < count)
        return false;
    std::size_t left = locations - (end - first);
    std::size_t row = current_.WiderFrom;
    const std::uint64_t* wider = Plane(kWiderPlane);
    for (; row < current_.Made; ++row) {
        if (((wider[row / 64] >> (row % 64)) & 1U) == 0)
            continue;
        if (left == 0)
            break;
        Write(row, SummaryOf(*quest_.TopLevel(row)), false);
        --left;
    }
    current_.WiderFrom = row < current_.Made ? row : SIZE_MAX;
    return current_.WiderFrom == SIZE_MAX;
}

void ArrowIndex::MakeAll()
{
    if (current_.Made < quest_.TopLevelCount())
        MakeMore(quest_.TopLevelCount() - current_.Made);
}

bool ArrowIndex::AllMade() const
{
    return current_.Made >= quest_.TopLevelCount();
}

void ArrowIndex::AddMayLeadTo(std::string_view label, std::vector<std::size_t>& rows)
{
    MakeAll();
    std::array<const std::uint64_t*, kBitsPerLabel> planes{};
    const std::array<unsigned, kBitsPerLabel> chosen = PlanesOf(label);
    for (std::size_t i = 0; i < kBitsPerLabel; ++i)
        planes[i] = Plane(chosen[i]);
    const std::size_t words = (current_.Made + 63) / 64;
    for (std::size_t word = 0; word < words; ++word) {
        std::uint64_t match = planes[0][word];
        for (std::size_t i = 1; i < kBitsPerLabel && match != 0; ++i)
            match &= planes[i][word];
        for (; match != 0; match &= match - 1)
            rows.push_back(word * 64 + static_cast<std::size_t>(std::countr_zero(match)));
    }
}

std::size_t ArrowIndex::Bytes() const
{
    return (current_.Words.capacity() + aside_.Words.capacity()) * sizeof(std::uint64_t);
}

void ArrowIndex::BeforeInsert(const Node* parent, std::size_t row)
{
    insertParent_ = parent;
    insertRow_ = row;
}

void ArrowIndex::AfterInsert()
{
    if (insertParent_ == nullptr) {
        // A location at the row below the last one made is made with the rest.
        if (insertRow_ < current_.Made)
            InsertRow(insertRow_, SummaryOf(*quest_.TopLevel(insertRow_)));
        return;
    }
    // A new button only adds where its location leads.
    if (insertParent_->Row() < current_.Made)
        Widen(insertParent_->Row(), SummaryOfNode(*insertParent_->Child(insertRow_)));
}

void ArrowIndex::BeforeRemove(const Node* parent, std::size_t row)
{
    removeParent_ = parent;
    if (parent == nullptr && row < current_.Made)
        EraseRow(row);
}

void ArrowIndex::AfterRemove()
{
    if (removeParent_ != nullptr && removeParent_->Row() < current_.Made)
        ReadAgain(*removeParent_, {});
    removeParent_ = nullptr;
}

void ArrowIndex::AfterReset()
{
    std::swap(current_, aside_);
    if (current_.Content != quest_.ContentId()) {
        current_ = TPlanes{};
        current_.Content = quest_.ContentId();
    }
}

void ArrowIndex::NodeChanged(const Node* node)
{
    const Node& location = node->Parent() != nullptr ? *node->Parent() : *node;
    if (location.Row() < current_.Made)
        ReadAgain(location, SummaryOfNode(*node));
}

} // namespace talewright
