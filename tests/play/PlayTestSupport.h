// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Player.h"

#include <string>
#include <vector>

namespace talewright::play::test {

// A screen in a form a table can state: the text as plain UTF-8, the buttons' titles, the items as
// shown, and one variable's value as #...$ would print it.
struct Seen {
    std::string Text;
    std::vector<std::string> Buttons;
    std::vector<std::string> Items;
    Waiting State = Waiting::Running;
};

inline Seen SeenOf(const Screen& screen)
{
    Seen seen;
    for (const TextRun& run : screen.Text)
        seen.Text += run.Text;
    for (const Button& button : screen.Buttons)
        seen.Buttons.push_back(button.Title);
    for (const InventoryItem& item : screen.Inventory)
        seen.Items.push_back(item.Shown);
    seen.State = screen.State;
    return seen;
}

inline std::string VariableText(const Screen& screen, const std::string& folded)
{
    for (const auto& [name, value] : screen.Variables)
        if (name == folded)
            return FormatSubstituted(value);
    return "unset";
}

inline GameOptions TestOptions()
{
    GameOptions options;
    options.Seed = 7;
    options.StatementLimit = 100'000;
    return options;
}

// Plays a script from its text; presses are button titles ("#N" presses the N-th button, "key" any key,
// ">text" types a line).
inline Session Played(const std::string& script, const std::vector<std::string>& presses = {},
                      GameOptions options = TestOptions())
{
    Session session(std::move(options));
    session.Start(Script::FromText(script));
    for (const std::string& press : presses) {
        Action action;
        if (press == "key") {
            action.Type = Action::Kind::AnyKey;
            action.KeyCode = 65;
        } else if (!press.empty() && press[0] == '>') {
            action.Type = Action::Kind::Input;
            action.Text = press.substr(1);
        } else if (!press.empty() && press[0] == '#') {
            action.Index = std::stoul(press.substr(1));
        } else {
            const auto& buttons = session.Current().Buttons;
            action.Index = buttons.size();
            for (std::size_t i = 0; i < buttons.size(); ++i)
                if (buttons[i].Title == press) {
                    action.Index = i;
                    break;
                }
        }
        session.Do(action);
    }
    return session;
}

} // namespace talewright::play::test
