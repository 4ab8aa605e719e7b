// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/References.h"

#include "model/Quest.h"
#include "urq/Blanks.h"
#include "urq/CodeLabels.h"
#include "urq/LabelReferences.h"

#include <algorithm>

namespace talewright {

namespace {

// Calls visit(reference) for each place in node that names one of the labels.
template <typename Visit> void ForEachReferenceIn(Node& node, const std::vector<std::string>& labels, Visit&& visit)
{
    const std::string& text = node.Text();
    const std::string& data = node.Data();
    ForEachNodeReference(node.Level(), text, data, [&](std::string_view target) {
        if (std::none_of(labels.begin(), labels.end(),
                         [target](const std::string& label) { return LabelsMatch(target, label); }))
            return;
        const std::string_view trimmed = TrimControlAndSpace(target);
        const bool inData = trimmed.data() >= data.data() && trimmed.data() <= data.data() + data.size() &&
                            !(trimmed.data() >= text.data() && trimmed.data() <= text.data() + text.size());
        const char* base = inData ? data.data() : text.data();
        visit(TReference{&node, inData, static_cast<std::size_t>(trimmed.data() - base), trimmed.size()});
    });
}

std::string Rewritten(const std::string& original, const std::vector<TReference>& places, bool inData,
                      std::string_view label)
{
    std::string result;
    std::size_t copied = 0;
    for (const TReference& place : places) {
        if (place.InData != inData)
            continue;
        result.append(original, copied, place.Offset - copied);
        // A keyword with nothing after it leads to the blank label: without a blank the new label
        // would glue onto the keyword and the command would lead nowhere.
        if (place.Length == 0 && !label.empty() && place.Offset > 0 && original[place.Offset - 1] != ' ')
            result += ' ';
        result += label;
        copied = place.Offset + place.Length;
    }
    result.append(original, copied, std::string::npos);
    return result;
}

std::size_t TopRow(const Node* node)
{
    return node->Parent() != nullptr ? node->Parent()->Row() : node->Row();
}

} // namespace

std::vector<std::string_view> TargetsOf(const Node& node)
{
    std::vector<std::string_view> targets;
    ForEachNodeReference(node.Level(), node.Text(), node.Data(), [&targets](std::string_view target) {
        for (const std::string_view seen : targets)
            if (LabelsMatch(seen, target))
                return;
        targets.push_back(TrimControlAndSpace(target));
    });
    return targets;
}

bool IsFirstWithLabel(const Quest& quest, const Node& location)
{
    return !quest.HasEarlierLabel(location);
}

namespace {

// Every place that names one of the labels, in tree order.
std::vector<TReference> ReferencesToAny(const Quest& quest, const std::vector<std::string>& labels)
{
    std::vector<TReference> found;
    if (labels.empty())
        return found;
    quest.ForEachMayLeadTo(labels, [&](const Node& node) {
        // The quest hands out its nodes as const; the references name them for changing.
        ForEachReferenceIn(const_cast<Node&>(node), labels,
                           [&found](const TReference& reference) { found.push_back(reference); });
    });
    return found;
}

// The location's own label, when a player reaches it by that.
std::vector<std::string> OwnLabel(const Quest& quest, const Node& location)
{
    if (location.Parent() != nullptr || !IsFirstWithLabel(quest, location))
        return {};
    return {location.Text()};
}

} // namespace

std::vector<TReference> ReferencesTo(const Quest& quest, const Node& location)
{
    if (location.Parent() != nullptr)
        return {};
    std::vector<std::string> labels = OwnLabel(quest, location);
    // A label line of its code leads here when it is the first of its label: its location's own label
    // comes before it, then nothing but what the rows above hold.
    ForEachCodeLabel(location.Data(), [&](std::string_view label) {
        if (LabelsMatch(label, location.Text()) ||
            std::any_of(labels.begin(), labels.end(),
                        [label](const std::string& seen) { return LabelsMatch(seen, label); }) ||
            quest.LabelAbove(label, location.Row()))
            return;
        labels.emplace_back(label);
    });
    return ReferencesToAny(quest, labels);
}

std::vector<Quest::TNodeChange> RenameEverywhere(const Quest& quest, Node& location, std::string_view newLabel)
{
    // What leads to the label lines of its code keeps leading there.
    const std::vector<TReference> references = ReferencesToAny(quest, OwnLabel(quest, location));
    std::vector<Quest::TNodeChange> changes;
    bool locationDone = false;
    for (std::size_t first = 0; first < references.size();) {
        Node* node = references[first].From;
        std::size_t end = first;
        while (end < references.size() && references[end].From == node)
            ++end;
        const std::vector<TReference> places(references.begin() + static_cast<std::ptrdiff_t>(first),
                                             references.begin() + static_cast<std::ptrdiff_t>(end));
        Quest::TNodeChange change{node, Rewritten(node->Text(), places, false, newLabel),
                                  Rewritten(node->Data(), places, true, newLabel)};
        if (node == &location) {
            change.Text = std::string(newLabel);
            locationDone = true;
        }
        changes.push_back(std::move(change));
        first = end;
    }
    if (!locationDone) {
        // In tree order: the location comes before its buttons and after the nodes above it.
        Quest::TNodeChange change{&location, std::string(newLabel), location.Data()};
        std::size_t at = 0;
        while (at < changes.size() && TopRow(changes[at].Target) < location.Row())
            ++at;
        changes.insert(changes.begin() + static_cast<std::ptrdiff_t>(at), std::move(change));
    }
    return changes;
}

} // namespace talewright
