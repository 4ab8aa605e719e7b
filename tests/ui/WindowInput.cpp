// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowInput.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace talewright::test {

namespace {

// The buttons held down across calls, sent as the button state with every event.
Qt::MouseButtons held;

// QTest's own clock, so that these events and QTest's never run backwards in time.
int Later(int milliseconds)
{
    // Advances QTest's own timestamp and returns it, so mixing these events with QTest's keeps
    // time moving forward.
    QTest::lastMouseTimestamp += milliseconds;
    return QTest::lastMouseTimestamp;
}

int ApartFromAnyClick()
{
    // Jumps past the double-click interval plus 50 ms. With a 400 ms interval, the press comes 450
    // ms after the last event and is never read as a second click.
    return Later(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
}

void Send(QWidget* widget, QPoint at, Qt::MouseButton button, QEvent::Type type, int timestamp)
{
    QWidget* window = widget->window();
    QWindow* handle = window->windowHandle();
    // A failed QVERIFY returns only from Send; the caller carries on.
    QVERIFY(handle != nullptr);
    // The position is mapped into the top-level window, then to global coordinates for the
    // window-system handler. processEvents delivers the event before Send returns.
    const QPoint inWindow = widget->mapTo(window, at);
    qt_handleMouseEvent(handle, inWindow, handle->mapToGlobal(inWindow), held, button, type, Qt::NoModifier, timestamp);
    QCoreApplication::processEvents();
}

} // namespace

void WindowMouse::Press(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    // The button is added before the press and removed before the release, so each event carries
    // the state as it is after that event.
    held |= button;
    Send(widget, at, button, QEvent::MouseButtonPress, ApartFromAnyClick());
}

void WindowMouse::Release(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    held &= ~button;
    Send(widget, at, button, QEvent::MouseButtonRelease, Later(20));
}

void WindowMouse::Move(QWidget* widget, QPoint at)
{
    Send(widget, at, Qt::NoButton, QEvent::MouseMove, Later(20));
}

void WindowMouse::Click(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    Press(widget, at, button);
    Release(widget, at, button);
}

void WindowMouse::DoubleClickWithoutLastRelease(QWidget* widget, QPoint at)
{
    Click(widget, at);
    held |= Qt::LeftButton;
    // The second press comes 40 ms after the release, inside the double-click interval, so Qt
    // makes it a double-click. The button stays in held.
    Send(widget, at, Qt::LeftButton, QEvent::MouseButtonPress, Later(40));
}

void WindowKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* handle = window->window()->windowHandle();
    QVERIFY(handle != nullptr);
    // A key click on the QWindow goes to the widget that has the focus in that window.
    QTest::keyClick(handle, key, modifiers);
}

void WindowClose(QWidget* window)
{
    QWindow* handle = window->window()->windowHandle();
    QVERIFY(handle != nullptr);
    // The platform window hands the close on as a close event of the window system.
    handle->close();
    // Delivers the close before returning, so the window's response can be checked at once.
    QCoreApplication::processEvents();
}

void WindowType(QWidget* window, const char* letters)
{
    QWindow* handle = window->window()->windowHandle();
    QVERIFY(handle != nullptr);
    // Each character becomes its own key click.
    for (const char* letter = letters; *letter != '\0'; ++letter)
        QTest::keyClick(handle, *letter);
}

} // namespace talewright::test
