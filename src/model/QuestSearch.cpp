// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/QuestSearch.h"

#include "model/Quest.h"
#include "urq/LabelReferences.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>

namespace talewright {

TextFinder::TextFinder(std::string_view needle) : fold_(FoldTable())
{
    needle_.reserve(needle.size());
    for (const char c : needle)
        needle_ += static_cast<char>(FoldedByte(static_cast<unsigned char>(c)));
    // An empty needle leaves first_ and last_ zero; FindIn checks the size first, so they are
    // never used.
    if (needle_.empty())
        return;
    // The other spelling of a folded byte: the byte that folds to it, when there is one.
    const auto spellings = [](unsigned char folded, unsigned char(&both)[2]) {
        both[0] = folded;
        both[1] = folded;
        for (int byte = 0; byte < 256; ++byte)
            if (byte != folded && FoldedByte(static_cast<unsigned char>(byte)) == folded)
                both[1] = static_cast<unsigned char>(byte);
    };
    spellings(static_cast<unsigned char>(needle_.front()), first_);
    spellings(static_cast<unsigned char>(needle_.back()), last_);
}

// Expects at least needle_.size() bytes of text from at; it compares each folded byte of the text
// with the needle, which the constructor already folded.
bool TextFinder::MatchesAt(std::string_view text, std::size_t at) const
{
    for (std::size_t i = 0; i < needle_.size(); ++i)
        if (fold_[static_cast<unsigned char>(text[at + i])] != static_cast<unsigned char>(needle_[i]))
            return false;
    return true;
}

std::size_t TextFinder::FindIn(std::string_view text, std::size_t from) const
{
    const std::size_t size = needle_.size();
    if (size == 0 || text.size() < size)
        return std::string_view::npos;
    // A from past the end of the text fails every loop condition below, so the result is npos.
    std::size_t at = from;
#if defined(__SSE2__)
    const auto byteOf = [](unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); };
    const __m128i first0 = byteOf(first_[0]);
    const __m128i first1 = byteOf(first_[1]);
    const __m128i last0 = byteOf(last_[0]);
    const __m128i last1 = byteOf(last_[1]);
    // One bit for each of the sixteen places from place where the first and the last letter both fit.
    const auto candidatesAt = [&](std::size_t place) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + place));
        const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + place + size - 1));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(starts, first0), _mm_cmpeq_epi8(starts, first1)),
                          _mm_or_si128(_mm_cmpeq_epi8(ends, last0), _mm_cmpeq_epi8(ends, last1)))));
    };
    for (; at + size - 1 + 16 <= text.size(); at += 16)
        for (unsigned mask = candidatesAt(at); mask != 0; mask &= mask - 1)
            if (const std::size_t candidate = at + static_cast<std::size_t>(std::countr_zero(mask));
                MatchesAt(text, candidate))
                return candidate;
    // The last sixteen places again, overlapping those already looked at, rather than one at a time.
    if (at + size <= text.size() && size - 1 + 16 <= text.size()) {
        // This block ends exactly at the end of the text. The shift drops the places the loop
        // already checked. For example, with a text of 40 bytes, a needle of 5 and from 0, the
        // loop checks 0 and 16 and stops at 32. Then last is 20, the shift is 12, and bits 12 to
        // 15 cover places 32 to 35.
        const std::size_t last = text.size() - size + 1 - 16;
        for (unsigned mask = candidatesAt(last) & (0xFFFFU << (at - last)); mask != 0; mask &= mask - 1)
            if (const std::size_t candidate = last + static_cast<std::size_t>(std::countr_zero(mask));
                MatchesAt(text, candidate))
                return candidate;
        return std::string_view::npos;
    }
#endif
    // This loop handles texts too short for one 16-byte block and builds without SSE2. It tests
    // the first and last bytes before calling MatchesAt.
    for (; at + size <= text.size(); ++at) {
        const auto start = static_cast<unsigned char>(text[at]);
        const auto end = static_cast<unsigned char>(text[at + size - 1]);
        if ((start == first_[0] || start == first_[1]) && (end == last_[0] || end == last_[1]) && MatchesAt(text, at))
            return at;
    }
    return std::string_view::npos;
}

const Node* NextInTree(const Quest& quest, const Node* node)
{
    if (node == nullptr)
        return quest.TopLevel(0);
    // There are only two levels. A location is followed by its first button; a location with no
    // buttons is followed by the next location.
    if (node->Parent() == nullptr) {
        if (node->ChildCount() > 0)
            return node->Child(0);
        return quest.TopLevel(node->Row() + 1);
    }
    // After a location's last button comes the location below it.
    if (const Node* sibling = node->Parent()->Child(node->Row() + 1))
        return sibling;
    return quest.TopLevel(node->Parent()->Row() + 1);
}

const Node* PreviousInTree(const Quest& quest, const Node* node)
{
    // The last node of a location's group is its last button, or the location itself when it has
    // no buttons.
    const auto lastOf = [](const Node* location) {
        return location->ChildCount() > 0 ? location->Child(location->ChildCount() - 1) : location;
    };
    if (node == nullptr)
        return quest.TopLevelCount() > 0 ? lastOf(quest.TopLevel(quest.TopLevelCount() - 1)) : nullptr;
    if (node->Parent() != nullptr)
        return node->Row() > 0 ? node->Parent()->Child(node->Row() - 1) : node->Parent();
    return node->Row() > 0 ? lastOf(quest.TopLevel(node->Row() - 1)) : nullptr;
}

TFindHit FindInNode(const Node& node, const TextFinder& finder)
{
    // The text is searched before the data, so a node with a match in both reports the match in
    // its text.
    if (const std::size_t at = finder.FindIn(node.Text()); at != std::string_view::npos)
        return {&node, false, at};
    if (const std::size_t at = finder.FindIn(node.Data()); at != std::string_view::npos)
        return {&node, true, at};
    return {};
}

TFindHit FindNode(const Quest& quest, const Node* from, const TextFinder& finder, bool backward)
{
    if (finder.Empty() || quest.Empty())
        return {};
    const auto step = [&](const Node* node) {
        const Node* next = backward ? PreviousInTree(quest, node) : NextInTree(quest, node);
        // Past an end, around to the other.
        return next != nullptr ? next : (backward ? PreviousInTree(quest, nullptr) : NextInTree(quest, nullptr));
    };
    // Starting one step past from and stopping when the walk returns to start visits every node
    // once, with from last. The check for an empty quest above ensures start is not null.
    const Node* start = from != nullptr ? step(from) : step(nullptr);
    const Node* node = start;
    do {
        if (const TFindHit hit = FindInNode(*node, finder); hit.Found != nullptr)
            return hit;
        node = step(node);
    } while (node != start);
    return {};
}

void MatchCounter::Start(const Quest& quest, std::string_view needle, const Node* shown)
{
    quest_ = &quest;
    finder_ = TextFinder(needle);
    shown_ = shown;
    next_ = NextInTree(quest, nullptr);
    matches_ = 0;
    place_ = 0;
    done_ = finder_.Empty();
}

bool MatchCounter::Continue(std::size_t budget)
{
    for (; !done_ && budget > 0; --budget) {
        if (next_ == nullptr) {
            done_ = true;
            break;
        }
        // Matching nodes are counted, not matches within a node. place_ stays 0 when the shown
        // node has no match or is nullptr.
        if (FindInNode(*next_, finder_).Found != nullptr) {
            ++matches_;
            if (next_ == shown_)
                place_ = matches_;
        }
        next_ = NextInTree(*quest_, next_);
    }
    return done_;
}

} // namespace talewright
