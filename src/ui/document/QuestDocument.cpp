// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/document/QuestDocument.h"

#include "urq/LabelReferences.h"
#include "ui/CodePage.h"
#include "ui/document/QuestHistory.h"

#include <algorithm>

namespace talewright {

// history_ is declared after quest_, so the quest it is handed is already constructed.
QuestDocument::QuestDocument(QObject* parent) : QObject(parent), history_(new QuestHistory(quest_, this))
{
    // The quest reports its changes to this document, which passes each one on to its own
    // observers and then sends Changed.
    quest_.SetObserver(this);
    connect(history_, &QuestHistory::StepRecorded, this, &QuestDocument::StepEnded);
    // An undo or a redo may move the current node, so CurrentChanged goes before Restored, and
    // StepEnded goes last because the quest is whole again.
    connect(history_, &QuestHistory::Restored, this, [this](Node* shown, const Node* putBack) {
        NoteCurrent();
        emit Restored(shown, putBack);
        emit StepEnded();
    });
    connect(history_, &QuestHistory::UnsavedChanged, this, &QuestDocument::UnsavedChanged);
}

QuestDocument::~QuestDocument()
{
    // The history holds parts of the quest, so it goes first; whoever reads the quest hears of it then.
    delete history_;
    // The quest stops reporting to this document before quest_ itself is destroyed after this
    // body.
    quest_.SetObserver(nullptr);
}

void QuestDocument::SetCurrent(Node* node)
{
    quest_.SetCurrent(node);
    NoteCurrent();
}

void QuestDocument::EndStep()
{
    // Closing the step records the current node the command left; NoteCurrent then tells whether
    // that node differs from the last one told.
    history_->CloseStep();
    NoteCurrent();
}

void QuestDocument::Show(Node* node)
{
    SetCurrent(node);
    emit ShowRequested(node);
}

void QuestDocument::ShowChosen()
{
    emit ChosenShowRequested();
}

bool QuestDocument::LabelTaken(std::string_view label) const
{
    // This is an exact comparison only; LabelTakenForRename also counts labels that LabelsMatch
    // treats as the same.
    return quest_.LocationExists(label) || quest_.CodeLabels().HasExactly(label);
}

bool QuestDocument::LabelTakenForRename(std::string_view label, const Node* renamed) const
{
    // Only top-level nodes are compared, and renamed is skipped, so keeping its own label is not
    // refused.
    for (std::size_t row = 0; row < quest_.TopLevelCount(); ++row) {
        const Node* other = quest_.TopLevel(row);
        if (other != renamed && (other->Text() == label || LabelsMatch(other->Text(), label)))
            return true;
    }
    // The renamed location's own code too: its label would come first and take what leads to the line.
    return quest_.CodeLabels().Has(label);
}

QString QuestDocument::LabelTakenTitle()
{
    return QStringLiteral("Неверное имя метки");
}

QString QuestDocument::LabelTakenText(std::string_view label)
{
    return QStringLiteral("Локация с меткой \"%1\" уже существует!").arg(FromQuestText(label));
}

void QuestDocument::AddObserver(QuestObserver* observer)
{
    observers_.push_back(observer);
}

void QuestDocument::RemoveObserver(QuestObserver* observer)
{
    // Erase-remove drops every copy of the observer; one that was never added leaves the list as
    // it was.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void QuestDocument::NoteCurrent()
{
    const Node* current = CurrentNode();
    // Only a change since the last notice counts: moving from A to B and back to A before this
    // runs sends nothing.
    if (current == told_)
        return;
    told_ = current;
    emit CurrentChanged();
}

void QuestDocument::Told()
{
    // Inside a batch the notices are held back; AfterManyChanges clears the flag before calling
    // this, so the batch ends with a single Changed.
    if (manyChanges_)
        return;
    NoteCurrent();
    emit Changed();
}

void QuestDocument::BeforeInsert(const Node* parent, std::size_t row)
{
    // Before-notices only reach the observers; Changed waits for the matching after-notice.
    for (QuestObserver* observer : observers_)
        observer->BeforeInsert(parent, row);
}

void QuestDocument::AfterInsert()
{
    for (QuestObserver* observer : observers_)
        observer->AfterInsert();
    Told();
}

void QuestDocument::BeforeRemove(const Node* parent, std::size_t row)
{
    for (QuestObserver* observer : observers_)
        observer->BeforeRemove(parent, row);
}

void QuestDocument::AfterRemove()
{
    for (QuestObserver* observer : observers_)
        observer->AfterRemove();
    Told();
}

void QuestDocument::BeforeReset()
{
    for (QuestObserver* observer : observers_)
        observer->BeforeReset();
}

void QuestDocument::AfterReset()
{
    for (QuestObserver* observer : observers_)
        observer->AfterReset();
    Told();
}

void QuestDocument::BeforeNodeChange(const Node* node)
{
    for (QuestObserver* observer : observers_)
        observer->BeforeNodeChange(node);
}

void QuestDocument::NodeChanged(const Node* node)
{
    for (QuestObserver* observer : observers_)
        observer->NodeChanged(node);
    Told();
}

void QuestDocument::BeforeManyChanges()
{
    for (QuestObserver* observer : observers_)
        observer->BeforeManyChanges();
    // The flag is set after the observers hear of the batch, and AfterManyChanges clears it before
    // they hear that it ended.
    manyChanges_ = true;
}

void QuestDocument::AfterManyChanges()
{
    manyChanges_ = false;
    for (QuestObserver* observer : observers_)
        observer->AfterManyChanges();
    Told();
}

} // namespace talewright
