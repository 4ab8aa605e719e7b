// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talewright {

class Node;
class Quest;

// A text to find, with letters matched in any case as labels are (ASCII and the Windows-1251
// Cyrillic pairs, Ё with ё). Looks at sixteen places at once for the first and the last letter in
// either case, so that a quest of a hundred megabytes is searched in a fraction of the time it takes
// to load.
class TextFinder {
public:
    explicit TextFinder(std::string_view needle);
    bool Empty() const { return needle_.empty(); }
    std::size_t Size() const { return needle_.size(); }
    // The offset of the first match at or after from; npos when there is none.
    std::size_t FindIn(std::string_view text, std::size_t from = 0) const;

private:
    bool MatchesAt(std::string_view text, std::size_t at) const;

    const unsigned char* fold_;
    std::string needle_; // folded
    // Both spellings of the first and the last letter, looked for sixteen bytes at a time.
    unsigned char first_[2] = {};
    unsigned char last_[2] = {};
};

// The node after (or before) node in tree order: a location, then its buttons, then the next location.
// nullptr past the end; from nullptr, the first (or last) node.
const Node* NextInTree(const Quest& quest, const Node* node);
const Node* PreviousInTree(const Quest& quest, const Node* node);

struct TFindHit {
    const Node* Found = nullptr;
    // In the node's data rather than its text (label or target), at this offset.
    bool InData = false;
    std::size_t Offset = 0;
};

// Whether a node's text or data holds the match, and where first.
TFindHit FindInNode(const Node& node, const TextFinder& finder);

// The first node holding a match in tree order after from (before it when backward), wrapping around
// the ends; from itself comes last. From nullptr, the whole quest from its first (or last) node.
TFindHit FindNode(const Quest& quest, const Node* from, const TextFinder& finder, bool backward);

// Counts the matching nodes a piece at a time, so that the count follows a match without delaying it.
// The owner starts it again whenever the quest changes.
class MatchCounter {
public:
    void Start(const Quest& quest, std::string_view needle, const Node* shown);
    // Looks at up to budget more nodes; true once every node has been looked at.
    bool Continue(std::size_t budget);
    bool Done() const { return done_; }
    std::size_t Matches() const { return matches_; }
    // 1 for the first matching node in tree order: the place of the shown one among them.
    std::size_t PlaceOfShown() const { return place_; }

private:
    const Quest* quest_ = nullptr;
    TextFinder finder_{std::string_view()};
    const Node* shown_ = nullptr;
    const Node* next_ = nullptr;
    std::size_t matches_ = 0;
    std::size_t place_ = 0;
    bool done_ = true;
};

} // namespace talewright
