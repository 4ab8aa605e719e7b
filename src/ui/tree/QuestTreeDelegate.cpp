#include "ui/tree/QuestTreeDelegate.h"

#include "ui/tree/QuestTreeModel.h"

#include <QLineEdit>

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
    if (index.data(QuestTreeModel::BrokenTargetRole).toBool()) {
        // A dead end: dark red text, and when selected a dark red highlight that keeps white text
        // as readable as the usual one.
        option->palette.setColor(QPalette::Text, BrokenTargetColour());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(group, QPalette::Highlight, BrokenTargetColour());
            option->palette.setColor(group, QPalette::HighlightedText, Qt::white);
        }
    }
}

QColor QuestTreeDelegate::BrokenTargetColour()
{
    return {0xB0, 0x00, 0x20};
}

} // namespace talewright
