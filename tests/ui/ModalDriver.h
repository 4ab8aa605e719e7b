// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace talewright::test {

// Calls action, from a poll timer, with the modal window that comes on top of `below`
// (nullptr: any modal window). Register it before the click that opens the window: the click
// does not return until the window closes. After timeoutMs every open dialog is rejected and
// WatchdogFired() turns true, so a stuck test fails instead of hanging.
void WhenModal(std::function<void(QWidget*)> action, QWidget* below = nullptr, int timeoutMs = 10000);

// Whether a watchdog had to close dialogs since the last ResetWatchdog().
bool WatchdogFired();
void ResetWatchdog();

// What a message box showed, recorded for assertions after the outermost call returns.
struct SeenMessageBox {
    bool shown = false;
    QString caption;
    QString text;
    int icon = 0; // QMessageBox::Icon
};

// Records the next message box on top of `below` and presses its OK button.
void AcceptMessageBox(SeenMessageBox& seen, QWidget* below = nullptr);

} // namespace talewright::test
