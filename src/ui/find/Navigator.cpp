// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/Navigator.h"

#include "model/References.h"
#include "ui/CodePage.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QMenu>
#include <QMessageBox>

namespace talewright {

namespace {

// Places older than these are let go.
constexpr std::size_t kPlacesKept = 100;

} // namespace

Navigator::Navigator(TForm1* form) : QObject(form), form_(form) {}

Node* Navigator::ActiveNode() const
{
    if (form_->Quest().Empty())
        return nullptr;
    if (Node* current = form_->Quest().CurrentNode())
        return current;
    const QModelIndexList selected = form_->TV->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : QuestTreeModel::NodeOf(selected.first());
}

QPersistentModelIndex Navigator::Here() const
{
    const Node* here = form_->Quest().Empty() ? nullptr : form_->Quest().CurrentNode();
    return here != nullptr ? QPersistentModelIndex(form_->TreeModel()->IndexOf(here)) : QPersistentModelIndex();
}

void Navigator::Show(const Node* node)
{
    QuestTreeView* tree = form_->TV;
    if (node->Parent() != nullptr)
        tree->expand(form_->TreeModel()->IndexOf(node->Parent()));
    const QModelIndex index = form_->TreeModel()->IndexOf(node);
    tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tree->scrollTo(index);
    form_->UpdatePreview();
}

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

void Navigator::Back()
{
    const QPersistentModelIndex place = TakeLive(back_);
    if (!place.isValid())
        return;
    if (const QPersistentModelIndex here = Here(); here.isValid())
        forward_.push_back(here);
    Show(QuestTreeModel::NodeOf(place));
}

void Navigator::Forward()
{
    const QPersistentModelIndex place = TakeLive(forward_);
    if (!place.isValid())
        return;
    if (const QPersistentModelIndex here = Here(); here.isValid())
        back_.push_back(here);
    Show(QuestTreeModel::NodeOf(place));
}

void Navigator::FollowTarget(std::string_view target)
{
    const Node* location = form_->TreeModel()->TargetLocation(target);
    if (location == nullptr) {
        QMessageBox::information(form_, QStringLiteral("Переход"), QuestTreeModel::MissingLabelText(target),
                                 QMessageBox::Ok);
        return;
    }
    GoTo(location);
}

void Navigator::Follow()
{
    const Node* node = ActiveNode();
    if (node == nullptr)
        return;
    const std::vector<std::string_view> targets = TargetsOf(*node);
    if (targets.empty())
        return;
    // A button goes where its target names; its commands run where it is shown.
    if (node->Parent() != nullptr || targets.size() == 1) {
        FollowTarget(targets.front());
        return;
    }
    QMenu menu(form_);
    menu.setObjectName(QStringLiteral("FollowMenu"));
    menu.setAccessibleName(QStringLiteral("Куда перейти"));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        QAction* action = menu.addAction(FromQuestText(targets[i]));
        action->setData(static_cast<int>(i));
    }
    menu.setActiveAction(menu.actions().constFirst());
    const QModelIndex index = form_->TreeModel()->IndexOf(node);
    const QRect row = form_->TV->visualRect(index);
    const QPoint at = form_->TV->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint());
    // The menu runs its own loop; the targets are copied out before anything may change.
    std::vector<std::string> copies(targets.begin(), targets.end());
    if (QAction* chosen = menu.exec(at))
        FollowTarget(copies[static_cast<std::size_t>(chosen->data().toInt())]);
}

} // namespace talewright
