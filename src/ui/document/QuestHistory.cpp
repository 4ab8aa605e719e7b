// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/document/QuestHistory.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace talewright {

namespace {

// A location or button added: undoing takes it out and keeps it for the redo.
class AddStep : public QuestStep {
public:
    explicit AddStep(Node* node) : node_(node) {}
    void Undo(Quest& quest) override { taken_ = quest.TakeOut(node_); }
    void Redo(Quest& quest) override { quest.PutBack(std::move(taken_)); }
    const Node* PutBackByRedo() const override { return node_; }

private:
    Node* node_;
    TakenNode taken_;
};

// A node deleted with its buttons, kept whole until it is put back.
class DeleteStep : public QuestStep {
public:
    explicit DeleteStep(TakenNode taken) : node_(taken.Get()), taken_(std::move(taken)) {}
    void Undo(Quest& quest) override { quest.PutBack(std::move(taken_)); }
    void Redo(Quest& quest) override { taken_ = quest.TakeOut(node_); }

private:
    Node* node_;
    TakenNode taken_;
};

// A node's texts changed: the step holds the other ones and exchanges them each way.
class ChangeStep : public QuestStep {
public:
    ChangeStep(Node* node, std::string text, std::string data)
        : node_(node), text_(std::move(text)), data_(std::move(data))
    {
    }
    void Undo(Quest& quest) override { Exchange(quest); }
    void Redo(Quest& quest) override { Exchange(quest); }

private:
    void Exchange(Quest& quest)
    {
        std::string text = node_->Text();
        std::string data = node_->Data();
        quest.SetNode(node_, std::move(text_), std::move(data_));
        text_ = std::move(text);
        data_ = std::move(data);
    }

    Node* node_;
    std::string text_;
    std::string data_;
};

// Many nodes changed as one: the step holds their other texts and exchanges them all each way.
class ManyChangesStep : public QuestStep {
public:
    explicit ManyChangesStep(std::vector<Quest::TNodeChange> changes) : changes_(std::move(changes)) {}
    void Undo(Quest& quest) override { quest.ExchangeNodes(changes_); }
    void Redo(Quest& quest) override { quest.ExchangeNodes(changes_); }

private:
    std::vector<Quest::TNodeChange> changes_;
};

// New or Load: the quest that is not shown is held here, moved, never copied.
class ReplaceStep : public QuestStep {
public:
    explicit ReplaceStep(std::unique_ptr<Quest> other) : other_(std::move(other)) {}
    void Undo(Quest& quest) override { quest.Swap(*other_); }
    void Redo(Quest& quest) override { quest.Swap(*other_); }
    bool ReplacesQuest() const override { return true; }

private:
    std::unique_ptr<Quest> other_;
};

} // namespace

QuestHistory::QuestHistory(Quest& quest, QObject* parent) : QObject(parent), quest_(quest) {}

QuestHistory::~QuestHistory() = default;

void QuestHistory::Open(std::unique_ptr<QuestStep> step, Node* currentBefore)
{
    step->CurrentBefore = currentBefore;
    open_ = std::move(step);
}

Node* QuestHistory::Added(Node* currentBefore, Node* added)
{
    if (added != nullptr)
        Open(std::make_unique<AddStep>(added), currentBefore);
    return added;
}

Node* QuestHistory::AddLocation(std::string label, std::string data)
{
    CloseStep();
    Node* before = quest_.CurrentNode();
    return Added(before, quest_.AddLocation(std::move(label), std::move(data)));
}

Node* QuestHistory::AddButton(std::string target, std::string data)
{
    CloseStep();
    Node* before = quest_.CurrentNode();
    return Added(before, quest_.AddButton(std::move(target), std::move(data)));
}

void QuestHistory::DeleteCurrent()
{
    CloseStep();
    Node* before = quest_.CurrentNode();
    if (before == nullptr)
        return;
    Open(std::make_unique<DeleteStep>(quest_.TakeOut(before)), before);
}

void QuestHistory::SetNode(Node* node, std::string text, std::string data)
{
    CloseStep();
    if (node == nullptr || (node->Text() == text && node->Data() == data))
        return;
    Node* before = quest_.CurrentNode();
    std::string oldText = node->Text();
    std::string oldData = node->Data();
    quest_.SetNode(node, std::move(text), std::move(data));
    Open(std::make_unique<ChangeStep>(node, std::move(oldText), std::move(oldData)), before);
}

void QuestHistory::SetText(Node* node, std::string text)
{
    if (node != nullptr)
        SetNode(node, std::move(text), node->Data());
}

void QuestHistory::SetNodes(std::vector<Quest::TNodeChange> changes)
{
    CloseStep();
    if (changes.empty())
        return;
    Node* before = quest_.CurrentNode();
    quest_.ExchangeNodes(changes);
    Open(std::make_unique<ManyChangesStep>(std::move(changes)), before);
}

void QuestHistory::Replace(std::unique_ptr<Quest> quest)
{
    CloseStep();
    Node* before = quest_.CurrentNode();
    quest_.Swap(*quest);
    Open(std::make_unique<ReplaceStep>(std::move(quest)), before);
}

void QuestHistory::CloseStep()
{
    if (open_ == nullptr)
        return;
    open_->CurrentAfter = quest_.CurrentNode();
    const bool replaces = open_->ReplacesQuest();
    Push(std::move(open_));
    if (replaces)
        KeepFewReplacedQuests();
    emit StepRecorded();
    NoteUnsaved();
}

void QuestHistory::Push(std::unique_ptr<QuestStep> step)
{
    // What could have been redone is gone, and with it a saved state among those steps.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    if (saved_ > static_cast<std::ptrdiff_t>(done_))
        saved_ = -1;
    steps_.push_back(std::move(step));
    ++done_;
}

void QuestHistory::MarkSaved()
{
    CloseStep();
    saved_ = static_cast<std::ptrdiff_t>(done_);
    NoteUnsaved();
}

bool QuestHistory::Unsaved() const
{
    return open_ != nullptr || saved_ != static_cast<std::ptrdiff_t>(done_);
}

void QuestHistory::NoteUnsaved()
{
    const bool unsaved = Unsaved();
    if (unsaved == unsaved_)
        return;
    unsaved_ = unsaved;
    emit UnsavedChanged(unsaved);
}

void QuestHistory::KeepFewReplacedQuests()
{
    // After a push nothing is left to redo, so every step is an undo step.
    const auto replacing = std::count_if(steps_.begin(), steps_.end(),
                                         [](const std::unique_ptr<QuestStep>& step) { return step->ReplacesQuest(); });
    if (replacing <= kReplacedQuestsKept)
        return;
    const auto oldest = std::find_if(steps_.begin(), steps_.end(),
                                     [](const std::unique_ptr<QuestStep>& step) { return step->ReplacesQuest(); });
    // The saved step keeps its place among the steps left; one that was dropped can no longer be
    // reached, and then no step is the saved one.
    const std::ptrdiff_t dropped = oldest - steps_.begin() + 1;
    steps_.erase(steps_.begin(), steps_.begin() + dropped);
    done_ -= static_cast<std::size_t>(dropped);
    saved_ = saved_ < dropped ? -1 : saved_ - dropped;
}

void QuestHistory::Undo()
{
    CloseStep();
    if (done_ > 0) {
        QuestStep& step = *steps_[--done_];
        step.Undo(quest_);
        quest_.SetCurrent(step.CurrentBefore);
        emit Restored(step.CurrentBefore, nullptr);
    }
    NoteUnsaved();
}

void QuestHistory::Redo()
{
    CloseStep();
    if (done_ < steps_.size()) {
        QuestStep& step = *steps_[done_++];
        step.Redo(quest_);
        quest_.SetCurrent(step.CurrentAfter);
        // A New or a Load selected nothing when it was done, and selects nothing when it is redone.
        emit Restored(step.ReplacesQuest() ? nullptr : step.CurrentAfter, step.PutBackByRedo());
    }
    NoteUnsaved();
}

bool QuestHistory::CanUndo() const
{
    return open_ != nullptr || done_ > 0;
}

bool QuestHistory::CanRedo() const
{
    return open_ == nullptr && done_ < steps_.size();
}

int QuestHistory::StepCount() const
{
    return static_cast<int>(steps_.size()) + (open_ != nullptr ? 1 : 0);
}

} // namespace talewright
