// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace talewright::test {

// Mouse input delivered through the window system, in the order and at the times a person makes
// it: Qt's modal blocking applies, so an event for a window beneath an open dialog is dropped, as
// it is on a real desktop. Positions are in the widget's own coordinates.
namespace WindowMouse {

void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Move(QWidget* widget, QPoint at);
// Press and release, well apart in time from any click before it.
void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// The first three events of a double-click: press, release, and the second press that Qt turns
// into a double-click. A dialog it opens is up before the last release, which the caller sends
// (from the dialog's step, where the window system drops it) or leaves out.
void DoubleClickWithoutLastRelease(QWidget* widget, QPoint at);

} // namespace WindowMouse

// A key pressed and released through the window system, to whatever has the focus in the window.
void WindowKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A click on the window's close box, as the window system reports it.
void WindowClose(QWidget* window);
// Letters typed one after another (ASCII only), the same way.
void WindowType(QWidget* window, const char* letters);

} // namespace talewright::test
