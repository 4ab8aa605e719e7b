// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Quest.h"
#include "model/QuestObserver.h"

#include <QObject>
#include <QString>

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace talewright {

class QuestHistory;

// The quest being edited, its history and its current node, shared by every window and tool: they
// act on the quest through it and hear from it, not from one another. Widget-free, so that the
// fuzzers and tests can drive it without a window system.
//
// The current node is the one the commands act on; a window shows it when told to (ShowRequested,
// Restored). Every change of the quest is told to the observers added here, in the order they came,
// and then as Changed.
class QuestDocument : public QObject, private QuestObserver {
    Q_OBJECT

public:
    explicit QuestDocument(QObject* parent = nullptr);
    ~QuestDocument() override;

    talewright::Quest& Quest() { return quest_; }
    const talewright::Quest& Quest() const { return quest_; }
    QuestHistory& History() const { return *history_; }

    // The node the commands act on; none in an empty quest.
    Node* CurrentNode() const { return quest_.Empty() ? nullptr : quest_.CurrentNode(); }

    // Runs a command that may change the quest: whatever it changed becomes one step of the history.
    // A failure is handed to report, and the step still ends (a Load that stopped at a bad level
    // still replaced the quest).
    template <typename Body, typename Report> void Run(Body&& body, Report&& report)
    {
        try {
            std::forward<Body>(body)();
        } catch (...) {
            report(std::current_exception());
        }
        try {
            EndStep();
        } catch (...) {
            report(std::current_exception());
        }
    }

    // Makes node current, as a click does, without showing it.
    void SetCurrent(Node* node);
    // Ends the open step, if any; Run does this for a command.
    void EndStep();

    // Shows the node as a click on it would: it becomes current, and the windows select and preview it.
    void Show(Node* node);
    // The tree's chosen node is shown again as a click would show it, after a command changed its texts.
    void ShowChosen();

    // Whether a location, or a label line of a location's code, already has exactly this label: a new
    // location may not take it.
    bool LabelTaken(std::string_view label) const;
    // Whether a location other than renamed, or a label line of any location's code, has the label as a
    // player tells labels apart: the two would take over what leads to each other.
    bool LabelTakenForRename(std::string_view label, const Node* renamed) const;
    // The refusal of a taken label, as every dialog says it.
    static QString LabelTakenTitle();
    static QString LabelTakenText(std::string_view label);

    // Observers hear of every change before Changed is sent; each removes itself before it goes.
    void AddObserver(QuestObserver* observer);
    void RemoveObserver(QuestObserver* observer);

signals:
    // The quest changed: a node came, went or changed, or the whole quest was replaced. Sent as it
    // happens, possibly in the middle of a command.
    void Changed();
    // A command's change became a step, or an undo or a redo restored one: the quest is whole again.
    void StepEnded();
    // The node should be shown as a click on it shows it; it is current already.
    void ShowRequested(Node* node);
    // The node the tree has chosen should be shown again as a click would.
    void ChosenShowRequested();
    // After an undo or a redo: shown is the node to select and preview (none: nothing selected);
    // putBack a node a redo put back, to be brought into view.
    void Restored(Node* shown, const Node* putBack);
    // The current node is another one now, or none.
    void CurrentChanged();
    // Each time the quest comes to differ, or no longer differs, from what was last saved or loaded.
    void UnsavedChanged(bool unsaved);

private:
    void BeforeInsert(const Node* parent, std::size_t row) override;
    void AfterInsert() override;
    void BeforeRemove(const Node* parent, std::size_t row) override;
    void AfterRemove() override;
    void BeforeReset() override;
    void AfterReset() override;
    void BeforeNodeChange(const Node* node) override;
    void NodeChanged(const Node* node) override;
    void BeforeManyChanges() override;
    void AfterManyChanges() override;
    void Told();
    // Tells CurrentChanged when the current node is no longer the one last told.
    void NoteCurrent();

    talewright::Quest quest_;
    QuestHistory* history_;
    std::vector<QuestObserver*> observers_;
    bool manyChanges_ = false;
    const Node* told_ = nullptr;
};

} // namespace talewright
