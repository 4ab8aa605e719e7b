// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {

class ArrowIndex;
class Node;
class Quest;

// How a player goes from one location to another.
enum class TArrowKind {
    Button, // a button of the location, with its title
    Goto,
    Proc,
    Btn, // a btn statement in the code or in a button's commands
    Link, // a [[…]] link in a p or pln line
};

// A box of the map: a location, or a stub for a target that no location has.
struct TMapBox {
    // The location; nullptr for a stub.
    const Node* Location = nullptr;
    // The location's label, or the missing target as written, blanks around taken off.
    std::string Label;
    // The start of the location's first text line; empty for a stub.
    std::string FirstLine;
    // The location the game starts in: the first one of the quest.
    bool Start = false;
    // A location above has a label a player cannot tell from its own: nothing ever leads here.
    bool Shadowed = false;
    bool Stub() const { return Location == nullptr; }
};

struct TMapArrow {
    std::size_t From = 0;
    std::size_t To = 0;
    TArrowKind Kind = TArrowKind::Goto;
    // A button's title; empty for the other kinds.
    std::string Title;
    // The node that holds it: the button, or the location whose code holds it.
    const Node* Source = nullptr;
};

// What a map shows, made from the quest without copying it: the locations, and an arrow for every
// way a player goes between them, each once for one source, kind and target.
struct TMapGraph {
    std::vector<TMapBox> Boxes;
    std::vector<TMapArrow> Arrows;
    // The box of a location; SIZE_MAX when the map does not show it.
    std::size_t BoxOf(const Node* location) const;
};

// The location a target leads to, as players match labels; nullptr when none has it. The owner of
// the quest keeps a table for this, so the map makes none.
using TResolveTarget = std::function<const Node*(std::string_view target)>;

// Calls visit(TArrowKind, std::string_view target, std::string_view title) for every way a node leads
// on, in order: a button's own target, then the goto, proc and btn of its commands; a location's code
// lines' goto, proc, btn and links. Targets are untrimmed views into the node.
void ForEachArrowOf(const Node& node,
                    const std::function<void(TArrowKind, std::string_view target, std::string_view title)>& visit);

// The start of a location's first text line: what its first p or pln line prints, or else its first
// code line that is not blank, cut to at most maxBytes.
std::string FirstTextLine(const Node& location, std::size_t maxBytes = 40);

// Every location of the quest with its arrows, and a stub for each missing target.
TMapGraph WholeMap(const Quest& quest, const TResolveTarget& resolve);

// The location, the locations it leads to within depth steps and those that lead to it within depth
// steps, with the arrows among them and stubs for their missing targets. Reads only the locations it
// shows and those the index of the quest's arrows names. Empty for a null location.
TMapGraph Neighbourhood(const Quest& quest, ArrowIndex& arrows, const Node* location, int depth,
                        const TResolveTarget& resolve);

} // namespace talewright
