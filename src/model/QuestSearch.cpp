// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/QuestSearch.h"

#include "model/Quest.h"
#include "script/LabelReferences.h"

namespace talewright {

TextFinder::TextFinder(std::string_view needle)
{
    needle_.reserve(needle.size());
    for (const char c : needle)
        needle_ += static_cast<char>(FoldedByte(static_cast<unsigned char>(c)));
    // Horspool's table over folded bytes: how far a window may move when its last byte is this one.
    skip_.fill(needle_.empty() ? 1 : needle_.size());
    for (std::size_t i = 0; i + 1 < needle_.size(); ++i)
        skip_[static_cast<unsigned char>(needle_[i])] = needle_.size() - 1 - i;
}

std::size_t TextFinder::FindIn(std::string_view text, std::size_t from) const
{
    const std::size_t size = needle_.size();
    if (size == 0 || text.size() < size)
        return std::string_view::npos;
    const auto folded = [&text](std::size_t at) { return FoldedByte(static_cast<unsigned char>(text[at])); };
    const auto last = static_cast<unsigned char>(needle_[size - 1]);
    for (std::size_t at = from; at + size <= text.size();) {
        const unsigned char end = folded(at + size - 1);
        if (end == last) {
            std::size_t i = 0;
            while (i + 1 < size && folded(at + i) == static_cast<unsigned char>(needle_[i]))
                ++i;
            if (i + 1 >= size)
                return at;
        }
        at += skip_[end];
    }
    return std::string_view::npos;
}

const Node* NextInTree(const Quest& quest, const Node* node)
{
    if (node == nullptr)
        return quest.TopLevel(0);
    if (node->Parent() == nullptr) {
        if (node->ChildCount() > 0)
            return node->Child(0);
        return quest.TopLevel(node->Row() + 1);
    }
    if (const Node* sibling = node->Parent()->Child(node->Row() + 1))
        return sibling;
    return quest.TopLevel(node->Parent()->Row() + 1);
}

const Node* PreviousInTree(const Quest& quest, const Node* node)
{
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
