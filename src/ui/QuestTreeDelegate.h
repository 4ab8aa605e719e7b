#pragma once

#include <QStyledItemDelegate>

namespace talewright {

// Draws the tree's nodes: the node under the mouse is highlighted as a link is, and the in-place
// editor holds a text of any length.
class QuestTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QuestTreeDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace talewright
