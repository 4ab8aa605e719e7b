// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/MapWindow.h"

#include "map/MapLayoutText.h"
#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/map/MapAccessible.h"
#include "ui/map/MapItems.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/document/QuestDocument.h"
#include "ui/play/PlayWindow.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSvgGenerator>
#include <QTimerEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace talewright {

// The graphics view of the map; it reports key presses, clicks and double clicks on boxes to the
// window that owns it.
MapView::MapView(QWidget* parent) : QGraphicsView(parent)
{
    // Before anything asks for the view's accessible interface, which is then kept.
    InstallMapAccessibility();
    setObjectName(QStringLiteral("MapView"));
    setAccessibleName(QStringLiteral("Карта"));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::Antialiasing);
    // Zooming keeps the scene point under the cursor in place.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setFocusPolicy(Qt::StrongFocus);
}

void MapView::Zoom(double factor)
{
    const double scale = transform().m11() * factor;
    // m11 is the current horizontal scale. A step that would leave 0.05 to 8 is refused whole, not
    // clamped: at 6.5, a factor of 1.25 gives 8.125 and nothing happens.
    if (scale < 0.05 || scale > 8)
        return;
    this->scale(factor, factor);
}

void MapView::Fit()
{
    if (scene() != nullptr)
        fitInView(scene()->itemsBoundingRect(), Qt::KeepAspectRatio);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One wheel notch of 120 zooms by 1.0015^120, about 1.2; a notch back zooms by about 0.84.
        Zoom(std::pow(1.0015, event->angleDelta().y()));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    // The window sees the key first. KeyOnView accepts what it handles, and anything it ignores
    // reaches the view's own scrolling.
    emit KeyPressed(event);
    if (!event->isAccepted())
        QGraphicsView::keyPressEvent(event);
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    pressedAt_ = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class runs first so a hand drag ends. The release counts as a click only when it
    // lies within the drag distance of the press, so a drag that scrolled the map does not select
    // a box.
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton ||
        (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance())
        return;
    if (const auto* box = dynamic_cast<MapBoxItem*>(itemAt(event->position().toPoint())))
        emit BoxClicked(box->Index(), false);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on a box opens it; elsewhere the view's default applies.
    if (const auto* box = dynamic_cast<MapBoxItem*>(itemAt(event->position().toPoint()))) {
        emit BoxClicked(box->Index(), true);
        event->accept();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void InstallMapWindow(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree)
{
    // One window is made per editor and parented to it; Ctrl+M opens it for any node.
    auto* window = new MapWindow(document, commands, tree);
    commands.Add(QStringLiteral("Map"), QStringLiteral("Карта"), {QKeySequence(Qt::CTRL | Qt::Key_M)},
                 [window] { window->Open(); }, CommandRegistry::AnyNode);
    // An edit undone from the map shows there at once.
    commands.AlsoIn(QStringLiteral("Undo"), *window);
    commands.AlsoIn(QStringLiteral("Redo"), *window);
}

// Member order matters: model_ is the tree's model cast to its known type, and arrows_ is built on
// the quest before it is registered as the document's observer.
MapWindow::MapWindow(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree)
    : QWidget(tree.window(), Qt::Window), document_(document), commands_(commands), tree_(tree),
      model_(*static_cast<QuestTreeModel*>(tree.model())), scene_(new QGraphicsScene(this)),
      arrows_(document.Quest()), pending_(new QFutureWatcher<TPending>(this))
{
    // The arrow index hears every change of the document, so it follows edits between maps.
    document_.AddObserver(&arrows_);
    // The document may go before the window; the destructor then skips unregistering from it.
    connect(&document_, &QObject::destroyed, this, [this] { documentGone_ = true; });
    setObjectName(QStringLiteral("MapWindow"));
    setWindowTitle(QStringLiteral("Карта"));
    // Closing the map never counts toward quitting the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    View = new MapView(this);
    View->setScene(scene_);
    MapDepth = new QLabel(this);
    MapDepth->setObjectName(QStringLiteral("MapDepth"));
    MapWhole = new QToolButton(this);
    MapWhole->setObjectName(QStringLiteral("MapWhole"));
    MapWhole->setText(QStringLiteral("Вся карта"));
    MapWhole->setCheckable(true);
    MapSave = new QPushButton(QStringLiteral("Сохранить…"), this);
    MapSave->setObjectName(QStringLiteral("MapSave"));
    MapProgress = new QProgressBar(this);
    MapProgress->setObjectName(QStringLiteral("MapProgress"));
    MapProgress->setAccessibleName(QStringLiteral("Раскладка карты"));
    // The layout engine tells nothing of how far it has got: the bar shows that it works.
    MapProgress->setRange(0, 0);
    MapProgress->hide();
    MapCancel = new QPushButton(QStringLiteral("Отмена"), this);
    MapCancel->setObjectName(QStringLiteral("MapCancel"));
    MapCancel->hide();
    MapStatus = new QLabel(this);
    MapStatus->setObjectName(QStringLiteral("MapStatus"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(MapDepth);
    bar->addWidget(MapWhole);
    bar->addWidget(MapSave);
    bar->addWidget(MapProgress, 1);
    bar->addWidget(MapCancel);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(View, 1);
    layout->addWidget(MapStatus);
    resize(720, 520);
    UpdateDepthText();

    connect(MapWhole, &QToolButton::toggled, this, &MapWindow::SetWhole);
    connect(MapSave, &QPushButton::clicked, this, &MapWindow::SaveAs);
    connect(MapCancel, &QPushButton::clicked, this, &MapWindow::Cancel);
    connect(View, &MapView::KeyPressed, this, &MapWindow::KeyOnView);
    connect(View, &MapView::BoxClicked, this,
            [this](std::size_t box, bool open) { Guarded(this, [&] { Activated(box, open); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(pending_, &QFutureWatcher<TPending>::finished, this, [this] {
        // A cancelled layout, or one for an older request, is dropped; the map on screen stays.
        if (pending_->isCanceled() || pendingRequest_ != request_)
            return;
        MapProgress->hide();
        MapCancel->hide();
        TPending result = pending_->result();
        Draw(std::move(result.Graph), std::move(result.Layout));
    });

    // Every change of the quest, and another current location, is drawn at the next turn of the loop.
    connect(&document_, &QuestDocument::Changed, this, &MapWindow::Schedule);
    connect(&document_, &QuestDocument::CurrentChanged, this, &MapWindow::Schedule);
    // Played paths are shown only when a play window already exists when the map is made.
    if (auto* play = tree.window()->findChild<PlayWindow*>())
        connect(play, &PlayWindow::GameMoved, this, &MapWindow::GameMoved);

    // Installed in ../libexec/talewright; in the build, beside the editor.
    const QDir programs(QCoreApplication::applicationDirPath());
    // The first executable candidate wins. With neither, layoutProgram_ stays empty and layouts
    // run on a thread.
    for (const QString& candidate : {QStringLiteral("../libexec/talewright/talewright-map-layout"),
                                     QStringLiteral("talewright-map-layout")})
        if (QFileInfo(programs.filePath(candidate)).isExecutable()) {
            layoutProgram_ = QDir::cleanPath(programs.filePath(candidate));
            break;
        }
}

MapWindow::~MapWindow()
{
    // A layout under way holds no pointer into the window; it is let finish and dropped.
    ++request_;
    if (!documentGone_)
        document_.RemoveObserver(&arrows_);
    ForgetAccessibleItems();
    // Layout processes are ended and reaped before their objects go.
    for (QProcess* process : findChildren<QProcess*>()) {
        // Each process is given up to a second to be reaped after it is killed.
        process->kill();
        process->waitForFinished(1000);
    }
}

void MapWindow::Open()
{
    // On first showing, the window is placed 9 pixels right of the editor and pulled left to fit
    // the screen. With a screen right edge of 1919, a width of 720 and an editor right edge of
    // 1500, x is 1509; 1509 + 720 passes 1919, so x becomes 1199.
    if (!isVisible()) {
        const QWidget& editor_window = *tree_.window();
        const QRect editor = editor_window.frameGeometry();
        const QRect screen = editor_window.screen()->availableGeometry();
        int x = editor.right() + 9;
        if (x + width() > screen.right())
            x = std::max(screen.left(), screen.right() - width());
        move(x, editor.top());
    }
    show();
    raise();
    activateWindow();
    // The map is drawn at once, so a pending timer is stopped to avoid a second drawing.
    refresh_.stop();
    Guarded(this, [this] { Refresh(); });
    View->setFocus(Qt::ShortcutFocusReason);
}

void MapWindow::SetDepth(int depth)
{
    // Out-of-range depths are clamped, so repeated + at the maximum changes nothing.
    depth = std::clamp(depth, kMinDepth, kMaxDepth);
    if (depth == depth_)
        return;
    depth_ = depth;
    UpdateDepthText();
    // The whole map ignores depth; only the neighbourhood is redrawn.
    if (!whole_)
        RefreshNow();
}

void MapWindow::SetWhole(bool whole)
{
    if (whole == whole_)
        return;
    whole_ = whole;
    // Setting the button re-enters through its toggled signal, which meets an equal value and
    // returns at the first check.
    MapWhole->setChecked(whole);
    RefreshNow();
}

void MapWindow::UpdateDepthText()
{
    MapDepth->setText(QStringLiteral("Глубина: %1 (+ −)").arg(depth_));
}

bool MapWindow::LayingOut() const
{
    // True only for the current request, while either the thread or the layout process is still
    // working.
    return pendingRequest_ == request_ && (pending_->isRunning() || layoutProcess_ != nullptr);
}

void MapWindow::SetLayoutProgram(const QString& program, const QStringList& arguments)
{
    layoutProgram_ = program;
    layoutArguments_ = arguments;
}

void MapWindow::Schedule()
{
    // The map is marked stale even while hidden; showEvent then starts the refresh.
    stale_ = true;
    if (isVisible()) {
        // Zero-delay timers run at the next turn of the loop, so many changes in one turn make one
        // refresh.
        refresh_.start(0, this);
        // Locations that many changes at once touched are read again while the editor waits.
        indexing_.start(0, this);
    }
}

bool MapWindow::MakeIndexSlice()
{
    // A quarter of a frame at most, so that typing and clicks go on as before.
    constexpr qint64 kSliceMilliseconds = 4;
    constexpr std::size_t kLocationsAtATime = 256;
    QElapsedTimer clock;
    clock.start();
    do {
        // Works in batches of kLocationsAtATime until the index is whole or the slice's time is
        // spent; true means whole.
        if (arrows_.MakeMore(kLocationsAtATime)) {
            indexing_.stop();
            return true;
        }
    } while (clock.elapsed() < kSliceMilliseconds);
    // Not finished: another slice is queued for the next turn of the loop.
    indexing_.start(0, this);
    return arrows_.AllMade();
}

void MapWindow::timerEvent(QTimerEvent* event)
{
    // The indexing and refresh timers share this handler and are told apart by id.
    if (event->timerId() == indexing_.timerId()) {
        MakeIndexSlice();
        // A map that waited for the index is made once it is whole.
        if (stale_ && arrows_.AllMade() && isVisible() && !refresh_.isActive())
            refresh_.start(0, this);
        return;
    }
    if (event->timerId() != refresh_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    refresh_.stop();
    Guarded(this, [this] { Refresh(); });
}

void MapWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (stale_)
        refresh_.start(0, this);
}

void MapWindow::RefreshNow()
{
    // The refresh timer is stopped first so the same change is not drawn twice.
    refresh_.stop();
    // Passing false draws now, even if the arrow index is not yet whole.
    Refresh(false);
}

const Node* MapWindow::Centre() const
{
    const Node* node = document_.CurrentNode();
    if (node == nullptr && document_.Quest().TopLevelCount() > 0)
        node = document_.Quest().TopLevel(0);
    // A button is shown by its location, so its parent is the centre. With no current node, the
    // first location is used; an empty quest gives null.
    return node != nullptr && node->Parent() != nullptr ? node->Parent() : node;
}

void MapWindow::Refresh(bool mayWait)
{
    if (mayWait && !whole_ && !arrows_.AllMade() && !MakeIndexSlice()) {
        // After a Load of a large quest: the index of arrows is made a slice at a time while the editor
        // waits, and the map then; the old map stays until then, and a click on it makes the map at once.
        MapStatus->setText(QStringLiteral("Карта готовится…"));
        return;
    }
    stale_ = false;
    const Quest& quest = document_.Quest();
    // The tree's model keeps the locations by label for the marks; the map looks targets up there.
    const TResolveTarget resolve = [this](std::string_view target) { return model_.TargetLocation(target); };
    TMapGraph graph = whole_ ? WholeMap(quest, resolve) : Neighbourhood(quest, arrows_, Centre(), depth_, resolve);
    // A new request number makes any pending thread result stale, and the running layout process
    // is killed.
    ++request_;
    StopLayoutProcess();
    if (SameShape(graph)) {
        // Only words changed: every box stays where it is.
        MapProgress->hide();
        MapCancel->hide();
        graph_ = std::move(graph);
        for (std::size_t i = 0; i < boxItems_.size(); ++i)
            boxItems_[i]->SetBox(graph_.Boxes[i], BoxName(i));
        for (std::size_t i = 0; i < arrowItems_.size(); ++i)
            arrowItems_[i]->SetArrow(graph_.Arrows[i], ArrowName(i), graph_.Boxes[graph_.Arrows[i].To].Stub());
        // What assistive technology was given keeps its place; its names may have changed.
        for (const QAccessible::Id id : accessibleItems_)
            if (id != 0) {
                QAccessibleEvent renamed(QAccessible::accessibleInterface(id), QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
        UpdateHighlights();
        return;
    }
    std::vector<TMapRect> sizes = Sizes(graph);
    const double layerGap = LayerGap(graph);
    // Graphs of at most kLaidOutAside boxes are laid out right here, without a progress bar.
    if (graph.Boxes.size() <= kLaidOutAside) {
        MapProgress->hide();
        MapCancel->hide();
        TMapLayout layout = LayOutMap(graph, sizes, layerGap);
        Draw(std::move(graph), std::move(layout));
        return;
    }
    // Remembers which request the coming result belongs to; the finished handler and LayingOut
    // compare against it.
    pendingRequest_ = request_;
    MapProgress->show();
    MapCancel->show();
    MapStatus->setText(QStringLiteral("Раскладка карты: %1 локаций…").arg(graph.Boxes.size()));
    // With no layout program, the layout runs on a thread; otherwise it runs in a separate
    // process.
    if (layoutProgram_.isEmpty())
        LayOutOnThread(std::move(graph), std::move(sizes), layerGap);
    else
        LayOutInProcess(std::move(graph), std::move(sizes), layerGap);
}

void MapWindow::LayOutOnThread(TMapGraph graph, std::vector<TMapRect> sizes, double layerGap)
{
    // The boxes' nodes are not read off the window's thread: the layout sees only the graph's shape.
    pending_->setFuture(
        QtConcurrent::run([graph = std::move(graph), sizes = std::move(sizes), layerGap]() mutable {
            TMapLayout layout = LayOutMap(graph, sizes, layerGap);
            return TPending{std::move(graph), std::move(layout)};
        }));
}

void MapWindow::LayOutInProcess(TMapGraph graph, std::vector<TMapRect> sizes, double layerGap)
{
    auto* process = new QProcess(this);
    layoutProcess_ = process;
    // The request is written out before the graph is moved away. The graph, sizes and gap wait in
    // members until the process answers.
    const std::string request = LayoutRequestText(graph, sizes, layerGap);
    waiting_.Graph = std::move(graph);
    waitingSizes_ = std::move(sizes);
    waitingGap_ = layerGap;
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        // The process is deleted later in every case, including one that was given up or replaced.
        process->deleteLater();
        // Given up, or another map asked for since.
        if (process != layoutProcess_)
            return;
        layoutProcess_ = nullptr;
        const QByteArray text = process->readAllStandardOutput();
        std::optional<TMapLayout> layout;
        // The output is parsed only after a normal exit with code 0, using the waiting graph's box
        // and arrow counts; anything else leaves the layout empty.
        if (status == QProcess::NormalExit && code == 0)
            layout = ReadLayoutText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                    waiting_.Graph.Boxes.size(), waiting_.Graph.Arrows.size());
        if (!layout) {
            // A program that did not lay the map out: the layout runs here instead.
            LayOutOnThread(std::move(waiting_.Graph), std::move(waitingSizes_), waitingGap_);
            return;
        }
        MapProgress->hide();
        MapCancel->hide();
        Guarded(this, [&] { Draw(std::move(waiting_.Graph), std::move(*layout)); });
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failure to start is handled here; a crash or a non-zero exit reaches the finished
        // handler.
        if (error != QProcess::FailedToStart || process != layoutProcess_)
            return;
        // Not there: this and every later layout run here.
        process->deleteLater();
        layoutProcess_ = nullptr;
        layoutProgram_.clear();
        LayOutOnThread(std::move(waiting_.Graph), std::move(waitingSizes_), waitingGap_);
    });
    // The request goes to the program's standard input; closing the channel marks its end.
    process->start(layoutProgram_, layoutArguments_);
    process->write(request.data(), static_cast<qint64>(request.size()));
    process->closeWriteChannel();
}

void MapWindow::StopLayoutProcess()
{
    if (layoutProcess_ == nullptr)
        return;
    // layoutProcess_ is cleared before the kill, so the finished handler sees a mismatch and only
    // deletes the process.
    QProcess* process = std::exchange(layoutProcess_, nullptr);
    process->kill();
}

void MapWindow::Cancel()
{
    // The request number moves on so a thread's result is dropped; the old map stays on screen.
    ++request_;
    StopLayoutProcess();
    MapProgress->hide();
    MapCancel->hide();
    MapStatus->setText(QStringLiteral("Раскладка отменена."));
}

bool MapWindow::SameShape(const TMapGraph& graph) const
{
    // Shapes differ if the counts differ, or if the items on screen are not those of graph_.
    if (graph.Boxes.size() != graph_.Boxes.size() || graph.Arrows.size() != graph_.Arrows.size() ||
        boxItems_.size() != graph_.Boxes.size())
        return false;
    for (std::size_t i = 0; i < graph.Boxes.size(); ++i) {
        const TMapBox& a = graph.Boxes[i];
        const TMapBox& b = graph_.Boxes[i];
        // A stub has no location, so its label stands for it; a changed label on a real location
        // is only words.
        if (a.Location != b.Location || (a.Stub() && a.Label != b.Label))
            return false;
    }
    for (std::size_t i = 0; i < graph.Arrows.size(); ++i) {
        const TMapArrow& a = graph.Arrows[i];
        const TMapArrow& b = graph_.Arrows[i];
        if (a.From != b.From || a.To != b.To || a.Kind != b.Kind)
            return false;
    }
    return true;
}

std::vector<TMapRect> MapWindow::Sizes(const TMapGraph& graph) const
{
    std::vector<TMapRect> sizes;
    sizes.reserve(graph.Boxes.size());
    // Every box is sized with the view's font.
    const QFontMetricsF metrics(View->font());
    for (const TMapBox& box : graph.Boxes)
        sizes.push_back(MapBoxItem::SizeFor(box, metrics));
    return sizes;
}

double MapWindow::LayerGap(const TMapGraph& graph) const
{
    const QFontMetricsF metrics(View->font());
    double widest = 0;
    for (const TMapArrow& arrow : graph.Arrows)
        widest = std::max(widest, MapArrowItem::TitleWidth(arrow, metrics));
    // A little room on either side, so that a title does not touch the boxes.
    return std::max(kLayerGap, widest + 16);
}

void MapWindow::Draw(TMapGraph graph, TMapLayout layout)
{
    // The box the author was looking at stays where it was in the window.
    const Node* anchor = focused_ < graph_.Boxes.size() ? graph_.Boxes[focused_].Location : nullptr;
    if (anchor == nullptr)
        anchor = Centre();
    QPointF anchorInView;
    bool keep = false;
    // Keep its viewport position only when the anchor was drawn before.
    if (const std::size_t old = graph_.BoxOf(anchor); old < boxItems_.size()) {
        anchorInView = View->mapFromScene(boxItems_[old]->pos());
        keep = true;
    }

    // Interfaces pointing at the items are forgotten before the scene deletes them.
    ForgetAccessibleItems();
    scene_->clear();
    boxItems_.clear();
    arrowItems_.clear();
    graph_ = std::move(graph);
    layout_ = std::move(layout);
    constexpr double kMargin = 24;
    // Item i takes graph index i; Index(), BoxName and the accessible child numbers rely on it.
    for (std::size_t i = 0; i < graph_.Arrows.size(); ++i) {
        auto* item = new MapArrowItem(i, layout_.Arrows[i], kMargin);
        scene_->addItem(item);
        arrowItems_.push_back(item);
    }
    for (std::size_t i = 0; i < graph_.Boxes.size(); ++i) {
        auto* item = new MapBoxItem(i, layout_.Boxes[i]);
        item->setPos(layout_.Boxes[i].X + kMargin, layout_.Boxes[i].Y + kMargin);
        scene_->addItem(item);
        boxItems_.push_back(item);
    }
    for (std::size_t i = 0; i < boxItems_.size(); ++i)
        boxItems_[i]->SetBox(graph_.Boxes[i], BoxName(i));
    for (std::size_t i = 0; i < arrowItems_.size(); ++i)
        arrowItems_[i]->SetArrow(graph_.Arrows[i], ArrowName(i), graph_.Boxes[graph_.Arrows[i].To].Stub());
    // Room around the map, so that the view can keep any box where it was, however small the map.
    const QSizeF room = View->viewport()->size();
    // The scene rectangle is padded by a viewport on each side, so scrolling can put any box
    // anywhere in the view.
    scene_->setSceneRect(QRectF(0, 0, layout_.Width + 2 * kMargin, layout_.Height + 2 * kMargin)
                             .adjusted(-room.width(), -room.height(), room.width(), room.height()));

    const std::size_t focus = graph_.BoxOf(anchor);
    // focused_ is reset so UpdateHighlights sees no index from the old graph before FocusBox sets
    // it.
    focused_ = SIZE_MAX;
    UpdateHighlights();
    if (focus < boxItems_.size()) {
        FocusBox(focus, false);
        if (keep) {
            // Scrolls so that the box is where it was in the viewport.
            const QPointF shift = View->mapFromScene(boxItems_[focus]->pos()) - anchorInView;
            View->horizontalScrollBar()->setValue(View->horizontalScrollBar()->value() + qRound(shift.x()));
            View->verticalScrollBar()->setValue(View->verticalScrollBar()->value() + qRound(shift.y()));
        } else {
            View->centerOn(boxItems_[focus]);
        }
    }
    // Tells assistive tools that the view's children changed.
    QAccessibleEvent reorder(View, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    if (graph_.Boxes.empty())
        MapStatus->setText(QStringLiteral("В квесте нет локаций."));
    else
        MapStatus->setText(QStringLiteral("Локаций: %1, стрелок: %2").arg(graph_.Boxes.size()).arg(graph_.Arrows.size()));
}

void MapWindow::UpdateHighlights()
{
    // The whole map marks no centre.
    const Node* centre = whole_ ? nullptr : Centre();
    const Quest& quest = document_.Quest();
    const auto located = [&quest](std::optional<std::size_t> row) {
        return row.has_value() ? static_cast<const Node*>(quest.TopLevel(*row)) : nullptr;
    };
    // The game stands at the last entry of the played path; an empty entry gives no location.
    const Node* played = playedPath_.empty() ? nullptr : located(playedPath_.back());
    for (std::size_t i = 0; i < boxItems_.size(); ++i) {
        const Node* location = graph_.Boxes[i].Location;
        boxItems_[i]->SetHighlights(location == centre && centre != nullptr, i == focused_,
                                    location == played && played != nullptr);
    }
    // The steps of the game from one location to another.
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    for (std::size_t i = 1; i < playedPath_.size(); ++i) {
        const std::size_t from = graph_.BoxOf(located(playedPath_[i - 1]));
        const std::size_t to = graph_.BoxOf(located(playedPath_[i]));
        // Steps that stay in one box, or leave the map, are skipped.
        if (from != SIZE_MAX && to != SIZE_MAX && from != to)
            steps.emplace_back(from, to);
    }
    for (std::size_t i = 0; i < arrowItems_.size(); ++i) {
        const TMapArrow& arrow = graph_.Arrows[i];
        // Every arrow that joins a step's two boxes in that direction is banded, whatever its
        // kind.
        arrowItems_[i]->SetTaken(std::find(steps.begin(), steps.end(), std::make_pair(arrow.From, arrow.To)) !=
                                 steps.end());
    }
}

void MapWindow::GameMoved()
{
    const PlayWindow* play = tree_.window()->findChild<PlayWindow*>();
    const play::Session* session = play == nullptr || !play->isVisible() ? nullptr : play->Session();
    if (session == nullptr) {
        playedPath_.clear();
    } else {
        // Where the game waited after each of the player's steps; taking one back drops the last.
        const std::size_t step = session->Log().size();
        playedPath_.resize(step + 1);
        playedPath_[step] = session->Current().LocationRow;
    }
    UpdateHighlights();
}

void MapWindow::FocusBox(std::size_t box, bool ensureVisible)
{
    // An index beyond the drawn boxes is ignored, including SIZE_MAX.
    if (box >= boxItems_.size())
        return;
    focused_ = box;
    UpdateHighlights();
    if (ensureVisible)
        View->ensureVisible(boxItems_[box], 24, 24);
    // Assistive technology hears the box the keyboard is on: the view's description, and the box's focus.
    View->setAccessibleDescription(BoxName(box));
    QAccessibleEvent event(View, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    if (View->hasFocus()) {
        // A focus event goes out only while the view holds the keyboard, matching the state each
        // box reports.
        QAccessibleEvent focus(AccessibleItem(static_cast<int>(box)), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

QAccessibleInterface* MapWindow::AccessibleItem(int child)
{
    const std::size_t count = boxItems_.size() + arrowItems_.size();
    if (child < 0 || static_cast<std::size_t>(child) >= count)
        return nullptr;
    // The id table follows the item count; when the count changes, every slot starts empty.
    if (accessibleItems_.size() != count)
        accessibleItems_.assign(count, 0);
    QAccessible::Id& id = accessibleItems_[static_cast<std::size_t>(child)];
    // Interfaces are made and registered only when first asked for.
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(NewMapItemAccessible(*this, child));
    return QAccessible::accessibleInterface(id);
}

void MapWindow::ForgetAccessibleItems()
{
    // Each registered interface is deleted, and the table is emptied.
    for (const QAccessible::Id id : accessibleItems_)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    accessibleItems_.clear();
}

void MapWindow::KeyOnView(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    // Accepted up front; the final branch ignores the key so the view handles it.
    event->accept();
    if (control && (key == Qt::Key_Plus || key == Qt::Key_Equal))
        View->Zoom(1.25);
    else if (control && key == Qt::Key_Minus)
        View->Zoom(0.8);
    else if (control && key == Qt::Key_0)
        View->Fit();
    else if (!control && key == Qt::Key_Plus)
        SetDepth(depth_ + 1);
    else if (!control && key == Qt::Key_Minus)
        SetDepth(depth_ - 1);
    else if (control && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        QScrollBar* bar = key == Qt::Key_Left || key == Qt::Key_Right ? View->horizontalScrollBar()
                                                                      : View->verticalScrollBar();
        // Ctrl with an arrow scrolls four single steps of the matching scroll bar.
        bar->setValue(bar->value() + (key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1) * bar->singleStep() * 4);
    } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        StepFrom(key);
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focused_ < graph_.Boxes.size())
        Guarded(this, [this] { Activated(focused_, true); });
    else if (key == Qt::Key_Space && focused_ < graph_.Boxes.size())
        Guarded(this, [this] { Activated(focused_, false); });
    else
        event->ignore();
}

void MapWindow::StepFrom(int key)
{
    if (boxItems_.empty())
        return;
    // With no box focused, the first arrow key focuses the centre box, or the first box.
    if (focused_ >= boxItems_.size()) {
        const std::size_t centre = graph_.BoxOf(Centre());
        FocusBox(centre < boxItems_.size() ? centre : 0, true);
        return;
    }
    const TMapRect& here = layout_.Boxes[focused_];
    std::size_t best = SIZE_MAX;
    double bestDistance = 0;
    const auto consider = [&](std::size_t box) {
        if (box == focused_)
            return;
        const TMapRect& there = layout_.Boxes[box];
        // Vertical offset weighs four times as much: from (0,0), a box at (100,0) scores 100 and
        // one at (0,50) scores 200, so the first wins.
        const double distance = std::abs(there.Y - here.Y) * 4 + std::abs(there.X - here.X);
        if (best == SIZE_MAX || distance < bestDistance) {
            best = box;
            bestDistance = distance;
        }
    };
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        // Along the arrows: Right to where this box leads, Left to what leads here.
        for (const TMapArrow& arrow : graph_.Arrows) {
            if (key == Qt::Key_Right && arrow.From == focused_)
                consider(arrow.To);
            if (key == Qt::Key_Left && arrow.To == focused_)
                consider(arrow.From);
        }
    } else {
        // Up and Down: the next box of the same layer.
        for (std::size_t box = 0; box < layout_.Boxes.size(); ++box) {
            const TMapRect& there = layout_.Boxes[box];
            const bool above = there.Y < here.Y;
            // X holds box centres, so this selects boxes that overlap horizontally on the wanted
            // side and lie in another layer.
            if (std::abs(there.X - here.X) * 2 < here.Width + there.Width && above == (key == Qt::Key_Up) &&
                there.Y != here.Y)
                consider(box);
        }
    }
    if (best != SIZE_MAX)
        FocusBox(best, true);
}

void MapWindow::Activated(std::size_t box, bool open)
{
    if (stale_) {
        // The quest changed under the map: the box clicked may be gone; the map is brought up to date instead.
        RefreshNow();
        return;
    }
    if (box >= graph_.Boxes.size() || graph_.Boxes[box].Location == nullptr)
        return;
    // The quest hands out its nodes as const; the document shows them for editing.
    Node* location = const_cast<Node*>(graph_.Boxes[box].Location);
    focused_ = box;
    document_.Show(location);
    // Opening runs the registry's EditNode command on the location just made current.
    if (open)
        commands_.Command(QStringLiteral("EditNode"))->trigger();
    // Show changes the current node; the map is redrawn now rather than at the next turn of the
    // loop.
    RefreshNow();
}

QString MapWindow::BoxName(std::size_t box) const
{
    const TMapBox& shown = graph_.Boxes[box];
    int in = 0;
    int out = 0;
    // Counts every arrow at this box, each kind alike.
    for (const TMapArrow& arrow : graph_.Arrows) {
        in += arrow.To == box ? 1 : 0;
        out += arrow.From == box ? 1 : 0;
    }
    const QString label = FromQuestText(shown.Label);
    if (shown.Stub())
        return QStringLiteral("Нет локации %1; ведут сюда: %2").arg(label).arg(in);
    QString name = QStringLiteral("Локация %1; ведут сюда: %2, ведут отсюда: %3").arg(label).arg(in).arg(out);
    if (shown.Start)
        name += QStringLiteral("; начало игры");
    if (shown.Shadowed)
        name += QStringLiteral("; недостижима: эта метка есть у локации выше");
    return name;
}

QString MapWindow::ArrowName(std::size_t arrow) const
{
    const TMapArrow& shown = graph_.Arrows[arrow];
    const QString from = FromQuestText(graph_.Boxes[shown.From].Label);
    const QString to = FromQuestText(graph_.Boxes[shown.To].Label);
    QString kind;
    switch (shown.Kind) {
    case TArrowKind::Button:
        kind = QStringLiteral("кнопка \"%1\"").arg(FromQuestText(shown.Title));
        break;
    case TArrowKind::Goto:
        kind = QStringLiteral("goto");
        break;
    case TArrowKind::Proc:
        kind = QStringLiteral("proc");
        break;
    case TArrowKind::Btn:
        kind = QStringLiteral("btn");
        break;
    case TArrowKind::Link:
        kind = QStringLiteral("ссылка");
        break;
    }
    // The kind, then the start and target labels.
    QString name = QStringLiteral("%1 из %2 в %3").arg(kind, from, to);
    if (graph_.Boxes[shown.To].Stub())
        name += QStringLiteral("; такой локации нет");
    return name;
}

bool MapWindow::SaveTo(const QString& path)
{
    // The items' bounds with a margin of 12; the enlarged scene rectangle is not drawn.
    const QRectF source = scene_->itemsBoundingRect().adjusted(-12, -12, 12, 12);
    // The extension chooses SVG, in any case; every other path is written as PNG.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(source.size().toSize());
        generator.setViewBox(QRectF(QPointF(0, 0), source.size()));
        generator.setTitle(QStringLiteral("Карта"));
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        scene_->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
        return painter.end();
    }
    // At least 1 by 1, so an empty scene still makes an image.
    QImage image(source.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene_->render(&painter, QRectF(image.rect()), source);
    painter.end();
    return image.save(path, "PNG");
}

void MapWindow::SaveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить карту"), QStringLiteral("map.svg"),
                                                      QStringLiteral("SVG (*.svg);;PNG (*.png)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    if (!SaveTo(path))
        MapStatus->setText(QStringLiteral("Не удалось записать %1.").arg(path));
}

} // namespace talewright
