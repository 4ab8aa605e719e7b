// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Game.h"

#include <cstddef>
#include <iterator>

namespace talewright::play {

Session::Session(GameOptions options) : options_(std::move(options)) {}

Session::~Session() = default;
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

void Session::Start(std::shared_ptr<const Script> script, std::uint64_t slice)
{
    script_ = std::move(script);
    log_.clear();
    held_.clear();
    game_ = std::make_unique<Game>(script_, options_);
    game_->Start(slice);
}

ReplayStop Session::Replay(std::shared_ptr<const Script> script, std::uint64_t slice)
{
    // The choices a former replay could not take come back with an undo of the edit that took them away.
    std::vector<Action> log = std::move(log_);
    log.insert(log.end(), std::make_move_iterator(held_.begin()), std::make_move_iterator(held_.end()));
    held_.clear();
    script_ = std::move(script);
    log_.clear();
    game_ = std::make_unique<Game>(script_, options_);
    // Every run but the last goes to its end at once: an action can only be taken at a wait.
    game_->Start(log.empty() ? slice : UINT64_MAX);
    ReplayStop stop;
    for (std::size_t i = 0; i < log.size(); ++i) {
        Action action = log[i];
        if (!game_->Do(action, i + 1 == log.size() ? slice : UINT64_MAX)) {
            stop.Gone = log[i];
            held_.assign(std::make_move_iterator(log.begin() + static_cast<std::ptrdiff_t>(i)),
                         std::make_move_iterator(log.end()));
            break;
        }
        log_.push_back(std::move(action));
        ++stop.ActionsReplayed;
    }
    return stop;
}

bool Session::Do(const Action& action, std::uint64_t slice)
{
    if (!game_)
        return false;
    Action taken = action;
    if (taken.Type == Action::Kind::Button) {
        // A press from the screen names its button by index: the log keeps what finds it again.
        taken.Text.clear();
        taken.Target.clear();
    }
    if (!game_->Do(taken, slice))
        return false;
    held_.clear();
    log_.push_back(std::move(taken));
    return true;
}

void Session::Continue(std::uint64_t slice)
{
    if (game_)
        game_->Continue(slice);
}

bool Session::Back(std::uint64_t slice)
{
    std::vector<Action> log = log_;
    while (!log.empty() && log.back().Type == Action::Kind::PauseElapsed)
        log.pop_back();
    if (log.empty())
        return false;
    log.pop_back();
    log_ = std::move(log);
    held_.clear();
    Replay(script_, slice);
    return true;
}

void Session::Restart(std::uint64_t slice)
{
    if (script_)
        Start(script_, slice);
}

const Screen& Session::Current() const
{
    static const Screen none;
    return game_ ? game_->Current() : none;
}

const std::vector<Action>& Session::Log() const
{
    return log_;
}

const GameOptions& Session::Options() const
{
    return options_;
}

} // namespace talewright::play
