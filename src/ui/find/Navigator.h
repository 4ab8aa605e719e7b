// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPersistentModelIndex>

#include <vector>

namespace talewright {

class Node;
class QuestDocument;
class QuestTreeModel;
class QuestTreeView;

// Goes to nodes as a click on them would, and remembers where it came from, as a browser does:
// F12 follows the current node's target, Alt+Left goes back and Alt+Right forward again. A place
// whose node was deleted is skipped.
class Navigator : public QObject {
    Q_OBJECT

public:
    // The tree tells which node is chosen when none is current, and keeps the places while they live.
    Navigator(QuestDocument& document, QuestTreeView& tree);

    // Selects the node (its location expanded), scrolls to it, makes it current and previews it; the
    // node left becomes the place to go back to.
    void GoTo(const Node* node);
    // Shows the node as a click would, and nothing more.
    void Show(const Node* node);
    // The node the commands act on: the current one, else the one selected.
    Node* ActiveNode() const;

    // F12: to the location the active button's target names, or the first goto, proc or btn of the
    // active location's code, or where its buttons lead when its code leads nowhere (a menu to choose
    // when there are several); a message when there is nowhere to go.
    void Follow();
    void Back();
    void Forward();

private:
    void FollowTarget(std::string_view target);
    QPersistentModelIndex Here() const;
    // Takes the latest place still in the tree off the list; an invalid index when none is left.
    static QPersistentModelIndex TakeLive(std::vector<QPersistentModelIndex>& places);

    QuestTreeModel& Model() const;

    QuestDocument& document_;
    QuestTreeView& tree_;
    std::vector<QPersistentModelIndex> back_;
    std::vector<QPersistentModelIndex> forward_;
};

} // namespace talewright
