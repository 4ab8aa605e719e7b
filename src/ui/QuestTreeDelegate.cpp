#include "ui/QuestTreeDelegate.h"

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
    // The classic style draws no hover, so the node under the mouse is drawn as a hot link.
    if (option->state.testFlag(QStyle::State_MouseOver) && !option->state.testFlag(QStyle::State_Selected)) {
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Link));
    }
}

} // namespace talewright
