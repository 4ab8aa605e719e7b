// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

namespace talewright::test {

namespace {

// Set by any WhenModal that timed out, and kept true until ResetWatchdog.
bool watchdogFired = false;

void RejectEveryDialog()
{
    // Innermost first, so that each exec() can return to the one beneath it.
    while (QWidget* top = QApplication::activeModalWidget()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        // Stops at a modal window that is not a QDialog, because reject() cannot reach it and the
        // loop would otherwise spin on it.
        if (dialog == nullptr)
            break;
        dialog->reject();
        // Hiding it as well moves activeModalWidget on to the next dialog at once, without waiting
        // for its exec() to return.
        dialog->hide();
    }
}

} // namespace

void WhenModal(std::function<void(QWidget*)> action, QWidget* below, int timeoutMs)
{
    // The timer belongs to qApp and is released with deleteLater, while the clock lives on the
    // heap. Whichever branch ends the wait frees both.
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, below, timeoutMs, action = std::move(action)] {
        QWidget* top = QApplication::activeModalWidget();
        // With below null, any visible modal window counts; a window equal to below never does.
        if (top != nullptr && top != below && top->isVisible()) {
            // Cleaning up before action matters because action may block in a nested exec() or arm
            // another WhenModal.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(top);
            return;
        }
        // With the default 10000 ms and a 5 ms poll, this gives about 2000 polls before the
        // watchdog fires.
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            watchdogFired = true;
            RejectEveryDialog();
        }
    });
    timer->start();
}

bool WatchdogFired()
{
    return watchdogFired;
}

void ResetWatchdog()
{
    watchdogFired = false;
}

void AcceptMessageBox(SeenMessageBox& seen, QWidget* below)
{
    WhenModal(
        [&seen](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            // A dialog that is not a message box is rejected without being recorded, so seen.shown
            // stays false.
            if (box == nullptr) {
                if (auto* dialog = qobject_cast<QDialog*>(top))
                    dialog->reject();
                return;
            }
            seen.shown = true;
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            // A box with no OK button is rejected instead.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        },
        below);
}

} // namespace talewright::test
