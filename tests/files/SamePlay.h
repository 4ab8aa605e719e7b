// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Player.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace talewright::test {

// What the reader sees of a screen: the state, the text with its links, the buttons and the
// inventory. The labels of the locations are left out: an import may name a location of its own.
inline std::string Shown(const play::Screen& screen)
{
    std::string out = "state " + std::to_string(static_cast<int>(screen.State)) + "\n";
    for (const play::TextRun& run : screen.Text)
        out += "text " + run.Text + "|" + std::to_string(run.Link) + "\n";
    for (const play::Link& link : screen.Links)
        out += "link " + link.Target + (link.Used ? " used" : "") + "\n";
    for (const play::Button& button : screen.Buttons)
        out += "button " + button.RawTitle + "|" + button.Target + "\n";
    for (const play::InventoryItem& item : screen.Inventory)
        out += "item " + item.Shown + "\n";
    return out;
}

// Plays two scripts side by side, the same choice in both after each screen (a button picked by a
// seeded walk, any key, a typed line), and hands back the first step whose screens differ, with
// both screens; an empty Where when every step agreed.
struct PlayDifference {
    std::string Where;
    std::string Left;
    std::string Right;
};

inline PlayDifference ComparePlay(const std::shared_ptr<const play::Script>& left,
                                  const std::shared_ptr<const play::Script>& right, std::size_t steps,
                                  std::uint64_t seed, std::uint64_t statementLimit = 20'000)
{
    play::GameOptions options;
    options.Seed = 3;
    options.StatementLimit = statementLimit;
    play::Session a(options);
    play::Session b(options);
    a.Start(left);
    b.Start(right);
    std::uint64_t walk = seed * 6364136223846793005ull + 1442695040888963407ull;
    for (std::size_t step = 0;; ++step) {
        // A run stopped by the statement limit stops at a count of statements, which lines that do nothing
        // (a label line the import adds) shift: both stopping is as far as two plays can agree.
        if (a.Current().State == play::Waiting::Stopped && b.Current().State == play::Waiting::Stopped)
            return {};
        const std::string shownA = Shown(a.Current());
        const std::string shownB = Shown(b.Current());
        if (shownA != shownB)
            return {"after choice " + std::to_string(step), shownA, shownB};
        if (step == steps)
            return {};
        const play::Screen& screen = a.Current();
        play::Action action;
        if (screen.State == play::Waiting::AnyKey) {
            action.Type = play::Action::Kind::AnyKey;
            action.KeyCode = 65;
        } else if (screen.State == play::Waiting::Input) {
            action.Type = play::Action::Kind::Input;
            action.Text = "5";
        } else if ((screen.State == play::Waiting::Choice || screen.State == play::Waiting::Pause) &&
                   !screen.Buttons.empty()) {
            walk = walk * 6364136223846793005ull + 1442695040888963407ull;
            action.Index = static_cast<std::size_t>((walk >> 33) % screen.Buttons.size());
        } else if (screen.State == play::Waiting::Pause) {
            action.Type = play::Action::Kind::PauseElapsed;
        } else {
            return {};
        }
        a.Do(action);
        b.Do(action);
    }
}

} // namespace talewright::test
