/*
 * A tree view drawn in the classic Windows style that reacts only to the left mouse button and
 * reports clicks through its own signals. Presses, releases and double-clicks of any other button
 * are accepted and dropped before QTreeView sees them, and so is a move while another button is
 * held. A double-click sets a flag so that the release ending it emits no Clicked: press, release,
 * double-click and release give one Clicked and then one DoubleClicked.
 */
#include "ui/QuestTreeView.h"

#include <QMouseEvent>
#include <QPalette>
#include <QStyleFactory>

namespace talewright {

QuestTreeView::QuestTreeView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setIndentation(19);
    // A double-click expands nothing by itself; it is only reported by DoubleClicked.
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setDragEnabled(false);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // In-place editing starts only from the edit key or a click on an already selected node.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Mouse tracking and hover give the items the mouse-over state that the delegate draws.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The classic style draws the connecting lines and the plus/minus boxes.
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        // The view owns the style object, so it is deleted with the view.
        classic->setParent(this);
        setStyle(classic);
    }
    // The selection stays plainly visible when the tree loses the focus.
    QPalette colours = palette();
    // The inactive highlight colours are copied from the active ones.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
}

void QuestTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Accepting also keeps the event from reaching the parent widget.
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void QuestTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    // This release ends a double-click, which DoubleClicked has already reported.
    if (inDoubleClick_) {
        inDoubleClick_ = false;
        return;
    }
    emit Clicked();
}

void QuestTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    inDoubleClick_ = true;
    emit DoubleClicked();
}

void QuestTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // No dragging: a move with the right button held selects nothing either.
    if ((event->buttons() & ~Qt::LeftButton) != Qt::NoButton) {
        // Any other held button, even together with the left one, stops the move here.
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

} // namespace talewright
