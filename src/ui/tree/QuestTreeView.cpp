// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tree/QuestTreeView.h"

#include "ui/tree/QuestTreeDelegate.h"
#include "ui/tree/QuestTreeModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>

namespace talewright {

namespace {

// Only the left button selects and clicks; any other is taken and does nothing.
bool OtherThanLeftButton(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        return false;
    event->accept();
    return true;
}

} // namespace

QuestTreeView::QuestTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setIndentation(19);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setItemDelegate(new QuestTreeDelegate(this));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    // The classic style draws the connecting lines and the plus/minus boxes.
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        classic->setParent(this);
        setStyle(classic);
    }
    // The selection stays plainly visible when the tree loses the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

void QuestTreeView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    if (auto* quest = qobject_cast<QuestTreeModel*>(model))
        quest->SetExpandedQuery([this](const QModelIndex& index) { return isExpanded(index); });
}

void QuestTreeView::UpdateVisibleRows(const std::function<bool(const QModelIndex&)>& affected)
{
    const int bottom = viewport()->height();
    for (QModelIndex row = indexAt(QPoint(1, 1)); row.isValid(); row = indexBelow(row)) {
        if (visualRect(row).top() >= bottom)
            break;
        if (affected(row))
            update(row);
    }
}

void QuestTreeView::CancelSlowClickEdit()
{
    slowClickEdit_.stop();
    slowClickNode_ = QPersistentModelIndex();
    pressedSelectedNode_ = QPersistentModelIndex();
}

void QuestTreeView::mousePressEvent(QMouseEvent* event)
{
    if (OtherThanLeftButton(event))
        return;
    CancelSlowClickEdit();
    const QModelIndex pressed = indexAt(event->position().toPoint());
    const bool onSelectedNode =
        pressed.isValid() && selectionModel() != nullptr && selectionModel()->isSelected(pressed) && !editorJustClosed_;
    QTreeView::mousePressEvent(event);
    if (onSelectedNode)
        pressedSelectedNode_ = pressed;
    emit Clicked();
}

void QuestTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (OtherThanLeftButton(event))
        return;
    QTreeView::mouseReleaseEvent(event);
    if (pressedSelectedNode_.isValid() && indexAt(event->position().toPoint()) == pressedSelectedNode_ &&
        state() != EditingState) {
        slowClickNode_ = pressedSelectedNode_;
        slowClickEdit_.start(QApplication::doubleClickInterval(), this);
    }
    pressedSelectedNode_ = QPersistentModelIndex();
}

void QuestTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (OtherThanLeftButton(event))
        return;
    CancelSlowClickEdit();
    QTreeView::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

void QuestTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // No dragging: a move with the right button held selects nothing either.
    if ((event->buttons() & ~Qt::LeftButton) != Qt::NoButton) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void QuestTreeView::keyPressEvent(QKeyEvent* event)
{
    // F2 opens the editor at once, and an editor never opens late under the letters being typed.
    CancelSlowClickEdit();
    // Space and Enter choose the focused node as a click and a double-click do. Not while a node is
    // renamed: the Enter that ends the rename comes on here from the editor.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool space = event->key() == Qt::Key_Space;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The menu keys are answered here, where the focused node is known, on every platform.
    const bool menu = (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                      (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menu && state() != EditingState) {
        event->accept();
        const QModelIndex node = currentIndex();
        scrollTo(node);
        const QRect row = visualRect(node);
        emit MenuRequested(node, viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint()));
        return;
    }
    if ((space || enter) && modifiers == Qt::NoModifier && state() != EditingState && hasFocus()) {
        event->accept();
        const QModelIndex node = currentIndex();
        if (!node.isValid() || selectionModel() == nullptr)
            return;
        selectionModel()->select(node, QItemSelectionModel::ClearAndSelect);
        emit Clicked();
        if (enter)
            emit DoubleClicked();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void QuestTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The keys came through keyPressEvent already.
    if (event->reason() != QContextMenuEvent::Mouse)
        return;
    CancelSlowClickEdit();
    emit MenuRequested(indexAt(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void QuestTreeView::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus to an editor of our own keeps nothing pending either.
    CancelSlowClickEdit();
    QTreeView::focusOutEvent(event);
}

void QuestTreeView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != slowClickEdit_.timerId()) {
        QTreeView::timerEvent(event);
        return;
    }
    slowClickEdit_.stop();
    const QModelIndex node = slowClickNode_;
    slowClickNode_ = QPersistentModelIndex();
    if (node.isValid() && selectionModel() != nullptr && selectionModel()->isSelected(node) && state() != EditingState)
        edit(node);
}

void QuestTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The editor closes on the press that takes the focus from it; that press is no slow click.
    editorJustClosed_ = true;
    QTimer::singleShot(0, this, [this] { editorJustClosed_ = false; });
    QTreeView::closeEditor(editor, hint);
}

} // namespace talewright
