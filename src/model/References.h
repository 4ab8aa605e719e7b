// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Quest.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {

// One place where a node names a label: in its text (a button's target) or its data (a code line or a
// button's commands), the label's bytes without the blanks around them.
struct TReference {
    Node* From = nullptr;
    bool InData = false;
    std::size_t Offset = 0;
    std::size_t Length = 0;
};

// Every label a node leads to, as a player reads it, each once (the first spelling of those a player
// cannot tell apart), in the order they appear; blanks around taken off.
std::vector<std::string_view> TargetsOf(const Node& node);

// Whether a player reaches this location by its label: no location above has one it cannot tell apart,
// as its own or on a label line of its code.
bool IsFirstWithLabel(const Quest& quest, const Node& location);

// Every place in the quest that leads to the location, in tree order: buttons by target and commands,
// locations by the goto, proc and btn of their code. A place leads here when the first label a player
// finds for its target is the location's own or a label line of its code; so none lead to its own label
// when a location above has that label.
std::vector<TReference> ReferencesTo(const Quest& quest, const Node& location);

// Each node's text and data as they become: the location renamed, and every reference that leads to its own
// label rewritten to the new label, in tree order; nothing else of any node changes, the blanks around a
// rewritten label included. What leads to a label line of its code stays as it is.
std::vector<Quest::TNodeChange> RenameEverywhere(const Quest& quest, Node& location, std::string_view newLabel);

} // namespace talewright
