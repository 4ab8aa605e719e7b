// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace talewright {

// Draws the tree's nodes: the node under the mouse is highlighted as a link is, a node that leads
// to a label no location has (or a collapsed location with such buttons) is drawn in dark red, a
// location no target can reach in a warning colour, and the in-place editor holds a text of any length.
class QuestTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QuestTreeDelegate(QObject* parent);

    static QColor BrokenTargetColour();
    static QColor UnreachableColour();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    static void Mark(QStyleOptionViewItem* option, const QColor& colour);
};

} // namespace talewright
