// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;

namespace talewright {

class Navigator;
class Node;
class QuestDocument;
class QuestTreeView;

// Everything that leads here (Shift+F12 on a location): a list, not modal, of every button and
// location that leads to the location's label, each saying which node and how. Enter or a
// double-click on an entry goes there as a click would. The list follows the quest's changes.
//
//   ReferencesSummary  which location, and how many lead to it (or that nothing does)
//   ReferencesList     one entry per node and way it leads here
class ReferencesWindow : public QWidget {
    Q_OBJECT

public:
    // The tree keeps the location shown while it lives.
    ReferencesWindow(QuestDocument& document, QuestTreeView& tree, Navigator* navigator);

    QLabel* ReferencesSummary;
    QListWidget* ReferencesList;

    // Shows what leads to the location.
    void ShowFor(const Node* location);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Refresh();
    void Activate(int row);

    QuestDocument& document_;
    QuestTreeView& tree_;
    Navigator* navigator_;
    QPersistentModelIndex location_;
    // The node of each entry; valid while the list is not stale.
    std::vector<const Node*> nodes_;
    bool stale_ = false;
    QBasicTimer refresh_;
};

} // namespace talewright
