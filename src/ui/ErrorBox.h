// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace talewright {

// The executable's name without extension, first letter as it is and the rest in lower case.
QString ProgramTitle();

// The error box of every failure: the program's title, the error icon and one OK button.
void ShowErrorBox(QWidget* parent, const QString& message);

// Shows the failure held by the current exception.
void ShowCurrentException(QWidget* parent, std::exception_ptr failure);

// Runs one event handler; a failure ends it there with an error box, and the program goes on.
// No exception ever crosses Qt's event loop.
template <typename Body> void Guarded(QWidget* parent, Body&& body)
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ShowCurrentException(parent, std::current_exception());
    }
}

} // namespace talewright
