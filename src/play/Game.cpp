// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Game.h"

#include "play/Markup.h"
#include "play/Statement.h"

#include "urq/Blanks.h"
#include "urq/Labels.h"

#include <algorithm>
#include <cmath>

namespace talewright::play {

// Runs a parsed script statement by statement, with a budget per call to Run. Start resets the
// state and the random seed, sets default variables, picks the start line, then runs. Each script
// line is parsed once into a Piece held in a LineEntry. Run queues the sub-pieces that Process
// produces (then, else, tails) on the current Level's Pending stack and drains them before moving
// to the next line. Procedure calls push a Level and End pops it. Variables live in a vector with
// a name index. Text, button and variable sizes are tallied against kHeldLimit, and Game itself is
// the VariableReader that expressions and substitutions read through.
struct Session::Game::LineEntry {
    // The parse of the line's text. Run and Process keep pointers to its sub-pieces in Pending, so
    // it must stay where it is while the entry lives.
    std::unique_ptr<Piece> Statement;
    // The line that follows this one, taken from script_->Next when the entry is built, so Run can
    // advance without asking the script again.
    std::size_t Next = 0;
};

namespace {

// What a game may hold in text, buttons and variables before it is stopped like an endless loop: more
// than any quest shows, little enough that a runaway game never takes the editor's memory.
constexpr std::size_t kHeldLimit = std::size_t(64) << 20;

// Every trim in this file goes through here.
std::string_view Trimmed(std::string_view text)
{
    return TrimJs(text);
}

} // namespace

Session::Game::Game(std::shared_ptr<const Script> script, const GameOptions& options)
    : script_(std::move(script)), options_(options)
{
    // Start seeds the generator again, so a restart replays the same random numbers.
    state_.RandomState = options_.Seed;
}

Session::Game::~Game() = default;

// ---- Variables ----

const Value* Session::Game::FindVariable(std::string_view folded) const
{
    // VariableIndex maps a folded name to its slot in Variables, a vector of (name, value) pairs;
    // nullptr means the name was never set.
    const auto found = state_.VariableIndex.find(folded);
    return found == state_.VariableIndex.end() ? nullptr : &state_.Variables[found->second].second;
}

Value* Session::Game::FindVariable(std::string_view folded)
{
    const auto found = state_.VariableIndex.find(folded);
    return found == state_.VariableIndex.end() ? nullptr : &state_.Variables[found->second].second;
}

void Session::Game::SetVariable(std::string_view folded, Value value)
{
    // The byte tally adds the new string before taking off the old one; std::min keeps the
    // subtraction from wrapping VariableBytes below zero.
    const auto found = state_.VariableIndex.find(folded);
    if (found != state_.VariableIndex.end()) {
        Value& stored = state_.Variables[found->second].second;
        state_.VariableBytes += value.IsString() ? value.AsStringUnchecked().size() : 0;
        state_.VariableBytes -=
            stored.IsString() ? std::min(state_.VariableBytes, stored.AsStringUnchecked().size()) : 0;
        stored = std::move(value);
        return;
    }
    // Variables.size() before emplace_back is the slot the new pair will take. The name is charged
    // twice because both the index key and the pair hold a copy.
    state_.VariableIndex.emplace(std::string(folded), state_.Variables.size());
    state_.VariableBytes += kEntryBytes + 2 * folded.size() + (value.IsString() ? value.AsStringUnchecked().size() : 0);
    state_.Variables.emplace_back(std::string(folded), std::move(value));
}

double Session::Game::NextRandom()
{
    // splitmix64: the same seed gives the same game on every replay.
    std::uint64_t z = (state_.RandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // After the shift z keeps 53 bits, so scaling it gives a double in [0, 1).
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

Value Session::Game::Read(std::string_view name)
{
    // rnd is checked before stored variables, so a variable whose name starts with "rnd" can never
    // be read back.
    if (name.compare(0, 3, "rnd") == 0) {
        const std::string_view rest = name.substr(3);
        if (rest.empty())
            return Value::Number(NextRandom());
        const double bound = ToNumber(Value::String(std::string(rest)));
        if (std::isnan(bound) || rest.find_first_not_of("0123456789") != std::string_view::npos)
            return Value::Number(std::nan(""));
        // rndN gives a whole number from 1 to N. For example, with rnd6 and a draw of 0.5:
        // floor(3) + 1 = 4. A suffix with any non-digit, such as rnd6a, gives NaN.
        return Value::Number(std::floor(NextRandom() * bound) + 1);
    }
    if (name == "time")
        return Value::Number(options_.SecondsSinceLocalMidnight ? options_.SecondsSinceLocalMidnight() : 0);
    // date is computed only while urq_mode is unset or "urqw"; in other modes it falls through to
    // an ordinary variable named date.
    if (name == "date") {
        const Value* mode = FindVariable("urq_mode");
        if (mode == nullptr || (mode->IsString() && mode->AsStringUnchecked() == "urqw"))
            return Value::Number(options_.DaysSince1970 ? std::floor(options_.DaysSince1970()) : 0);
    }
    if (name == "urqw_version")
        return Value::String("1.0");
    if (name == "urqw_game_ifid")
        return Value::String("");
    // A stored undefined value reads as 0, the same as a name that was never set.
    if (const Value* value = FindVariable(name))
        return value->IsUndefined() ? Value::Number(0) : *value;
    // inv_X reads the variable X, which ChangeItem keeps equal to the item's count under its
    // folded name.
    if (name.compare(0, 4, "inv_") == 0)
        if (const Value* value = FindVariable(name.substr(4)))
            return value->IsUndefined() ? Value::Number(0) : *value;
    return Value::Number(0);
}

// ---- Running ----

void Session::Game::Start(std::uint64_t slice)
{
    // The whole state is replaced, so variables, text, items and levels from a previous game are
    // gone. tokens_delim and urq_mode are given before the first line runs.
    state_ = State();
    state_.RandomState = options_.Seed;
    SetVariable("tokens_delim", Value::String(" ,\"?!"));
    SetVariable("urq_mode", Value::String("urqw"));
    state_.Levels.emplace_back();
    state_.Position = script_->First();
    const std::string first = script_->FirstLabel();
    std::string startName = PlayerLabelKey(first);
    if (!options_.StartLabel.empty()) {
        // A start label that cannot be found is recorded in missing_, and play begins at the
        // script's first line instead.
        if (const auto line = script_->FindLabel(options_.StartLabel)) {
            state_.Position = *line;
            startName = PlayerLabelKey(options_.StartLabel);
        } else {
            missing_.push_back(options_.StartLabel);
        }
    }
    // The location variables are set when there is a first label or a start label was asked for.
    // If the start label is missing, they get the first label's key.
    if (!first.empty() || script_->FindLabel(first) || !options_.StartLabel.empty()) {
        SetVariable("current_loc", Value::String(startName));
        SetVariable("previous_loc", Value::String(startName));
    }
    BeginRun();
    Run(slice);
}

void Session::Game::BeginRun()
{
    // Each run gets a fresh statement budget, and the end-of-text flag is cleared.
    runStatements_ = 0;
    state_.Mode = Status::Running;
    state_.EndOfText = false;
}

void Session::Game::Continue(std::uint64_t slice)
{
    // A game that waits for input, a key or a pause, or has ended, is left as it is.
    if (state_.Mode == Status::Running)
        Run(slice);
}

const Session::Game::LineEntry& Session::Game::EntryAt(std::size_t line)
{
    std::unique_ptr<LineEntry>* slot = nullptr;
    // Dialects other than urqw drop everything after the first ';'. Their parses are cached in
    // commentsCut_, apart from the urqw caches, so a change of urq_mode never reuses a parse with
    // the wrong cutting.
    const bool cut = state_.Language != Dialect::Urqw;
    if (cut) {
        slot = &commentsCut_[line];
    } else if (script_->Dense()) {
        // dense_ only grows, and it is indexed directly by line number.
        if (dense_.size() < script_->LineCount())
            dense_.resize(script_->LineCount());
        slot = &dense_[line];
    } else {
        slot = &sparse_[line];
    }
    if (!*slot) {
        auto entry = std::make_unique<LineEntry>();
        // The line is copied into text at once, then tabs become spaces before parsing.
        std::string text(script_->Line(line, lineBuffer_));
        if (cut)
            text = text.substr(0, text.find(';'));
        std::replace(text.begin(), text.end(), '\t', ' ');
        entry->Statement = Piece::Parse(text);
        entry->Next = script_->Next(line);
        *slot = std::move(entry);
    }
    // Entries are owned by unique_ptr, so resizing dense_ or rehashing moves only the pointers.
    // References and Pending pointers into an entry stay valid.
    return **slot;
}

const Piece& Session::Game::PieceFor(std::string_view text)
{
    // Parses are cached by their text, so the returned reference lives as long as the game.
    auto found = texts_.find(std::string(text));
    if (found == texts_.end())
        found = texts_.emplace(std::string(text), Piece::Parse(text)).first;
    return *found->second;
}

void Session::Game::Stop(Status status)
{
    state_.Mode = status;
}

void Session::Game::OutOfFuel()
{
    state_.Mode = Status::Stopped;
    // Clearing After keeps Run from delivering a deferred action after the stop.
    state_.After = Deferred();
}

void Session::Game::Run(std::uint64_t slice)
{
    // sliceLeft_ counts statements for this call only. runStatements_ counts the whole run against
    // StatementLimit, together with the held-bytes check.
    sliceLeft_ = slice;
    for (;;) {
        while (state_.Mode == Status::Running) {
            if (runStatements_ >= options_.StatementLimit ||
                state_.TextBytes + state_.ButtonBytes + state_.VariableBytes > kHeldLimit) {
                OutOfFuel();
                break;
            }
            // When the slice is spent, the screen is built and Mode stays Running, so Continue
            // picks up here.
            if (sliceLeft_ == 0) {
                MakeScreen();
                return;
            }
            ++runStatements_;
            --sliceLeft_;
            Level& level = state_.Levels.back();
            // Queued pieces run last-in first-out before the next line. A tail pushed before its
            // head runs therefore comes after anything the head queues.
            if (!level.Pending.empty()) {
                const Piece* piece = level.Pending.back();
                level.Pending.pop_back();
                Process(*piece);
                continue;
            }
            if (state_.Position >= script_->LineCount()) {
                // Running off the end inside a procedure returns from it; only at the base level
                // is it the end of the text.
                state_.EndOfText = state_.Levels.size() == 1;
                End();
                continue;
            }
            const LineEntry& entry = EntryAt(state_.Position);
            state_.LastLine = state_.Position;
            // Position moves past the line before Process runs, so a goto or proc inside the line
            // overrides it, and a proc returns to the following line.
            state_.Position = entry.Next;
            Process(*entry.Statement);
        }
        // Once the game stops running, an active deferred action is delivered and the loop starts
        // again, unless the game was stopped outright.
        if (!state_.After.Active || state_.Mode == Status::Stopped)
            break;
        Deliver();
    }
    MakeScreen();
}

std::optional<std::string> Session::Game::SubstituteText(std::string_view text)
{
    // Substitution fuel is whatever the statement budget has left, and what it uses is charged
    // back. For example, with a limit of 1000 and 990 run, fuel is 10; three replacements leave
    // runStatements_ at 993.
    std::uint64_t fuel = options_.StatementLimit > runStatements_ ? options_.StatementLimit - runStatements_ : 0;
    const std::uint64_t before = fuel;
    std::optional<std::string> result = Substitute(text, *this, fuel);
    runStatements_ += before - fuel;
    if (!result)
        OutOfFuel();
    return result;
}

// A compiled expression wins. Text with no "#" before a "$" is evaluated as it stands; otherwise
// it is substituted first. If substitution runs out of fuel, the game stops and a default Value
// comes back.
Value Session::Game::EvaluateText(std::string_view text, const Expression* compiled)
{
    if (compiled != nullptr)
        return compiled->Evaluate(*this);
    if (!MaySubstitute(text))
        return Evaluate(text, *this);
    const auto substituted = SubstituteText(text);
    if (!substituted)
        return Value();
    return Evaluate(*substituted, *this);
}

void Session::Game::Process(const Piece& piece)
{
    switch (piece.Type) {
    case Piece::Kind::Empty:
        return;
    case Piece::Kind::End:
        End();
        return;
    case Piece::Kind::If: {
        bool truth = false;
        // Without a then part, truth stays false, so only an else part can run.
        if (piece.HasThen) {
            const Value value = EvaluateText(piece.Condition, piece.Compiled ? &*piece.Compiled : nullptr);
            // Evaluating the condition may have stopped the game by using up its fuel; nothing is
            // queued then.
            if (state_.Mode != Status::Running)
                return;
            truth = Truthy(value);
        }
        if (truth)
            state_.Levels.back().Pending.push_back(&piece.Then());
        else if (piece.HasElse)
            state_.Levels.back().Pending.push_back(&piece.Else());
        return;
    }
    case Piece::Kind::Button: {
        // The tail is queued first so it runs after this button has been added.
        if (piece.HasTail)
            state_.Levels.back().Pending.push_back(&piece.Tail());
        auto title = SubstituteText(piece.Title);
        if (!title)
            return;
        std::string target = piece.Target;
        // A target containing '&' is kept literally and not substituted.
        if (target.find('&') == std::string::npos) {
            auto substituted = SubstituteText(target);
            if (!substituted)
                return;
            target = std::move(*substituted);
        }
        AddButton(std::move(target), std::move(*title));
        return;
    }
    case Piece::Kind::Simple:
        if (piece.HasTail)
            state_.Levels.back().Pending.push_back(&piece.Tail());
        if (!piece.HeadSubstitutes) {
            ExecuteStatement(piece.Parsed.Word, piece.Parsed.Argument, piece.Head, &piece);
            return;
        }
        {
            const auto substituted = SubstituteText(piece.Head);
            if (!substituted)
                return;
            // The substituted text is read again as a statement, since substitution can change
            // which statement it is. Its assignment is evaluated from text without a compiled
            // form, and Assign folds the name itself.
            const Statement statement = ReadStatement(*substituted);
            if (statement.Word == kAssign) {
                const std::string name(statement.Name);
                Assign(name, Evaluate(statement.Value, *this), nullptr);
                return;
            }
            ExecuteStatement(statement.Word, statement.Argument, *substituted, nullptr);
        }
        return;
    }
}

void Session::Game::ExecuteStatement(int keyword, std::string_view argument, std::string_view whole,
                                     const Piece* cached)
{
    switch (keyword) {
    case kNothing:
    case kLabel:
    case kMusic:
    case kPlay:
        return;
    case kAssign:
        // Only the cached path reaches this case: the substituted path in Process handles kAssign
        // itself, so cached and its Compiled are set here.
        Assign(cached->Parsed.Name, cached->Compiled->Evaluate(*this), &cached->FoldedName);
        return;
    case kPrint:
        Print(argument, false);
        return;
    case kPrintLine:
        Print(argument, true);
        return;
    case kButton:
        AddButton(std::string(Trimmed(argument)), std::string());
        return;
    case kGoto:
    case kProc: {
        const bool call = keyword == kProc;
        if (cached != nullptr) {
            // Whether the label was found is kept on the piece (LabelLooked and LabelLine). A
            // missing label is still recorded each time the statement runs.
            if (!cached->LabelLooked) {
                cached->LabelLine = script_->FindLabel(argument);
                cached->LabelLooked = true;
            }
            if (!cached->LabelLine) {
                missing_.emplace_back(Trimmed(argument));
                return;
            }
            EnterLabel(Trimmed(argument), call);
            Count(cached->Counter);
            state_.Position = *cached->LabelLine;
            return;
        }
        Goto(argument, call);
        return;
    }
    case kEnd:
        End();
        return;
    case kForgetProcs: {
        // All call levels are dropped, and their return lines with them. The current level's
        // queued pieces move to a fresh base level so the rest of the line still runs.
        std::vector<const Piece*> pending = std::move(state_.Levels.back().Pending);
        state_.Levels.clear();
        state_.Levels.emplace_back();
        state_.Levels.back().Pending = std::move(pending);
        return;
    }
    case kCls:
        ClearText();
        ClearButtons();
        state_.Links.clear();
        return;
    case kClst:
        ClearText();
        state_.Links.clear();
        return;
    case kClsb:
        ClearButtons();
        return;
    case kClsl:
        // The text stays on screen, but no segment points at a link any more.
        for (Segment& segment : state_.Text)
            segment.Link = -1;
        state_.Links.clear();
        return;
    case kAnyKey:
        state_.WaitVariable = FoldCase(Trimmed(argument));
        Stop(Status::AnyKey);
        return;
    case kPause: {
        const auto ms = LeadingInteger(argument);
        // A NaN, zero or negative pause becomes 0, and very long ones are capped at 1e12 ms.
        state_.PauseMs = ms && *ms > 0 ? static_cast<long long>(std::min(*ms, 1e12)) : 0;
        Stop(Status::Pause);
        return;
    }
    case kInput:
        state_.WaitVariable = FoldCase(Trimmed(argument));
        Stop(Status::Input);
        return;
    case kQuit:
        Stop(Status::Quit);
        return;
    case kSave:
        // A copy of the whole game: it costs statements in proportion, so saving in a loop cannot outlast
        // the limit by copying ever more.
        runStatements_ += SaveCost();
        // The copy is marked Running so loading it resumes play.
        quickSave_ = state_;
        quickSave_->Mode = Status::Running;
        return;
    case kPerkill: {
        std::vector<std::pair<std::string, Value>> kept;
        // Only these three variables survive. Item counts are then written back, so inv_ reads
        // keep working after the wipe.
        for (const char* name : {"urq_mode", "urqw_title", "urqw_game_lang"})
            if (const Value* value = FindVariable(name))
                kept.emplace_back(name, *value);
        state_.Variables.clear();
        state_.VariableIndex.clear();
        state_.VariableBytes = 0;
        for (auto& [name, value] : kept)
            SetVariable(name, std::move(value));
        for (const Item& item : state_.Items)
            SetVariable(FoldCase(item.Name), Value::Number(static_cast<double>(item.Count)));
        return;
    }
    case kInvPlus:
    case kInvMinus: {
        std::string_view item = argument;
        double quantity = 1;
        const std::size_t comma = argument.find(',');
        // For example, "inv+ 3, sword" adds 3 swords, and anything after a second comma is
        // ignored. Without a comma the whole argument is the item and the quantity is 1.
        if (comma != std::string_view::npos) {
            const auto read = LeadingInteger(argument.substr(0, comma));
            if (!read)
                return; // NaN would leave the item uncountable: taken as no change
            quantity = *read;
            item = argument.substr(comma + 1);
            item = item.substr(0, item.find(','));
        }
        item = Trimmed(item);
        if (item.empty())
            return;
        ChangeItem(item, keyword == kInvPlus ? quantity : -quantity, false);
        return;
    }
    case kInvKill: {
        const std::string_view item = Trimmed(argument);
        for (auto it = state_.Items.begin(); it != state_.Items.end();) {
            // An empty argument removes every item. Names are compared exactly, including letter
            // case.
            if (item.empty() || it->Name == item) {
                SetVariable(FoldCase(it->Name), Value::Number(0));
                it = state_.Items.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    case kInstr: {
        const std::size_t equals = argument.find('=');
        const std::string name = FoldCase(Trimmed(argument.substr(0, equals)));
        std::string_view value = equals == std::string_view::npos ? std::string_view() : argument.substr(equals + 1);
        const Value* leave = FindVariable("instr_leave_spc");
        const double leaveNumber = leave != nullptr ? ToNumber(*leave) : 0;
        // Unless instr_leave_spc holds a nonzero number, the value is trimmed. For example, "instr
        // a = hello " stores "hello" in a.
        if (!(leaveNumber != 0 && !std::isnan(leaveNumber)))
            value = Trimmed(value);
        if (!name.empty())
            SetVariable(name, Value::String(std::string(value)));
        return;
    }
    case kImage: {
        const std::string_view path = Trimmed(argument.substr(0, argument.find('|')));
        if (!path.empty())
            Print("[" + std::string(path) + "]", true);
        return;
    }
    case kTokens: {
        // The argument is evaluated as an expression. tokens_delim is read through Read, so an
        // unset one becomes the text of 0.
        const std::string text = ToText(Evaluate(argument, *this));
        const Value delimiters = Read("tokens_delim");
        const std::string delim = delimiters.IsString() ? delimiters.AsStringUnchecked() : ToText(delimiters);
        std::vector<std::string> tokens;
        if (delim == "char") {
            for (const char c : text)
                tokens.emplace_back(1, c);
        } else {
            std::string current;
            for (const char c : text) {
                // Each delimiter character ends a token, so adjacent delimiters give empty tokens.
                // For example, "a, b" with the default delimiters gives "a", "", "b" and
                // tokens_num 3. Token variables left from a longer earlier split are not cleared.
                if (delim.find(c) != std::string::npos) {
                    tokens.push_back(std::move(current));
                    current.clear();
                } else {
                    current += c;
                }
            }
            tokens.push_back(std::move(current));
        }
        SetVariable("tokens_num", Value::Number(static_cast<double>(tokens.size())));
        for (std::size_t i = 0; i < tokens.size(); ++i)
            SetVariable("token" + std::to_string(i + 1), Value::String(std::move(tokens[i])));
        return;
    }
    default:
        (void)whole;
        return;
    }
}

void Session::Game::Goto(std::string_view argument, bool call)
{
    const std::string_view label = Trimmed(argument);
    const auto line = script_->FindLabel(label);
    if (!line) {
        missing_.emplace_back(label);
        return;
    }
    EnterLabel(label, call);
    // The counter is named count_ plus the label's player key; Count may use another name in
    // ripurq.
    Count("count_" + PlayerLabelKey(label));
    state_.Position = *line;
}

void Session::Game::EnterLabel(std::string_view label, bool call)
{
    if (call) {
        // A call keeps the line after the proc as the place End returns to.
        state_.Levels.emplace_back();
        state_.Levels.back().ReturnTo = state_.Position;
    } else {
        // A goto abandons the rest of the current line, tails included. Only urqw and ripurq track
        // the location variables.
        state_.Levels.back().Pending.clear();
        if (state_.Language == Dialect::Urqw || state_.Language == Dialect::Ripurq)
            MoveTo(label);
    }
}

void Session::Game::End()
{
    // Inside a procedure, End returns to the caller's next line. At the base level it clears what
    // is queued and ends the game.
    if (state_.Levels.size() > 1) {
        state_.Position = state_.Levels.back().ReturnTo;
        state_.Levels.pop_back();
        return;
    }
    state_.Levels.back().Pending.clear();
    Stop(Status::End);
}

std::uint64_t Session::Game::SaveCost() const
{
    std::size_t entries = state_.Variables.size() + state_.Text.size() + state_.Buttons.size() + state_.Links.size() +
                          state_.Items.size();
    for (const Level& level : state_.Levels)
        entries += 1 + level.Pending.size();
    // Charged one statement per 256 held bytes and per four entries. For example, 25600 bytes and
    // 40 entries cost 100 + 10 = 110 statements.
    return (state_.TextBytes + state_.ButtonBytes + state_.VariableBytes) / 256 + entries / 4;
}

void Session::Game::Count(const std::string& counter)
{
    if (state_.Language == Dialect::Ripurq) {
        // ripurq counts visits in the variable named after the label itself.
        const std::string_view label = std::string_view(counter).substr(6);
        const Value* count = FindVariable(label);
        SetVariable(label, Value::Number((count != nullptr ? ToNumber(*count) : 0) + 1));
        return;
    }
    if (Value* count = FindVariable(counter)) {
        *count = Value::Number(ToNumber(*count) + 1);
        return;
    }
    SetVariable(counter, Value::Number(1));
}

void Session::Game::MoveTo(std::string_view location)
{
    Value* current = FindVariable("current_loc");
    // previous_loc takes the old current_loc, or 0 when there was none.
    Value previous = current != nullptr ? std::move(*current) : Value::Number(0);
    SetVariable("previous_loc", std::move(previous));
    SetVariable("current_loc", Value::String(std::string(location)));
}

void Session::Game::Assign(std::string_view rawName, Value value, const std::string* folded)
{
    const std::string_view trimmed = Trimmed(rawName);
    // The fast path is only for names without side effects that are already stored. New names go
    // through SetVariable so they are indexed and counted.
    if (folded != nullptr && folded->compare(0, 4, "inv_") != 0 && *folded != "urq_mode" &&
        *folded != "style_dos_textcolor" && *folded != "image") {
        if (Value* stored = FindVariable(*folded)) {
            *stored = std::move(value);
            return;
        }
    }
    std::string name = folded != nullptr ? *folded : FoldCase(trimmed);
    // An inv_ name sets the item's count to the leading integer of the value. The item name keeps
    // its letter case. A value without digits leaves the item unchanged, and a bare "inv_" is an
    // ordinary variable.
    if (name.compare(0, 4, "inv_") == 0 && name.size() > 4) {
        const auto count = LeadingInteger(ToText(value));
        if (count)
            ChangeItem(trimmed.substr(4), *count, true);
        return;
    }
    if (name == "urq_mode") {
        const std::string mode = ToText(value);
        // Unknown modes fall back to "urqw" before the value is stored.
        if (mode != "urqw" && mode != "ripurq" && mode != "dosurq" && mode != "akurq")
            value = Value::String("urqw");
        const std::string chosen = ToText(value);
        state_.Language = chosen == "ripurq"   ? Dialect::Ripurq
                          : chosen == "dosurq" ? Dialect::Dosurq
                          : chosen == "akurq"  ? Dialect::Akurq
                                               : Dialect::Urqw;
    } else if (name == "style_dos_textcolor") {
        static constexpr std::uint32_t kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                       0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        const double number = ToNumber(value);
        if (!std::isnan(number)) {
            // The index wraps into 0..15 in both directions: 17 gives 1 and -1 gives 15. The
            // colour is written to style_textcolor as "#RRGGBB".
            const auto index = static_cast<std::size_t>(((static_cast<long long>(number) % 16) + 16) % 16);
            char text[8];
            std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(kPalette[index]));
            SetVariable("style_textcolor", Value::String(text));
        }
    } else if (name == "image") {
        const std::string path = ToText(value);
        if (!path.empty() && !value.IsUndefined())
            Print("[" + path + "]", true);
    }
    SetVariable(name, std::move(value));
}

void Session::Game::ChangeItem(std::string_view name, double change, bool setCount)
{
    auto it =
        std::find_if(state_.Items.begin(), state_.Items.end(), [&](const Item& item) { return item.Name == name; });
    const double current = it != state_.Items.end() ? static_cast<double>(it->Count) : 0;
    // The count is truncated toward zero and capped at 9e15 to fit a long long.
    double count = std::trunc(setCount ? change : current + change);
    if (std::isnan(count))
        return;
    count = std::min(count, 9e15);
    const std::string folded = FoldCase(name);
    // Reaching zero or less removes the item. For example, 2 with a change of -5 gives -3, so the
    // item is erased and its variable set to 0.
    if (count <= 0) {
        if (it != state_.Items.end())
            state_.Items.erase(it);
        SetVariable(folded, Value::Number(0));
        return;
    }
    if (it == state_.Items.end()) {
        // New items go at the end, so the inventory keeps the order items were first gained in.
        state_.Items.push_back(Item{std::string(name), 0});
        it = state_.Items.end() - 1;
    }
    it->Count = static_cast<long long>(count);
    SetVariable(folded, Value::Number(count));
}

std::uint32_t Session::Game::CurrentColor()
{
    const Value* color = FindVariable("style_textcolor");
    if (color == nullptr)
        return TextRun::kDefaultColor;
    return ColorOf(*color);
}

void Session::Game::Print(std::string_view text, bool endsLine)
{
    // Every segment in one Print takes the colour in force when it starts.
    const std::uint32_t color = CurrentColor();
    state_.TextBytes += 2 * text.size() + kEntryBytes;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find("[[", at);
        const std::size_t close = open == std::string_view::npos ? open : text.find("]]", open + 2);
        // An "[[" without a closing "]]" ends link scanning, and the rest is printed literally.
        if (close == std::string_view::npos)
            break;
        if (open > at)
            state_.Text.push_back(Segment{std::string(text.substr(at, open - at)), false, color, -1});
        const std::string_view inner = text.substr(open + 2, close - open - 2);
        LinkState link;
        const std::size_t bar = inner.find('|');
        std::string_view shown = inner;
        // "[[Go]]" links to "Go". "[[Take|key]]" shows "Take" and targets "key". "[[Use|use|a,b]]"
        // makes a menu with prefix "use" and the items "a" and "b".
        if (bar == std::string_view::npos) {
            link.Target = std::string(Trimmed(inner));
        } else {
            shown = Trimmed(inner.substr(0, bar));
            const std::string_view rest = inner.substr(bar + 1);
            const std::size_t second = rest.find('|');
            if (second == std::string_view::npos) {
                link.Target = std::string(Trimmed(rest));
            } else {
                link.IsMenu = true;
                link.MenuPrefix = std::string(Trimmed(rest.substr(0, second)));
                std::string_view items = rest.substr(second + 1);
                for (;;) {
                    const std::size_t comma = items.find(',');
                    link.MenuItems.emplace_back(Trimmed(items.substr(0, comma)));
                    if (comma == std::string_view::npos)
                        break;
                    items.remove_prefix(comma + 1);
                }
            }
        }
        link.Caption = std::string(shown);
        state_.Text.push_back(Segment{std::string(shown), false, color, static_cast<int>(state_.Links.size())});
        state_.Links.push_back(std::move(link));
        at = close + 2;
    }
    // Only this last segment carries the line end; text before each link has its own segment with
    // no link.
    state_.Text.push_back(Segment{std::string(text.substr(std::min(at, text.size()))), endsLine, color, -1});
}

void Session::Game::ClearText()
{
    state_.Text.clear();
    // The byte tally is reset together with the list, so held memory is measured again from zero.
    state_.TextBytes = 0;
}

void Session::Game::ClearButtons()
{
    state_.Buttons.clear();
    state_.ButtonBytes = 0;
}

void Session::Game::AddButton(std::string target, std::string title)
{
    // Button bytes count toward kHeldLimit until ClearButtons resets them.
    state_.ButtonBytes += kEntryBytes + target.size() + title.size();
    state_.Buttons.push_back(ButtonState{std::move(title), std::move(target)});
}

} // namespace talewright::play
