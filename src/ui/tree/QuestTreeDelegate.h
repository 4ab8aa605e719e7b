#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace talewright {

// Draws the tree's nodes: the node under the mouse is highlighted as a link is, a node that leads
// to a label no location has is drawn in a warning colour, and the in-place editor holds a text of
// any length.
class QuestTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QuestTreeDelegate(QObject* parent);

    static QColor BrokenTargetColour();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace talewright
