#pragma once

#include <QTreeView>

namespace talewright {

// The tree of the main window: only the left mouse button selects and clicks; a right click
// changes nothing. Click and double-click are reported wherever they land in the tree.
class QuestTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit QuestTreeView(QWidget* parent);

signals:
    void Clicked();
    void DoubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The release that ends a double-click is not a click of its own.
    bool inDoubleClick_ = false;
};

} // namespace talewright
