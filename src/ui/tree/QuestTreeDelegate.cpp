// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tree/QuestTreeDelegate.h"

#include "ui/tree/QuestTreeModel.h"

#include <QLineEdit>
#include <QTreeView>

#include <limits>

namespace talewright {

QuestTreeDelegate::QuestTreeDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* QuestTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A label loaded from a file may be longer than a line edit's default limit of 32,767.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(std::numeric_limits<int>::max());
    return editor;
}

void QuestTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    const bool hovered = option->state.testFlag(QStyle::State_MouseOver) && !selected;
    // The classic style draws no hover, so the node under the mouse is drawn as a hot link.
    if (hovered) {
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Link));
    }
    // A broken button under a collapsed location would be hidden: the location shows it instead.
    const auto* tree = qobject_cast<const QTreeView*>(option->widget);
    const bool hiddenButtonsBroken =
        tree != nullptr && !tree->isExpanded(index) && index.data(QuestTreeModel::BrokenButtonsRole).toInt() > 0;
    // The node the commands act on stands out whether it is selected or not.
    if (index.data(QuestTreeModel::CurrentRole).toBool()) {
        option->font.setBold(true);
        option->text = QStringLiteral("\u25B8 ") + option->text;
    }
    if (index.data(QuestTreeModel::BrokenTargetRole).toBool() || hiddenButtonsBroken)
        Mark(option, BrokenTargetColour());
    else if (index.data(QuestTreeModel::UnreachableRole).toBool())
        Mark(option, UnreachableColour());
}

void QuestTreeDelegate::Mark(QStyleOptionViewItem* option, const QColor& colour)
{
    // Coloured text, and when selected a highlight of that colour that keeps white text as readable as
    // the usual one.
    option->palette.setColor(QPalette::Text, colour);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(group, QPalette::Highlight, colour);
        option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
}

QColor QuestTreeDelegate::BrokenTargetColour()
{
    return {0xB0, 0x00, 0x20};
}

QColor QuestTreeDelegate::UnreachableColour()
{
    // Dark amber: a warning, unlike the red of a dead end.
    return {0x8A, 0x5A, 0x00};
}

} // namespace talewright
