// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {
class Quest;
}

namespace talewright::play {

// The lines of a URQ script after the whole-text preparation (comments, leading blanks, continuation
// lines), with its labels (the first of equal folded names wins). Immutable once made, so a game can
// hold on to it.
class Script {
public:
    virtual ~Script() = default;

    // A .qst text as a player reads it.
    static std::shared_ptr<const Script> FromText(std::string text);
    // Exactly what the export of the quest writes (QuestScript), read from the quest in memory: no second
    // copy of the quest where the script needs no whole-text preparation. Valid until the quest changes.
    static std::shared_ptr<const Script> FromQuest(const Quest& quest);

    // Lines are numbered by positions that need not be consecutive: the first is First(), the one after
    // a line is Next(line), and LineCount() is the position past the last line.
    virtual std::size_t LineCount() const = 0;
    virtual std::size_t First() const { return 0; }
    virtual std::size_t Next(std::size_t line) const { return line + 1; }
    // Whether the positions run from 0 to LineCount() without gaps (a game may keep a table of them).
    virtual bool Dense() const { return true; }
    // The prepared line; buffer may hold it when it is made on demand.
    virtual std::string_view Line(std::size_t index, std::string& buffer) const = 0;
    // The line of the label, matched as players match labels (trimmed, letters folded).
    virtual std::optional<std::size_t> FindLabel(std::string_view label) const = 0;
    // The quest's top-level row whose block holds the line; nullopt for a script read from text.
    virtual std::optional<std::size_t> LocationRowOf(std::size_t line) const = 0;
    // Every label of the script, in order, as written after ":" (for "use_" actions and the like).
    virtual const std::vector<std::string>& Labels() const = 0;
    // The first label line's label, trimmed; empty without labels.
    virtual std::string FirstLabel() const = 0;
    // The label of the location that holds the line: the nearest label line at or before it, trimmed.
    virtual std::string LocationLabelOf(std::size_t line) const = 0;
    // The folded names of the labels that begin with "use_", first of equal names only, in order.
    virtual const std::vector<std::string>& UseLabels() const = 0;
};

// A piece of the game's text as shown: markup already applied, text in UTF-8 (a character reference
// may name any Unicode character). Line ends are "\n" inside the text.
struct TextRun {
    static constexpr std::uint32_t kDefaultColor = 0xFFFFFFFF;
    std::string Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    std::uint32_t Color = kDefaultColor; // 0xRRGGBB
    int Link = -1;                       // index into Screen::Links, or -1
    // A picture instead of text: its path as the quest names it (Windows-1251), and its caption (UTF-8).
    // Nothing here reads the file; the window finds it in the quest's folder or says it is missing.
    std::string Image;
    std::string ImageCaption;
};

struct MenuEntry {
    std::string Caption; // UTF-8
    std::string Target;  // Windows-1251
};

struct Link {
    std::string Target;          // Windows-1251, as pressing it runs it
    std::vector<MenuEntry> Menu; // [[text|prefix|a,b]]: the entries shown, in order
    bool Used = false;           // used links are shown as plain text
};

struct Button {
    std::string Title;    // UTF-8, markup applied: what the play window shows
    std::string RawTitle; // Windows-1251, after substitution: identifies the choice on replay
    std::string Target;   // Windows-1251
};

struct ItemAction {
    std::string Name;  // UTF-8, "_" shown as spaces
    std::string Label; // Windows-1251, the label the action runs
};

struct InventoryItem {
    std::string Shown; // UTF-8: display name, " (N)" when more than one
    std::string Name;  // Windows-1251, as written in inv+
    long long Count = 0;
    std::vector<ItemAction> Actions; // a lone use_<item> label makes the item itself the one action
};

enum class Waiting : std::uint8_t {
    Running, // a run was cut at its slice of statements: call Continue
    Choice,  // end: buttons, links and inventory wait
    AnyKey,
    Input,
    Pause, // PauseMilliseconds, with everything of Choice allowed meanwhile
    Quit,
    Stopped, // the statement limit stopped the game: StoppedAt names the location
};

struct Screen {
    std::vector<TextRun> Text;
    std::vector<Link> Links;
    std::vector<Button> Buttons;
    std::vector<InventoryItem> Inventory;
    std::vector<ItemAction> InventoryMenu;                // use_inv_<action>
    std::vector<std::pair<std::string, Value>> Variables; // folded names in order of first assignment
    Waiting State = Waiting::Running;
    long long PauseMilliseconds = 0;
    bool EndOfText = false;                 // the run went past the last line (taken as end)
    std::vector<std::string> MissingLabels; // goto, proc, btn presses to labels no line has, in this run
    std::string StoppedAt;                  // Stopped: the label of the location the run was in
    std::optional<std::size_t> LocationRow; // the quest's top-level row where the game waits
    std::string LocationLabel;              // Windows-1251: the label of that location
    bool HasQuickSave = false;
    std::vector<std::string> Sounds;                   // Windows-1251: the files music and play named in this run
    std::uint32_t Background = TextRun::kDefaultColor; // style_backcolor, 0xRRGGBB
};

// What the player did: the replay log holds these and nothing else.
struct Action {
    enum class Kind : std::uint8_t {
        Button,
        Link,
        MenuEntry,
        AnyKey,
        Input,
        PauseElapsed,
        UseItem,
        UseInventory,
        LoadGame,
        SetVariable
    };
    Kind Type = Kind::Button;
    std::size_t Index = 0;  // Button: its index then; Link and MenuEntry: the link's index
    std::size_t Index2 = 0; // MenuEntry: the entry's index in the link's Menu
    int KeyCode = 0;        // AnyKey: letters as upper-case ASCII, digits, Enter 13, Esc 27, Space 32; click 0
    std::string Text;       // Button: RawTitle; Input: the line; UseItem: the item's Name; SetVariable: the name
    std::string Target;     // Button: Target; UseItem, UseInventory: the action's Label; SetVariable: the value
                            // as the variables list writes it ("text" in quotes, a number bare)
};

struct GameOptions {
    static constexpr std::uint64_t kDefaultStatementLimit = 20'000'000;
    std::uint64_t Seed = 1;
    std::function<double()> SecondsSinceLocalMidnight;     // "time"; 0 when empty
    std::function<double()> DaysSince1970;                 // "date"; 0 when empty
    std::string StartLabel;                                // empty: from the first line
    std::uint64_t StatementLimit = kDefaultStatementLimit; // per run between two waits
    std::string Mode = "urqw";                             // urq_mode at the start: urqw, ripurq, dosurq, akurq
    std::optional<bool> Html;                              // HTML in text and titles; by default on in urqw, akurq
};

// Why a replay stopped before the end of the log.
struct ReplayStop {
    std::size_t ActionsReplayed = 0; // of the log, the ones that were still offered
    std::optional<Action> Gone;      // the first action not offered any more; the log is cut before it,
                                     // and the cut actions come back in a later replay that can take them
};

// One game and what the player did in it. Every change of the quest replays the log on the new script
// with the same seed, so the game follows the edit without the author clicking back.
class Session {
public:
    explicit Session(GameOptions options);
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;

    // A fresh game on the script; the log is emptied. slice: statements to run before returning with
    // Waiting::Running (the caller continues from an idle timer so that the window stays responsive).
    void Start(std::shared_ptr<const Script> script, std::uint64_t slice = UINT64_MAX);
    // The log again on a changed script; stops at the first action no longer offered at its point. The
    // actions from there on are held until the next replay, so undoing the edit restores the game; an
    // action of the player's own, Back or a new game drops them.
    ReplayStop Replay(std::shared_ptr<const Script> script, std::uint64_t slice = UINT64_MAX);
    // Takes the action now and logs it; false (nothing changes) when it is not offered.
    bool Do(const Action& action, std::uint64_t slice = UINT64_MAX);
    void Continue(std::uint64_t slice = UINT64_MAX);
    // The log without its last action of the player's (a pause running out is no action of theirs).
    bool Back(std::uint64_t slice = UINT64_MAX);
    // The same start again, with an empty log.
    void Restart(std::uint64_t slice = UINT64_MAX);

    const Screen& Current() const;
    const std::vector<Action>& Log() const;
    const GameOptions& Options() const;

private:
    class Game;
    std::unique_ptr<Game> game_;
    GameOptions options_;
    std::shared_ptr<const Script> script_;
    std::vector<Action> log_;
    std::vector<Action> held_;
};

} // namespace talewright::play
