// SPDX-License-Identifier: GPL-3.0-or-later
// The player's side: the screen a game shows where it waits.
#include "play/Game.h"

#include "play/Markup.h"

#include <algorithm>

namespace talewright::play {

// Builds one item's actions from the folded use_ labels, so folded must be the folded item name.
// "use_<item>_<action>" labels become named actions, and a bare "use_<item>" becomes an entry put
// first. With use_key and use_key_open the result is "Examine" then "open"; with use_key alone it
// is one unnamed entry and lone is true.
std::vector<ItemAction> Session::Game::ActionsFor(const std::string& folded, bool& lone) const
{
    std::vector<ItemAction> actions;
    const std::string bare = "use_" + folded;
    const std::string prefix = bare + "_";
    bool hasBare = false;
    // A variable hides an action when it exists and reads as a number above zero.
    const auto hidden = [this](const std::string& name) {
        const Value* value = FindVariable(name);
        return value != nullptr && ToNumber(*value) > 0;
    };
    for (const std::string& label : script_->UseLabels()) {
        if (label == bare) {
            hasBare = true;
        } else if (label.compare(0, prefix.size(), prefix) == 0 && label.size() > prefix.size()) {
            if (hidden("hide_" + label))
                continue;
            std::string name = label.substr(prefix.size());
            const Value* display = FindVariable("display_" + label);
            // A display_ variable replaces the shown name unless it is the number 0; without one,
            // underscores in the label's tail become spaces.
            if (display != nullptr && !(display->IsNumber() && display->AsNumberUnchecked() == 0))
                name = ToText(*display);
            else
                std::replace(name.begin(), name.end(), '_', ' ');
            actions.push_back(ItemAction{PlainText(name), label});
        }
    }
    // lone is decided before the bare entry is added, so it stays true even when that entry is
    // hidden and the list comes back empty.
    lone = hasBare && actions.empty();
    if (hasBare && !hidden(bare + "_examine"))
        actions.insert(actions.begin(), ItemAction{lone ? std::string() : std::string("Examine"), bare});
    return actions;
}

void Session::Game::MakeScreen()
{
    Screen screen;
    const Status mode = state_.Mode;
    // Status::Stopped is the only status left for the last branch.
    screen.State = mode == Status::Running  ? Waiting::Running
                   : mode == Status::End    ? Waiting::Choice
                   : mode == Status::AnyKey ? Waiting::AnyKey
                   : mode == Status::Input  ? Waiting::Input
                   : mode == Status::Pause  ? Waiting::Pause
                   : mode == Status::Quit   ? Waiting::Quit
                                            : Waiting::Stopped;
    // After quit or a stopped run nothing can be pressed, so every link is marked used and drawn
    // as plain text.
    const bool linksLive = mode != Status::Quit && mode != Status::Stopped;
    for (const Segment& segment : state_.Text) {
        int link = segment.Link;
        if (link >= 0 && (!linksLive || state_.Links[static_cast<std::size_t>(link)].Used))
            link = -1;
        AppendMarkup(screen.Text, segment.Html, segment.Color, link);
        // The break is added unlinked so that it does not join the link's run.
        if (segment.EndsLine)
            AppendMarkup(screen.Text, "<br>", segment.Color, -1);
    }
    for (const LinkState& link : state_.Links) {
        Link shown;
        shown.Target = link.Target;
        shown.Used = link.Used || !linksLive;
        if (link.IsMenu)
            shown.Menu = MenuOf(link);
        screen.Links.push_back(std::move(shown));
    }
    // Buttons are listed only in End, Pause and Running; in AnyKey, Input, Quit and Stopped the
    // list stays empty.
    if (mode == Status::End || mode == Status::Pause || mode == Status::Running)
        for (const ButtonState& button : state_.Buttons)
            screen.Buttons.push_back(Button{PlainText(button.Title), button.Title, button.Target});
    for (const Item& item : state_.Items) {
        InventoryItem shown;
        shown.Name = item.Name;
        shown.Count = item.Count;
        const std::string folded = FoldCase(item.Name);
        const Value* display = FindVariable("display_use_" + folded);
        std::string name;
        if (display != nullptr && !(display->IsNumber() && display->AsNumberUnchecked() == 0))
            name = ToText(*display);
        else {
            name = item.Name;
            std::replace(name.begin(), name.end(), '_', ' ');
        }
        shown.Shown = PlainText(name);
        if (item.Count > 1)
            shown.Shown += " (" + std::to_string(item.Count) + ")";
        const Value* hide = FindVariable("hide_use_" + folded);
        // An item gets actions only when the script has some use_ label and no hide_use_<item>
        // above zero. An unnamed lone action takes the item's shown name, count included.
        if (!script_->UseLabels().empty() && !(hide != nullptr && ToNumber(*hide) > 0)) {
            bool lone = false;
            shown.Actions = ActionsFor(folded, lone);
            for (ItemAction& action : shown.Actions)
                if (action.Name.empty())
                    action.Name = shown.Shown;
        }
        screen.Inventory.push_back(std::move(shown));
    }
    if (!script_->UseLabels().empty()) {
        bool lone = false;
        // The menu takes the use_inv_<action> entries; the bare use_inv entry is left out whether
        // it is named or not.
        for (ItemAction& action : ActionsFor("inv", lone))
            if (!action.Name.empty() && action.Label != "use_inv")
                screen.InventoryMenu.push_back(std::move(action));
    }
    screen.Variables = state_.Variables;
    screen.PauseMilliseconds = state_.PauseMs;
    screen.EndOfText = state_.EndOfText;
    screen.MissingLabels = missing_;
    // SIZE_MAX means no line has run yet, so the first line stands for the location. A position
    // past the last line leaves LocationRow and LocationLabel empty.
    const std::size_t where = state_.LastLine == SIZE_MAX ? script_->First() : state_.LastLine;
    if (where < script_->LineCount()) {
        screen.LocationRow = script_->LocationRowOf(where);
        screen.LocationLabel = script_->LocationLabelOf(where);
    }
    if (mode == Status::Stopped)
        screen.StoppedAt = screen.LocationLabel;
    screen.HasQuickSave = quickSave_.has_value();
    // The whole screen is rebuilt and swapped in, so nothing from the previous wait survives.
    screen_ = std::move(screen);
}

} // namespace talewright::play
