// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/QuestHistory.h"

#include <QUndoCommand>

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

// The stack's command for one step. The step is done before it is pushed, so the push's redo is
// skipped; the step itself can be handed on when the oldest steps are dropped.
class QuestHistory::Entry : public QUndoCommand {
public:
    Entry(QuestHistory& history, std::unique_ptr<QuestStep> step) : history_(history), step_(std::move(step)) {}

    void undo() override
    {
        step_->Undo(history_.quest_);
        history_.quest_.SetCurrent(step_->CurrentBefore);
        emit history_.Restored(step_->CurrentBefore, nullptr);
    }

    void redo() override
    {
        if (done_) {
            done_ = false;
            return;
        }
        step_->Redo(history_.quest_);
        history_.quest_.SetCurrent(step_->CurrentAfter);
        // A New or a Load selected nothing when it was done, and selects nothing when it is redone.
        emit history_.Restored(step_->ReplacesQuest() ? nullptr : step_->CurrentAfter, step_->PutBackByRedo());
    }

    bool ReplacesQuest() const { return step_->ReplacesQuest(); }
    std::unique_ptr<QuestStep> TakeStep() { return std::move(step_); }

private:
    QuestHistory& history_;
    std::unique_ptr<QuestStep> step_;
    bool done_ = true;
};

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
    stack_.push(new Entry(*this, std::move(open_)));
    if (replaces)
        KeepFewReplacedQuests();
    emit StepRecorded();
    NoteUnsaved();
}

void QuestHistory::MarkSaved()
{
    CloseStep();
    stack_.setClean();
    NoteUnsaved();
}

bool QuestHistory::Unsaved() const
{
    return open_ != nullptr || !stack_.isClean();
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
    // After a push nothing is left to redo, so every entry is an undo step.
    int replacing = 0;
    int firstReplacing = -1;
    for (int i = 0; i < stack_.count(); ++i) {
        if (static_cast<const Entry*>(stack_.command(i))->ReplacesQuest()) {
            if (firstReplacing < 0)
                firstReplacing = i;
            ++replacing;
        }
    }
    if (replacing <= kReplacedQuestsKept)
        return;
    // Qt's stack drops no command from its bottom once it is filled, so it is filled again with the
    // steps after the oldest replaced quest.
    std::vector<std::unique_ptr<QuestStep>> kept;
    const int dropped = firstReplacing + 1;
    for (int i = dropped; i < stack_.count(); ++i)
        kept.push_back(const_cast<Entry*>(static_cast<const Entry*>(stack_.command(i)))->TakeStep());
    // The saved step keeps its place among the steps left; one that was dropped can no longer be
    // reached, and then no step is the saved one.
    const int saved = stack_.cleanIndex();
    stack_.clear();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        stack_.push(new Entry(*this, std::move(kept[i])));
        if (saved == dropped + static_cast<int>(i) + 1)
            stack_.setClean();
    }
    if (saved < dropped)
        stack_.resetClean();
}

void QuestHistory::Undo()
{
    CloseStep();
    if (stack_.canUndo())
        stack_.undo();
    NoteUnsaved();
}

void QuestHistory::Redo()
{
    CloseStep();
    if (stack_.canRedo())
        stack_.redo();
    NoteUnsaved();
}

bool QuestHistory::CanUndo() const
{
    return open_ != nullptr || stack_.canUndo();
}

bool QuestHistory::CanRedo() const
{
    return open_ == nullptr && stack_.canRedo();
}

int QuestHistory::StepCount() const
{
    return stack_.count() + (open_ != nullptr ? 1 : 0);
}

} // namespace talewright
