// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/ArrowIndex.h"
#include "map/MapGraph.h"
#include "map/MapLayout.h"

#include <QAccessible>
#include <QBasicTimer>
#include <QFutureWatcher>
#include <QGraphicsView>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAccessibleInterface;
class QGraphicsScene;
class QLabel;
class QProcess;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace talewright {

class MapBoxItem;
class MapArrowItem;
class CommandRegistry;
class Node;
class QuestDocument;
class QuestTreeModel;
class QuestTreeView;

// The map's canvas: zoom with Ctrl+wheel, Ctrl+plus and Ctrl+minus, fit with Ctrl+0, pan by dragging
// or with Ctrl and the arrow keys; the arrow keys alone go from box to box.
class MapView : public QGraphicsView {
    Q_OBJECT

public:
    explicit MapView(QWidget* parent);
    void Zoom(double factor);
    void Fit();

signals:
    void KeyPressed(QKeyEvent* event);
    // A click on a box that did not drag, or a double-click (open).
    void BoxClicked(std::size_t box, bool open);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPoint pressedAt_;
};

// "Карта" (Ctrl+M) opens the map: a command of the main window and of the tree's menu.
void InstallMapWindow(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree);

// The quest as a map ("Карта", Ctrl+M), not modal, beside the main window: the locations as boxes
// and every way a player goes between them as arrows, around the current location or for the whole
// quest. A click on a box does what a click on its node in the tree does, a double-click or Enter
// opens its dialog; the map follows every change of the quest.
//
//   MapView       the canvas
//   MapDepth      "Глубина": how many steps each way from the current location; + and − change it
//   MapWhole      "Вся карта": every location instead
//   MapSave       "Сохранить…": the map as SVG or PNG
//   MapProgress   shown while a large map is laid out
//   MapCancel     "Отмена": gives that layout up
//   MapStatus     how many boxes and arrows, or why there are none
class MapWindow : public QWidget {
    Q_OBJECT

public:
    MapWindow(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree);
    ~MapWindow() override;

    static constexpr int kMinDepth = 1;
    static constexpr int kMaxDepth = 5;
    // A map of more boxes than this is laid out off the window's thread.
    static constexpr std::size_t kLaidOutAside = 150;

    MapView* View;
    QLabel* MapDepth;
    QToolButton* MapWhole;
    QPushButton* MapSave;
    QProgressBar* MapProgress;
    QPushButton* MapCancel;
    QLabel* MapStatus;

    // Opens the map, or brings it to the front, around the current node's location.
    void Open();
    void SetDepth(int depth);
    int Depth() const { return depth_; }
    void SetWhole(bool whole);
    // Writes what the map shows; the file's suffix chooses SVG or PNG. False when it cannot be written.
    bool SaveTo(const QString& path);

    // What the map shows, once laid out: its graph and the items drawn for it, by the graph's order.
    const TMapGraph& Graph() const { return graph_; }
    const std::vector<MapBoxItem*>& Boxes() const { return boxItems_; }
    const std::vector<MapArrowItem*>& Arrows() const { return arrowItems_; }
    // The box the keyboard is on; SIZE_MAX for none.
    std::size_t FocusedBox() const { return focused_; }
    // Whether a layout is under way off the window's thread.
    bool LayingOut() const;
    // The program that lays a large map out in a process of its own, which "Отмена" ends at once; by default
    // the one installed beside the editor. Without one, the layout runs on a thread and, given up, runs on
    // to its end unseen.
    void SetLayoutProgram(const QString& program, const QStringList& arguments = {});
    // The process laying the map out, while there is one.
    const QProcess* LayoutProcess() const { return layoutProcess_; }
    // Makes the map again now rather than at the next turn of the event loop.
    void RefreshNow();

    // The accessible names of boxes and arrows.
    QString BoxName(std::size_t box) const;
    QString ArrowName(std::size_t arrow) const;
    // The view's child for assistive technology: boxes first, then arrows; nullptr past the last.
    QAccessibleInterface* AccessibleItem(int child);

    // What a click on the box does (open: a double-click); the map then turns around it.
    void Activated(std::size_t box, bool open);
    // Puts the keyboard on the box, and tells assistive technology.
    void FocusBox(std::size_t box, bool ensureVisible);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Schedule();
    // Makes the map; mayWait: after the index of arrows while it is being made, if it is not whole yet.
    void Refresh(bool mayWait = true);
    // Makes the index of arrows for a quarter of a frame, and again at the next turn of the loop until it
    // is whole and exact; true when every location has its summary.
    bool MakeIndexSlice();
    void Draw(TMapGraph graph, TMapLayout layout);
    void StepFrom(int key);
    std::vector<TMapRect> Sizes(const TMapGraph& graph) const;
    // Room between layers for the widest title of a button's arrow.
    double LayerGap(const TMapGraph& graph) const;
    void Cancel();
    void LayOutInProcess(TMapGraph graph, std::vector<TMapRect> sizes, double layerGap);
    void LayOutOnThread(TMapGraph graph, std::vector<TMapRect> sizes, double layerGap);
    // Ends the layout process at once; it is reaped, and its object goes, when the system says it ended.
    void StopLayoutProcess();
    void KeyOnView(QKeyEvent* event);
    // Deletes the children that assistive technology was given for the map drawn before.
    void ForgetAccessibleItems();
    void SaveAs();
    void UpdateDepthText();
    void UpdateHighlights();
    void GameMoved();
    // Whether the new graph has the same boxes and arrows as the one shown, so nothing needs to move.
    bool SameShape(const TMapGraph& graph) const;
    const Node* Centre() const;

    QuestDocument& document_;
    // Gone before the window: the main window deletes it before its children.
    bool documentGone_ = false;
    CommandRegistry& commands_;
    QuestTreeView& tree_;
    QuestTreeModel& model_;
    QGraphicsScene* scene_;
    int depth_ = 2;
    bool whole_ = false;
    // What leads to each location, kept in step with the quest once the map has asked.
    ArrowIndex arrows_;
    QBasicTimer indexing_;
    TMapGraph graph_;
    TMapLayout layout_;
    std::vector<MapBoxItem*> boxItems_;
    std::vector<MapArrowItem*> arrowItems_;
    // The registered ids of the view's accessible children, made when first asked for; 0 for none yet.
    std::vector<QAccessible::Id> accessibleItems_;
    std::size_t focused_ = SIZE_MAX;
    // The quest's row of the location where the game waited after each step of the player; none for
    // a step that ended outside a location.
    std::vector<std::optional<std::size_t>> playedPath_;
    // The quest changed since the map was made: its boxes' nodes may be gone.
    bool stale_ = true;
    QBasicTimer refresh_;
    struct TPending {
        TMapGraph Graph;
        TMapLayout Layout;
    };
    QFutureWatcher<TPending>* pending_;
    QString layoutProgram_;
    QStringList layoutArguments_;
    QProcess* layoutProcess_ = nullptr;
    // The map whose layout the process makes, and its boxes' sizes.
    TPending waiting_;
    std::vector<TMapRect> waitingSizes_;
    double waitingGap_ = kLayerGap;
    // Bumped by every new request: a layout that finishes for an older one is dropped.
    std::uint64_t request_ = 0;
    std::uint64_t pendingRequest_ = 0;
};

} // namespace talewright
