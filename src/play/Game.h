// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/Expression.h"
#include "play/Player.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace talewright::play {

struct Piece;

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// One running game: the engine state, and the statements of the script parsed once as they are met.
class Session::Game final : public VariableReader {
public:
    Game(std::shared_ptr<const Script> script, const GameOptions& options);
    ~Game() override;

    void Start(std::uint64_t slice);
    // Whether the action is offered now; it is taken when it is. The action's Index may be corrected to
    // the button found again, and its Text and Target are filled in.
    bool Do(Action& action, std::uint64_t slice);
    void Continue(std::uint64_t slice);
    const Screen& Current() const { return screen_; }

    Value Read(std::string_view foldedName) override;

private:
    struct Segment {
        std::string Html; // Windows-1251, with character references
        bool EndsLine = false;
        std::uint32_t Color = TextRun::kDefaultColor;
        int Link = -1;
    };
    struct LinkState {
        std::string Target;
        std::string Caption; // the link's text, raw
        std::string MenuPrefix;
        std::vector<std::string> MenuItems;
        bool IsMenu = false;
        bool Used = false;
    };
    struct ButtonState {
        std::string Title; // raw, substituted
        std::string Target;
    };
    struct Item {
        std::string Name;
        long long Count = 0;
    };
    struct Level {
        std::size_t ReturnTo = 0;
        std::vector<const Piece*> Pending; // the last runs first
    };
    enum class Status : std::uint8_t { Running, End, AnyKey, Input, Pause, Quit, Stopped };
    enum class Dialect : std::uint8_t { Urqw, Ripurq, Dosurq, Akurq };
    // A press whose common location runs first: what to do once it stops.
    struct Deferred {
        bool Active = false;
        bool IsLabel = false;
        std::size_t Line = 0;
        std::string Label;
        const Piece* Command = nullptr;
    };
    // All a quick save keeps.
    struct State {
        std::vector<std::pair<std::string, Value>> Variables;
        std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> VariableIndex;
        std::vector<Item> Items;
        std::vector<Segment> Text;
        std::vector<ButtonState> Buttons;
        std::vector<LinkState> Links;
        std::vector<Level> Levels;
        std::size_t Position = 0;
        std::size_t LastLine = SIZE_MAX;
        Status Mode = Status::Running;
        Dialect Language = Dialect::Urqw; // urq_mode
        std::string WaitVariable;
        long long PauseMs = 0;
        bool EndOfText = false;
        Deferred After;
        std::uint64_t RandomState = 0;
        // Roughly what the text, the buttons and the variables take.
        std::size_t TextBytes = 0;
        std::size_t ButtonBytes = 0;
        std::size_t VariableBytes = 0;
    };
    struct LineEntry;
    // Roughly what one entry of text, a button or a variable takes beside its own bytes.
    static constexpr std::size_t kEntryBytes = 64;

    // Running.
    void Run(std::uint64_t slice);
    void BeginRun();
    void Process(const Piece& piece);
    void Execute(const Piece& piece, std::string_view substituted);
    void ExecuteStatement(int keyword, std::string_view argument, std::string_view whole, const Piece* cached);
    const LineEntry& EntryAt(std::size_t line);
    const Piece& PieceFor(std::string_view text);
    std::optional<std::string> SubstituteText(std::string_view text);
    Value EvaluateText(std::string_view text, const Expression* compiled);
    void Stop(Status status);
    void OutOfFuel();

    // Statements.
    void Print(std::string_view text, bool endsLine);
    void AddButton(std::string target, std::string title);
    void ClearText();
    void ClearButtons();
    void Goto(std::string_view label, bool asCall);
    // What goto and proc do on the way into a label that exists: proc opens a call level, goto drops the
    // rest of the line and moves the current location.
    void EnterLabel(std::string_view label, bool call);
    void End();
    void Assign(std::string_view name, Value value, const std::string* folded);
    void Count(const std::string& counter);
    // What a quick save costs in statements: in proportion to what it copies.
    std::uint64_t SaveCost() const;
    void MoveTo(std::string_view location);
    void ChangeItem(std::string_view name, double change, bool setCount);
    void SetVariable(std::string_view folded, Value value);
    const Value* FindVariable(std::string_view folded) const;
    Value* FindVariable(std::string_view folded);
    void Press(const std::string& target, const std::string& caption);
    bool RunCommon();
    void Deliver();
    std::vector<MenuEntry> MenuOf(const LinkState& link);
    std::uint32_t CurrentColor();
    double NextRandom();

    void MakeScreen();
    std::vector<ItemAction> ActionsFor(const std::string& folded, bool& lone) const;

    std::shared_ptr<const Script> script_;
    GameOptions options_;
    State state_;
    std::optional<State> quickSave_;
    Screen screen_;
    std::uint64_t runStatements_ = 0;
    std::uint64_t sliceLeft_ = 0;
    std::vector<std::string> missing_;
    std::vector<std::unique_ptr<LineEntry>> dense_;
    std::unordered_map<std::size_t, std::unique_ptr<LineEntry>> sparse_;
    std::unordered_map<std::size_t, std::unique_ptr<LineEntry>> commentsCut_; // lines read outside urqw
    std::unordered_map<std::string, std::unique_ptr<Piece>> texts_;
    std::string lineBuffer_;
};

} // namespace talewright::play
