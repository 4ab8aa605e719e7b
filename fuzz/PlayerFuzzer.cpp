// SPDX-License-Identifier: GPL-3.0-or-later
// The player on any script and any sequence of the player's actions: no crash, every run ends within
// its statement limit, and what a game holds stays bounded. The input is the script, then a zero byte,
// then one byte per action; the script's length picks the player mode, so that every mode is played.
#include "play/Player.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace talewright::play;

// Prints which property broke and aborts, so the fuzzer keeps the input as a crashing case.
void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

Action ActionOf(std::uint8_t code, const Screen& screen)
{
    Action action;
    // The high nibble picks the kind of action and the low nibble gives an index from 0 to 15; for
    // example 0x4B is kind 4 with index 11, which gives Index 3 and Index2 2.
    const std::size_t index = code & 0x0F;
    switch (code >> 4) {
    // High nibbles 0 to 2 and 12 to 15 keep Action's default kind and set only Index.
    case 0:
    case 1:
    case 2:
        action.Index = index;
        break;
    case 3:
        action.Type = Action::Kind::Link;
        action.Index = index;
        break;
    case 4:
        action.Type = Action::Kind::MenuEntry;
        action.Index = index & 3;
        action.Index2 = index >> 2;
        break;
    case 5:
        action.Type = Action::Kind::AnyKey;
        // Index 0 sends key code 0, and 1 to 15 send codes 65 to 79.
        action.KeyCode = index == 0 ? 0 : 64 + static_cast<int>(index);
        break;
    case 6:
        action.Type = Action::Kind::Input;
        action.Text = index == 0 ? std::string() : std::string(index, '#');
        break;
    case 7:
        action.Type = Action::Kind::PauseElapsed;
        break;
    case 8:
        action.Type = Action::Kind::UseItem;
        // The index is taken modulo each list's size, so any byte picks an item and action that
        // exist; an empty inventory leaves only the kind set.
        if (!screen.Inventory.empty()) {
            const InventoryItem& item = screen.Inventory[index % screen.Inventory.size()];
            action.Text = item.Name;
            if (!item.Actions.empty())
                action.Target = item.Actions[index % item.Actions.size()].Label;
        }
        break;
    case 9:
        action.Type = Action::Kind::UseInventory;
        if (!screen.InventoryMenu.empty())
            action.Target = screen.InventoryMenu[index % screen.InventoryMenu.size()].Label;
        break;
    case 10:
        action.Type = Action::Kind::LoadGame;
        break;
    case 11:
        action.Type = Action::Kind::SetVariable;
        // Indices 0 to 7 set x and 8 to 15 set urq_mode; multiples of 4 give the quoted "ripurq",
        // so index 12 gives urq_mode = "ripurq".
        action.Text = index < 8 ? "x" : "urq_mode";
        action.Target = index % 4 == 0 ? "\"ripurq\"" : std::to_string(index);
        break;
    default:
        action.Index = index;
        break;
    }
    return action;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Without a zero byte, split is npos, the whole input is the script and no actions follow.
    const std::size_t split = input.find('\0');
    const std::string script = input.substr(0, split);
    const std::string actions = split == std::string::npos ? std::string() : input.substr(split + 1);

    GameOptions options;
    options.StatementLimit = 20'000;
    // A fixed clock makes every run of one input repeat exactly.
    options.SecondsSinceLocalMidnight = [] { return 1000.0; };
    static const char* const kModes[] = {"urqw", "ripurq", "dosurq", "akurq"};
    // For example, a five-byte script plays in "ripurq".
    options.Mode = kModes[script.size() % 4];
    Session session(options);
    session.Start(Script::FromText(script), 5'000);
    int slices = 0;
    while (session.Current().State == Waiting::Running) {
        // At most 1000 slices, so a run that never leaves Running aborts instead of looping
        // forever.
        Require(++slices <= 1'000, "a run ends within its statement limit");
        session.Continue(5'000);
    }
    for (const char code : actions) {
        const Screen& screen = session.Current();
        // 0xFF steps back instead of acting.
        if (static_cast<std::uint8_t>(code) == 0xFF) {
            session.Back();
            continue;
        }
        session.Do(ActionOf(static_cast<std::uint8_t>(code), screen));
        Require(session.Current().State != Waiting::Running, "an action runs to a wait");
    }
    if (!actions.empty())
        session.Replay(Script::FromText(script + "\npln edited"));
    // This also holds when there were no actions and no replay took place.
    Require(session.Current().State != Waiting::Running, "a replay runs to a wait");
    return 0;
}
