// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapGraph.h"

#include "map/ArrowIndex.h"

#include "model/Node.h"
#include "model/Quest.h"
#include "script/Fields.h"
#include "urq/Blanks.h"
#include "urq/CodeLabels.h"
#include "urq/LabelReferences.h"
#include "urq/Labels.h"

#include <algorithm>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace talewright {

namespace {

// Labels as the marks trim them.
std::string_view Trimmed(std::string_view text)
{
    return TrimControlAndSpace(text);
}

// CommandTarget has told that the command is a goto, proc or btn; its first letter tells which.
TArrowKind KindOfCommand(std::string_view command)
{
    command = Trimmed(command);
    // OR-ing 0x20 folds an ASCII capital to lower case, so "GOTO" and "Goto" both give 'g'; an
    // empty command and any first letter but g or p count as Btn.
    const char first = command.empty() ? 'b' : static_cast<char>(command.front() | 0x20);
    return first == 'g' ? TArrowKind::Goto : first == 'p' ? TArrowKind::Proc : TArrowKind::Btn;
}

using TVisit = std::function<void(TArrowKind, std::string_view, std::string_view)>;

// Splits the block at each '&' and reports every piece for which CommandTarget gives a target, in
// the order written, with its kind and an empty title. For example, "goto a&proc b" gives a Goto
// arrow and then a Proc arrow.
void VisitCommands(std::string_view block, const TVisit& visit)
{
    for (;;) {
        const std::size_t cut = block.find('&');
        const std::string_view command = block.substr(0, cut);
        if (const auto target = CommandTarget(command))
            visit(KindOfCommand(command), *target, {});
        // The last piece, after the last '&' or the whole block when there is none, has been
        // visited before this return; a trailing '&' leaves an empty last piece.
        if (cut == std::string_view::npos)
            return;
        block.remove_prefix(cut + 1);
    }
}

// The links of a p or pln line: [[text]] leads to the text, [[text|target]] to the target, or runs it
// when it is statements; a drop-down menu of [[text|prefix|a,b]] is left out.
void VisitLinks(std::string_view line, const TVisit& visit)
{
    // The next search starts after the closing brackets (set below), so a "[[" inside a link's
    // text starts no link of its own; an unclosed "[[" ends the scan.
    for (std::size_t open = line.find("[["); open != std::string_view::npos; open = line.find("[[", open)) {
        const std::size_t close = line.find("]]", open + 2);
        if (close == std::string_view::npos)
            return;
        const std::string_view inner = line.substr(open + 2, close - open - 2);
        open = close + 2;
        const std::size_t bar = inner.find('|');
        // A second bar marks a drop-down menu, which yields no arrow.
        if (bar != std::string_view::npos && inner.find('|', bar + 1) != std::string_view::npos)
            continue;
        const std::string_view target = bar == std::string_view::npos ? inner : inner.substr(bar + 1);
        // For example, "[[cave]]" is a Link to "cave", while "[[Go|goto cave]]" holds a command
        // and is read as statements, giving a Goto arrow.
        if (target.find('&') == std::string_view::npos && !CommandTarget(target))
            visit(TArrowKind::Link, target, {});
        else
            VisitCommands(target, visit);
    }
}

// True when the statement's first word, in any ASCII case, is exactly "p" or "pln"; printed is
// then the text after the first space. For example, "PLN hello" gives "hello", and a bare "pln"
// gives an empty text.
bool PrintsText(std::string_view statement, std::string_view* printed)
{
    statement = Trimmed(statement);
    const std::size_t space = statement.find(' ');
    std::string word(statement.substr(0, space));
    for (char& c : word)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (word != "p" && word != "pln")
        return false;
    *printed = space == std::string_view::npos ? std::string_view() : statement.substr(space + 1);
    return true;
}

} // namespace

std::size_t TMapGraph::BoxOf(const Node* location) const
{
    // A linear search; SIZE_MAX when the node has no box.
    for (std::size_t i = 0; i < Boxes.size(); ++i)
        if (Boxes[i].Location == location)
            return i;
    return SIZE_MAX;
}

// Reports every arrow that starts at one node: kind, target as written and, for a button, its
// title. A button's target is its text up to the first comma. A location's arrows come from the
// commands of both blocks of each code line, and from its links.
void ForEachArrowOf(const Node& node, const TVisit& visit)
{
    if (node.Level() != 0) {
        const std::string_view text = node.Text();
        const TButtonFields fields = ButtonFields(node.Data());
        // Only the part before the first '&' is the title the player sees; the rest runs as
        // commands.
        const std::string_view title = fields.Title.substr(0, fields.Title.find('&'));
        visit(TArrowKind::Button, text.substr(0, text.find(',')), Trimmed(title));
        // The exported statement joins title and commands with "&": a player runs what follows the first.
        if (title.size() < fields.Title.size())
            VisitCommands(fields.Title.substr(title.size() + 1), visit);
        VisitCommands(fields.Commands, visit);
        return;
    }
    ForEachCodeLine(node.Data(), [&visit](std::string_view line) {
        const detail::TLineBlocks blocks = detail::LineBlocks(line);
        VisitCommands(blocks.Main, visit);
        VisitCommands(blocks.Alternative, visit);
        // Links count only when the statement holding "[[" prints text. Once either block does,
        // the whole line goes to VisitLinks, so the links of both blocks are read.
        if (line.find("[[") != std::string_view::npos) {
            std::string_view printed;
            if (PrintsText(blocks.Main.substr(0, blocks.Main.find("[[")), &printed) ||
                PrintsText(blocks.Alternative.substr(0, blocks.Alternative.find("[[")), &printed))
                VisitLinks(line, visit);
        }
    });
}

std::string FirstTextLine(const Node& location, std::size_t maxBytes)
{
    // The fallback is the first line that is not blank once trimmed. Text printed by any later
    // line's first main-block statement replaces it, and the first such text ends the search.
    std::string_view first;
    bool found = false;
    ForEachCodeLine(location.Data(), [&](std::string_view line) {
        if (found)
            return;
        std::string_view printed;
        // A condition's text counts too: what its main block prints first.
        const std::string_view main = detail::LineBlocks(line).Main;
        if (PrintsText(main.substr(0, main.find('&')), &printed)) {
            first = Trimmed(printed);
            found = true;
        } else if (first.empty()) {
            first = Trimmed(line);
        }
    });
    // The cut counts bytes, so with the "..." added the result can be maxBytes plus three bytes
    // long.
    if (first.size() <= maxBytes)
        return std::string(first);
    return std::string(first.substr(0, maxBytes)) + "...";
}

namespace {

// Builds a graph box by box, with one arrow for each source, kind and target box.
class TGraphBuilder {
public:
    // Keeps references to the quest and to the resolver, so the builder must not outlive either
    // one.
    TGraphBuilder(const Quest& quest, const TResolveTarget& resolve) : quest_(quest), resolve_(resolve) {}

    std::size_t AddLocation(const Node* location)
    {
        // The new box's index is the current box count, and push_back below fills exactly that
        // slot.
        const auto [it, added] = boxes_.emplace(location, graph_.Boxes.size());
        if (!added)
            return it->second;
        TMapBox box;
        box.Location = location;
        box.Label = std::string(Trimmed(location->Text()));
        box.FirstLine = FirstTextLine(*location);
        box.Start = quest_.TopLevel(0) == location;
        // True when the location's own label resolves to another node, so some other location
        // takes that label first.
        box.Shadowed = resolve_(location->Text()) != location;
        graph_.Boxes.push_back(std::move(box));
        return it->second;
    }

    bool Has(const Node* location) const { return boxes_.contains(location); }

    // The arrows of a shown location and its buttons to the locations shown, and to stubs for targets
    // no location has.
    void AddArrowsOf(const Node* location)
    {
        // at() throws when the location has no box, so AddLocation must come first.
        const std::size_t from = boxes_.at(location);
        const auto add = [&](const Node& source) {
            ForEachArrowOf(source, [&](TArrowKind kind, std::string_view target, std::string_view title) {
                const Node* to = resolve_(target);
                std::size_t box = 0;
                // A target that no location has gets a stub box. A target whose location is not
                // shown gets no arrow.
                if (to == nullptr) {
                    box = Stub(target);
                } else {
                    const auto found = boxes_.find(to);
                    if (found == boxes_.end())
                        return;
                    box = found->second;
                }
                // Each button keeps its own arrow. Any other kind from the same node to the same
                // box is drawn once, however many statements name it.
                if (kind != TArrowKind::Button) {
                    const auto key = std::make_tuple(&source, box, kind);
                    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end())
                        return;
                    seen_.push_back(key);
                }
                graph_.Arrows.push_back(TMapArrow{from, box, kind, std::string(title), &source});
            });
        };
        // Keys hold the source node, so clearing here only keeps the linear search short.
        seen_.clear();
        add(*location);
        for (std::size_t i = 0; i < location->ChildCount(); ++i)
            add(*location->Child(i));
    }

    // Leaves the builder's graph empty; call it once, after all boxes and arrows are in.
    TMapGraph Take() { return std::move(graph_); }

private:
    std::size_t Stub(std::string_view target)
    {
        const std::string label(Trimmed(target));
        const std::string key = LabelKey(label);
        // Labels with the same LabelKey share one stub. Its box has only a label, with no
        // location, start or shadow flag.
        const auto [it, added] = stubs_.emplace(key, graph_.Boxes.size());
        if (added) {
            TMapBox box;
            box.Label = label;
            graph_.Boxes.push_back(std::move(box));
        }
        return it->second;
    }

    const Quest& quest_;
    const TResolveTarget& resolve_;
    TMapGraph graph_;
    std::unordered_map<const Node*, std::size_t> boxes_;
    std::unordered_map<std::string, std::size_t> stubs_;
    std::vector<std::tuple<const Node*, std::size_t, TArrowKind>> seen_;
};

} // namespace

TMapGraph WholeMap(const Quest& quest, const TResolveTarget& resolve)
{
    TGraphBuilder builder(quest, resolve);
    // All boxes come before any arrow, because AddArrowsOf drops arrows to locations that have no
    // box yet.
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row)
        builder.AddLocation(quest.TopLevel(row));
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row)
        builder.AddArrowsOf(quest.TopLevel(row));
    return builder.Take();
}

TMapGraph Neighbourhood(const Quest& quest, ArrowIndex& arrows, const Node* location, int depth,
                        const TResolveTarget& resolve)
{
    if (location == nullptr)
        return {};
    // A button shows its location's neighbourhood.
    while (location->Parent() != nullptr)
        location = location->Parent();
    TGraphBuilder builder(quest, resolve);
    std::vector<const Node*> shown{location};
    builder.AddLocation(location);
    // Onwards: where the player goes from here, step by step.
    std::deque<std::pair<const Node*, int>> queue{{location, 0}};
    while (!queue.empty()) {
        const auto [from, steps] = queue.front();
        queue.pop_front();
        // Locations found at the last step are shown but not followed, so a depth of 0 shows only
        // the location itself.
        if (steps >= depth)
            continue;
        const auto follow = [&](const Node& source) {
            ForEachArrowOf(source, [&](TArrowKind, std::string_view target, std::string_view) {
                const Node* to = resolve(target);
                if (to == nullptr || builder.Has(to))
                    return;
                builder.AddLocation(to);
                shown.push_back(to);
                queue.emplace_back(to, steps + 1);
            });
        };
        follow(*from);
        for (std::size_t i = 0; i < from->ChildCount(); ++i)
            follow(*from->Child(i));
    }
    // Back: what leads here, from the index of arrows rather than from every node, one look at it for
    // each location a step back asks about; only the locations it names are read.
    std::unordered_set<const Node*> reached{location};
    std::vector<const Node*> level{location};
    std::vector<std::size_t> rows;
    for (int steps = 0; steps < depth && !level.empty(); ++steps) {
        std::unordered_set<const Node*> wanted;
        rows.clear();
        // A location is reached by its label and by the label lines of its code, each where no label above
        // takes it first.
        const auto ask = [&](const Node* to, std::string_view label) {
            // Only a label that actually resolves to this location reaches it. A label that an
            // earlier location takes is not asked about.
            if (resolve(label) != to)
                return;
            wanted.insert(to);
            // The index may name rows that do not lead here, so each row is checked against its
            // arrows below.
            arrows.AddMayLeadTo(label, rows);
        };
        for (const Node* to : level) {
            ask(to, to->Text());
            ForEachCodeLabel(to->Data(), [&](std::string_view label) { ask(to, label); });
        }
        std::sort(rows.begin(), rows.end());
        // Several labels can name the same row, and each row is read only once.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        std::vector<const Node*> next;
        for (const std::size_t row : rows) {
            const Node* from = quest.TopLevel(row);
            if (reached.contains(from))
                continue;
            bool leads = false;
            const auto check = [&](const Node& node) {
                ForEachArrowOf(node, [&](TArrowKind, std::string_view target, std::string_view) {
                    leads = leads || wanted.contains(resolve(target));
                });
            };
            check(*from);
            for (std::size_t i = 0; i < from->ChildCount() && !leads; ++i)
                check(*from->Child(i));
            if (!leads)
                continue;
            reached.insert(from);
            // A location shown by the onward pass still joins the next step back.
            if (!builder.Has(from)) {
                builder.AddLocation(from);
                shown.push_back(from);
            }
            next.push_back(from);
        }
        level = std::move(next);
    }
    // Arrows come last, so every arrow between any two shown locations is drawn, whichever pass
    // found them.
    for (const Node* each : shown)
        builder.AddArrowsOf(each);
    return builder.Take();
}

} // namespace talewright
