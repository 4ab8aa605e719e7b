// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/map/MapAccessible.h"

#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/map/MapItems.h"
#include "ui/map/MapWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace talewright {

namespace {

// A box or an arrow: a child of the map's view with no object of its own, valid until the map is drawn again.
class MapItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The window is held through a QPointer, so once the window is destroyed map_ reads null.
    // Every query below then answers as for an invalid item instead of reading a destroyed window.
    MapItemAccessible(MapWindow& map, int child) : map_(&map), child_(child) {}

    const MapWindow* Map() const { return map_; }
    int Child() const { return child_; }

    // Valid while the window lives and the child number falls within boxes plus arrows. With 3
    // boxes and 2 arrows, children 0 to 4 are valid and 5 is not. A negative child_ cast to size_t
    // becomes huge and fails as well.
    bool isValid() const override
    {
        return map_ != nullptr && static_cast<std::size_t>(child_) < map_->Boxes().size() + map_->Arrows().size();
    }
    // The item has no QObject of its own; the window reaches it through the id that AccessibleItem
    // registered.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return map_ != nullptr ? map_->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        // The parent is the view's interface, which the factory below makes a MapViewAccessible.
        return map_ != nullptr ? QAccessible::queryAccessibleInterface(map_->View) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        // The name is the one the window gave the item through SetBox or SetArrow, the same text
        // as its tool tip.
        if (kind == QAccessible::Name)
            return Box() != nullptr ? Box()->Name() : Arrow()->Name();
        // A box's description is the start of its first text line, as it shows it.
        if (kind == QAccessible::Description && Box() != nullptr)
            return FromQuestText(map_->Graph().Boxes[Box()->Index()].FirstLine);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Both item kinds are QGraphicsItems; the cast only makes the two arms of the conditional
        // one type.
        const QGraphicsItem* item = Box() != nullptr ? static_cast<const QGraphicsItem*>(Box()) : Arrow();
        // Scene bounds are mapped into view coordinates and then onto the screen, because tools
        // expect global rectangles.
        const QRect inView = map_->View->mapFromScene(item->sceneBoundingRect()).boundingRect();
        return QRect(map_->View->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }

    QAccessible::Role role() const override
    {
        // An invalid item reports Button, the same role as a box.
        return !isValid() || Box() != nullptr ? QAccessible::Button : QAccessible::Graphic;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (const MapBoxItem* box = Box()) {
            state.focusable = true;
            // Focused only while the view itself has the keyboard, not merely when the window
            // remembers a focused box.
            state.focused = map_->FocusedBox() == box->Index() && map_->View->hasFocus();
            // The location the map stands around.
            state.selected = box->Current();
        }
        const QWidget* viewport = map_->View->viewport();
        state.invisible = !map_->isVisible();
        // Offscreen when the item's screen rectangle misses the viewport, e.g. after scrolling it
        // out of sight.
        state.offscreen = !rect().intersects(QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only a valid box offers actions; arrows and stale items answer null, so tools see no
        // press on them.
        if (type == QAccessible::ActionInterface && isValid() && Box() != nullptr)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return {QStringLiteral("Space")};
        return {};
    }
    void doAction(const QString& action) override
    {
        if (!isValid() || Box() == nullptr)
            return;
        // The window and index are copied first, because the action may redraw the map, and Draw
        // deletes this very interface through ForgetAccessibleItems.
        MapWindow* map = map_;
        const std::size_t box = Box()->Index();
        if (action == setFocusAction()) {
            map->View->setFocus(Qt::OtherFocusReason);
            map->FocusBox(box, true);
        } else if (action == pressAction()) {
            // A press does what a single click does: Activated with open false shows the location
            // without opening its editor.
            Guarded(map, [map, box] { map->Activated(box, false); });
        }
    }

private:
    const MapBoxItem* Box() const
    {
        // Boxes take the first children; any number past them belongs to an arrow.
        const std::size_t child = static_cast<std::size_t>(child_);
        return child < map_->Boxes().size() ? map_->Boxes()[child] : nullptr;
    }
    const MapArrowItem* Arrow() const
    {
        // The box count is subtracted: with 3 boxes, child 4 is arrow 1. This is reached only
        // after isValid held and Box() was null.
        return map_->Arrows()[static_cast<std::size_t>(child_) - map_->Boxes().size()];
    }

    QPointer<MapWindow> map_;
    int child_;
};

// The map's view: its children are the boxes and the arrows, and the box the keyboard is on has the focus.
class MapViewAccessible : public QAccessibleWidget {
public:
    explicit MapViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::Client) {}

    int childCount() const override
    {
        const MapWindow* map = Map();
        // Zero when the view is not inside a MapWindow.
        return map == nullptr ? 0 : static_cast<int>(map->Boxes().size() + map->Arrows().size());
    }
    QAccessibleInterface* child(int index) const override
    {
        MapWindow* map = Map();
        return map == nullptr ? nullptr : map->AccessibleItem(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* item = dynamic_cast<const MapItemAccessible*>(child);
        // Only a still valid item of this same window has an index; anything else gives -1.
        return item != nullptr && item->Map() == Map() && item->isValid() ? item->Child() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        MapWindow* map = Map();
        if (map == nullptr)
            return nullptr;
        const QPoint at = map->View->viewport()->mapFromGlobal(QPoint(x, y));
        // itemAt gives the topmost item under the point. Boxes are searched first, then arrows;
        // empty canvas yields null.
        const QGraphicsItem* found = map->View->itemAt(at);
        for (std::size_t i = 0; i < map->Boxes().size(); ++i)
            if (map->Boxes()[i] == found)
                return map->AccessibleItem(static_cast<int>(i));
        for (std::size_t i = 0; i < map->Arrows().size(); ++i)
            if (map->Arrows()[i] == found)
                return map->AccessibleItem(static_cast<int>(map->Boxes().size() + i));
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        MapWindow* map = Map();
        // FocusedBox is beyond the box count when no box is focused, so the comparison fails and
        // the widget's default applies.
        if (map != nullptr && map->View->hasFocus() && map->FocusedBox() < map->Boxes().size())
            return map->AccessibleItem(static_cast<int>(map->FocusedBox()));
        return QAccessibleWidget::focusChild();
    }

private:
    // The view's top-level window, or null when it is not a MapWindow.
    MapWindow* Map() const { return qobject_cast<MapWindow*>(widget()->window()); }
};

QAccessibleInterface* MapAccessibleFactory(const QString& className, QObject* object)
{
    // The view is matched by its class name; every other object gets null, so Qt falls back to its
    // default interfaces.
    if (object != nullptr && object->isWidgetType() &&
        className == QLatin1StringView(MapView::staticMetaObject.className()))
        return new MapViewAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void InstallMapAccessibility()
{
    // A function-local static is initialised only once, so the factory is installed once however
    // many views are made.
    static const bool installed = [] {
        QAccessible::installFactory(MapAccessibleFactory);
        return true;
    }();
    static_cast<void>(installed);
}

QAccessibleInterface* NewMapItemAccessible(MapWindow& map, int child)
{
    return new MapItemAccessible(map, child);
}

} // namespace talewright
