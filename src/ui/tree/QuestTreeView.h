// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

namespace talewright {

// The tree of the main window: only the left mouse button selects and clicks; a right click, the
// menu key and Shift+F10 ask for the menu of a node's commands and change nothing themselves. Click
// and double-click are reported wherever they land in the tree.
//
// Space on the focused node does what a click on it does, Enter what a double-click does; the
// arrows only move the selection.
//
// A modal window opened from a mouse or key event swallows the events that would have followed
// (the release of a double-click whose dialog is open, the release of a click that ended an
// in-place edit with a refusal box), so no state here waits for such an event: a click counts
// when the button goes down, and a double-click is forgotten on the next press.
class QuestTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit QuestTreeView(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;

    // Whether a node is being renamed in place.
    bool Editing() const { return state() == EditingState; }
    // Repaints the rows on screen for which affected is true; nothing else is drawn again.
    void UpdateVisibleRows(const std::function<bool(const QModelIndex&)>& affected);

signals:
    // A click, or Space; a double-click, or Enter (which comes right after its own Clicked).
    void Clicked();
    void DoubleClicked();
    // The menu of the node's commands, at a point on the screen: the node under the mouse, or the
    // focused one for the keys.
    void MenuRequested(const QModelIndex& node, QPoint at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void CancelSlowClickEdit();

    // A second, slow click on the selected node renames it in place once the double-click time has
    // passed without a second click. Kept here rather than in Qt's own trigger, which ignores F2
    // while it waits and lets the first letters typed go to the type-ahead search.
    QBasicTimer slowClickEdit_;
    QPersistentModelIndex slowClickNode_;
    // Set from the press on the selected node until its release.
    QPersistentModelIndex pressedSelectedNode_;
    // The press that closed an in-place editor does not open it again.
    bool editorJustClosed_ = false;
};

} // namespace talewright
