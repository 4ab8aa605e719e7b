// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/Navigator.h"

#include "model/References.h"
#include "ui/CodePage.h"
#include "ui/document/QuestDocument.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"
#include "urq/Labels.h"

#include <QMenu>
#include <QMessageBox>

#include <algorithm>

namespace talewright {

namespace {

// Places older than these are let go.
constexpr std::size_t kPlacesKept = 100;

// Where a location's buttons lead, each label once, in the order of the buttons.
std::vector<std::string_view> ButtonTargets(const Node& location)
{
    // Buttons are visited in row order and each target is added only if no earlier one matches it
    // by LabelsMatch, so the first spelling is kept. Buttons leading to x, y and x give [x, y].
    std::vector<std::string_view> targets;
    for (std::size_t row = 0; row < location.ChildCount(); ++row)
        for (const std::string_view target : TargetsOf(*location.Child(row)))
            if (std::none_of(targets.begin(), targets.end(),
                             [target](std::string_view seen) { return LabelsMatch(seen, target); }))
                targets.push_back(target);
    return targets;
}

// A node with a parent is a button; a node without one is a location, named by its label.
QString NowhereText(const Node& node)
{
    if (node.Parent() != nullptr)
        return QStringLiteral("Кнопка никуда не ведёт: у неё нет цели.");
    return QStringLiteral("Из локации \"%1\" некуда перейти: в её коде нет goto, proc и btn, и кнопок у неё нет.")
        .arg(FromQuestText(node.Text()));
}

} // namespace

// Parented to the tree's window, so it is destroyed with it.
Navigator::Navigator(QuestDocument& document, QuestTreeView& tree)
    : QObject(tree.window()), document_(document), tree_(tree)
{
}

QuestTreeModel& Navigator::Model() const
{
    return *static_cast<QuestTreeModel*>(tree_.model());
}

// An empty quest yields null even while something is selected. Otherwise the document's current
// node wins, and the first selected index is used only when there is no current node.
Node* Navigator::ActiveNode() const
{
    if (document_.Quest().Empty())
        return nullptr;
    if (Node* current = document_.CurrentNode())
        return current;
    const QModelIndexList selected = tree_.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : QuestTreeModel::NodeOf(selected.first());
}

// A persistent index becomes invalid when its node is deleted, which is how the stored places
// notice their node is gone; with no current node the index is invalid.
QPersistentModelIndex Navigator::Here() const
{
    const Node* here = document_.CurrentNode();
    return here != nullptr ? QPersistentModelIndex(Model().IndexOf(here)) : QPersistentModelIndex();
}

void Navigator::Show(const Node* node)
{
    // The document's Show takes a non-const node, hence the cast.
    document_.Show(const_cast<Node*>(node));
}

// The place left is recorded only when there is one and it differs from the target, so going again
// to the shown node adds no duplicate and keeps the forward list. A new place drops the forward
// list, and above kPlacesKept the oldest is dropped.
void Navigator::GoTo(const Node* node)
{
    const QPersistentModelIndex here = Here();
    if (here.isValid() && QuestTreeModel::NodeOf(here) != node) {
        back_.push_back(here);
        if (back_.size() > kPlacesKept)
            back_.erase(back_.begin());
        forward_.clear();
    }
    Show(node);
}

// Invalid places are popped and discarded along the way, so a deleted node's place is skipped once
// and never seen again.
QPersistentModelIndex Navigator::TakeLive(std::vector<QPersistentModelIndex>& places)
{
    while (!places.empty()) {
        QPersistentModelIndex place = places.back();
        places.pop_back();
        if (place.isValid())
            return place;
    }
    return {};
}

// Show rather than GoTo is used so the move itself records nothing in back_ and leaves forward_
// alone; the place left goes on forward_ by hand.
void Navigator::Back()
{
    const QPersistentModelIndex place = TakeLive(back_);
    if (!place.isValid())
        return;
    if (const QPersistentModelIndex here = Here(); here.isValid())
        forward_.push_back(here);
    Show(QuestTreeModel::NodeOf(place));
}

// The mirror of Back: the place left goes on back_.
void Navigator::Forward()
{
    const QPersistentModelIndex place = TakeLive(forward_);
    if (!place.isValid())
        return;
    if (const QPersistentModelIndex here = Here(); here.isValid())
        back_.push_back(here);
    Show(QuestTreeModel::NodeOf(place));
}

// A label with no location gets the model's message instead of a move.
void Navigator::FollowTarget(std::string_view target)
{
    const Node* location = Model().TargetLocation(target);
    if (location == nullptr) {
        QMessageBox::information(tree_.window(), QStringLiteral("Переход"), QuestTreeModel::MissingLabelText(target),
                                 QMessageBox::Ok);
        return;
    }
    GoTo(location);
}

// Returns silently when no node is active; a location whose own code has no targets falls back to
// its buttons' targets.
void Navigator::Follow()
{
    const Node* node = ActiveNode();
    if (node == nullptr)
        return;
    std::vector<std::string_view> targets = TargetsOf(*node);
    // A location whose code leads nowhere leads where its buttons do.
    if (targets.empty() && node->Parent() == nullptr)
        targets = ButtonTargets(*node);
    if (targets.empty()) {
        QMessageBox::information(tree_.window(), QStringLiteral("Переход"), NowhereText(*node), QMessageBox::Ok);
        return;
    }
    // A button goes where its target names; its commands run where it is shown.
    if (node->Parent() != nullptr || targets.size() == 1) {
        FollowTarget(targets.front());
        return;
    }
    QMenu menu(tree_.window());
    menu.setObjectName(QStringLiteral("FollowMenu"));
    menu.setAccessibleName(QStringLiteral("Куда перейти"));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        QAction* action = menu.addAction(FromQuestText(targets[i]));
        action->setData(static_cast<int>(i));
    }
    // The first entry is made active so Enter picks it at once.
    menu.setActiveAction(menu.actions().constFirst());
    const QModelIndex index = Model().IndexOf(node);
    const QRect row = tree_.visualRect(index);
    // The menu opens under the node's row; a row that is not visible gives an invalid rectangle,
    // and the menu then opens at the viewport's corner.
    const QPoint at = tree_.viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint());
    // The menu runs its own loop; the targets are copied out before anything may change.
    std::vector<std::string> copies(targets.begin(), targets.end());
    if (QAction* chosen = menu.exec(at))
        FollowTarget(copies[static_cast<std::size_t>(chosen->data().toInt())]);
}

} // namespace talewright
