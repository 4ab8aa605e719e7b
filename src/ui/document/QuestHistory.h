// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Quest.h"

#include <QObject>

#include <cstddef>

#include <memory>
#include <string>
#include <vector>

namespace talewright {

// One change of the quest as the history keeps it: only what it needs to go back and forth,
// never a copy of the quest.
class QuestStep {
public:
    virtual ~QuestStep() = default;
    virtual void Undo(Quest& quest) = 0;
    virtual void Redo(Quest& quest) = 0;
    // New and Load: the step holds a whole quest.
    virtual bool ReplacesQuest() const { return false; }
    // The node that a redo puts back into the tree, so that the window brings it into view.
    virtual const Node* PutBackByRedo() const { return nullptr; }

    // The current node before and after the command that made the step.
    Node* CurrentBefore = nullptr;
    Node* CurrentAfter = nullptr;
};

// The quest's changes, undone and redone. Each change method makes its change at
// once; the step stays open until CloseStep, so that it ends with the current node the whole
// command left (after its preview). A method that changes nothing opens no step.
class QuestHistory : public QObject {
    Q_OBJECT

public:
    // At most this many replaced whole quests are kept besides the current one.
    static constexpr int kReplacedQuestsKept = 2;

    QuestHistory(Quest& quest, QObject* parent);
    ~QuestHistory() override;

    Node* AddLocation(std::string label, std::string data);
    Node* AddButton(std::string target, std::string data);
    void DeleteCurrent();
    void SetNode(Node* node, std::string text, std::string data);
    void SetText(Node* node, std::string text);
    // Many nodes changed as one step (a rename everywhere): each to the text and data given.
    void SetNodes(std::vector<Quest::TNodeChange> changes);
    // New (an empty quest) and Load (the quest read); the quest replaced is kept by the step.
    void Replace(std::unique_ptr<Quest> quest);
    void CloseStep();
    // The quest is what was just saved or loaded: back at this step, nothing counts as unsaved.
    void MarkSaved();
    // Whether the quest differs from what was last saved or loaded.
    bool Unsaved() const;

    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Steps kept, undone ones included.
    int StepCount() const;

signals:
    // After an undo or a redo: the quest and its current node are as they were then. shown is the
    // node to select and preview, as a click would, and none after a redone New or Load, which select
    // nothing; putBack is a node that a redo put back, to be brought into view, or none.
    void Restored(Node* shown, const Node* putBack);
    // Each time the quest comes to differ, or no longer differs, from what was last saved or loaded.
    void UnsavedChanged(bool unsaved);
    // A change became a step; what could have been redone is gone.
    void StepRecorded();

private:
    void Open(std::unique_ptr<QuestStep> step, Node* currentBefore);
    void Push(std::unique_ptr<QuestStep> step);
    // Opens the step of an added node; nothing when none was added.
    Node* Added(Node* currentBefore, Node* added);
    void KeepFewReplacedQuests();
    void NoteUnsaved();

    Quest& quest_;
    // Steps before done_ are done, the rest undone; saved_ is the count of done steps at which the
    // quest was last saved or loaded, or -1 when that state can no longer be reached.
    std::vector<std::unique_ptr<QuestStep>> steps_;
    std::size_t done_ = 0;
    std::ptrdiff_t saved_ = 0;
    std::unique_ptr<QuestStep> open_;
    bool unsaved_ = false;
};

} // namespace talewright
