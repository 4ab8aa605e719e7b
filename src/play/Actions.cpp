// SPDX-License-Identifier: GPL-3.0-or-later
// The player's side: what a press, a key, a typed line or an item's action does to the game.
#include "play/Game.h"

#include "play/Markup.h"
#include "play/Statement.h"

#include "urq/Blanks.h"
#include "urq/Labels.h"
#include "urq/Statement.h"

#include <algorithm>

namespace talewright::play {

// Finds the label common, or common_ followed by the text of the variable common when that
// variable is set, is not the number 0 and the dialect is not Ripurq. Returns false when the
// script has no such label; otherwise it counts the visit and starts running at the label on a
// single fresh level.
bool Session::Game::RunCommon()
{
    const Value* common = FindVariable("common");
    std::string name = "common";
    if (common != nullptr && !(common->IsNumber() && common->AsNumberUnchecked() == 0) && !common->IsUndefined() &&
        state_.Language != Dialect::Ripurq)
        name += "_" + ToText(*common);
    const auto line = script_->FindLabel(name);
    if (!line)
        return false;
    Count("count_" + PlayerLabelKey(name));
    state_.Levels.clear();
    state_.Levels.emplace_back();
    state_.Position = *line;
    return true;
}

// Runs common first and stores what the press leads to in state_.After, which Deliver carries out
// once common has stopped. A target that is a label clears the screen's text, buttons and links,
// while any other target is taken as a command through PieceFor.
void Session::Game::Press(const std::string& target, const std::string& caption)
{
    SetVariable("last_btn_caption", Value::String(caption));
    BeginRun();
    const auto line = script_->FindLabel(target);
    Deferred after;
    after.Active = true;
    if (line) {
        ClearText();
        ClearButtons();
        state_.Links.clear();
        after.IsLabel = true;
        after.Line = *line;
        after.Label = target;
    } else {
        after.Command = &PieceFor(target);
        const Statement statement = ReadStatement(target);
        const std::string_view word = FirstWord(TrimStartJs(target)).Word;
        // A command that reads as no statement is listed in missing_, unless it holds "&" or
        // begins with the keyword if or btn.
        if (statement.Word == kNothing && target.find('&') == std::string::npos && !IsKeyword(word, "if") &&
            !IsKeyword(word, "btn"))
            missing_.emplace_back(TrimJs(target));
    }
    state_.Levels.clear();
    state_.Levels.emplace_back();
    state_.After = after;
    if (!RunCommon())
        state_.Mode = Status::End; // no common: the press goes on at once
}

// Once common has stopped, the press goes on to its target.
void Session::Game::Deliver()
{
    // After is moved out and reset so it is no longer active. A label target moves there, counts
    // the visit and jumps; a command target has the end piece and its own piece queued on one
    // fresh level.
    const Deferred after = std::move(state_.After);
    state_.After = Deferred();
    state_.Mode = Status::Running;
    state_.Levels.clear();
    state_.Levels.emplace_back();
    if (after.IsLabel) {
        MoveTo(PlayerLabelKey(after.Label));
        Count("count_" + PlayerLabelKey(after.Label));
        state_.Position = after.Line;
        return;
    }
    state_.Levels.back().Pending.push_back(&EndPiece());
    state_.Levels.back().Pending.push_back(after.Command);
}

// Lists a menu link's items, each with the link's prefix. An item whose hide_ variable reads above
// 0 is left out. The caption is the display_ variable's text unless that variable is unset or the
// number 0; otherwise it is the item with underscores as spaces, so "open_door" shows "open door".
std::vector<MenuEntry> Session::Game::MenuOf(const LinkState& link)
{
    std::vector<MenuEntry> entries;
    for (const std::string& item : link.MenuItems) {
        const std::string target = link.MenuPrefix + item;
        const std::string folded = FoldCase(target);
        if (const Value* hide = FindVariable("hide_" + folded)) {
            const double number = ToNumber(*hide);
            if (number > 0)
                continue;
        }
        std::string caption;
        const Value* display = FindVariable("display_" + folded);
        if (display != nullptr && !(display->IsNumber() && display->AsNumberUnchecked() == 0))
            caption = ToText(*display);
        else {
            caption = item;
            std::replace(caption.begin(), caption.end(), '_', ' ');
        }
        entries.push_back(MenuEntry{PlainText(caption), target});
    }
    return entries;
}

// Carries out one action and runs the game for a slice. Returns false, running nothing, when the
// action does not fit the current mode or names nothing that exists. Buttons, links and uses all
// need End or Pause.
bool Session::Game::Do(Action& action, std::uint64_t slice)
{
    missing_.clear();
    const bool choosing = state_.Mode == Status::End || state_.Mode == Status::Pause;
    switch (action.Type) {
    case Action::Kind::Button: {
        if (!choosing)
            return false;
        std::size_t index = state_.Buttons.size();
        const auto same = [&](std::size_t i, bool title, bool target) {
            return (!title || state_.Buttons[i].Title == action.Text) &&
                   (!target || state_.Buttons[i].Target == action.Target);
        };
        // With no text and no target the index alone chooses, and it is checked below. Otherwise
        // the index is kept if its button matches both; failing that, the first button matching
        // both is taken, then title only, then target only. For buttons ("Go","a"), ("Go","b") and
        // an action ("Go","b") at index 0, the search picks index 1.
        if (action.Text.empty() && action.Target.empty()) {
            index = action.Index;
        } else if (action.Index < state_.Buttons.size() && same(action.Index, true, true)) {
            index = action.Index;
        } else {
            for (const auto& [title, target] :
                 {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
                for (std::size_t i = 0; i < state_.Buttons.size() && index == state_.Buttons.size(); ++i)
                    if (same(i, title, target))
                        index = i;
                if (index < state_.Buttons.size())
                    break;
            }
        }
        if (index >= state_.Buttons.size())
            return false;
        const ButtonState button = state_.Buttons[index];
        // The action is filled with the button actually pressed, so the caller sees the one that
        // was resolved.
        action.Index = index;
        action.Text = button.Title;
        action.Target = button.Target;
        // The byte count drops by the button's share, clamped so it cannot go below zero.
        state_.ButtonBytes -= std::min(state_.ButtonBytes, kEntryBytes + button.Title.size() + button.Target.size());
        state_.Buttons.erase(state_.Buttons.begin() + static_cast<std::ptrdiff_t>(index));
        Press(button.Target, button.Title);
        break;
    }
    case Action::Kind::Link:
    case Action::Kind::MenuEntry: {
        // Each link can be followed only once. A menu link works only through MenuEntry and a
        // plain link only through Link, and a target given in the action must match the resolved
        // one.
        if (!choosing || action.Index >= state_.Links.size() || state_.Links[action.Index].Used)
            return false;
        LinkState& link = state_.Links[action.Index];
        std::string target = link.Target;
        if (action.Type == Action::Kind::MenuEntry) {
            const std::vector<MenuEntry> menu = MenuOf(link);
            if (!link.IsMenu || action.Index2 >= menu.size())
                return false;
            target = menu[action.Index2].Target;
        } else if (link.IsMenu) {
            return false;
        }
        if (!action.Target.empty() && action.Target != target)
            return false;
        action.Target = target;
        link.Used = true;
        const std::string caption = link.Caption;
        Press(target, caption);
        break;
    }
    case Action::Kind::AnyKey:
        if (state_.Mode != Status::AnyKey)
            return false;
        if (!state_.WaitVariable.empty())
            SetVariable(state_.WaitVariable, action.KeyCode == 0 ? Value() : Value::Number(action.KeyCode));
        BeginRun();
        break;
    case Action::Kind::Input:
        if (state_.Mode != Status::Input || action.Text.empty())
            return false;
        if (!state_.WaitVariable.empty())
            SetVariable(state_.WaitVariable, Value::String(action.Text));
        BeginRun();
        break;
    case Action::Kind::PauseElapsed:
        if (state_.Mode != Status::Pause)
            return false;
        BeginRun();
        break;
    case Action::Kind::UseItem:
    case Action::Kind::UseInventory: {
        if (!choosing)
            return false;
        if (action.Type == Action::Kind::UseItem) {
            const auto item = std::find_if(state_.Items.begin(), state_.Items.end(),
                                           [&](const Item& it) { return it.Name == action.Text; });
            if (item == state_.Items.end())
                return false;
        }
        // The target must be one of the script's use labels and must be found. The bottom level
        // holds the end piece, and the level above keeps the position held before the jump as its
        // ReturnTo.
        const std::string label = PlayerLabelKey(action.Target);
        const std::vector<std::string>& uses = script_->UseLabels();
        if (std::find(uses.begin(), uses.end(), label) == uses.end())
            return false;
        const auto line = script_->FindLabel(label);
        if (!line)
            return false;
        BeginRun();
        state_.Levels.clear();
        state_.Levels.emplace_back();
        state_.Levels.back().Pending.push_back(&EndPiece());
        state_.Levels.emplace_back();
        state_.Levels.back().ReturnTo = state_.Position;
        Count("count_" + label);
        state_.Position = *line;
        break;
    }
    case Action::Kind::LoadGame:
        // Loading needs a quick save and a game that is not running; the saved state replaces the
        // whole state.
        if (!quickSave_ || state_.Mode == Status::Running)
            return false;
        state_ = *quickSave_;
        BeginRun();
        break;
    }
    Run(slice);
    return true;
}

} // namespace talewright::play
