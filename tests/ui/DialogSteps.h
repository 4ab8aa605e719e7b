// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class QListWidget;

namespace talewright::test {

// Runs action once `expected` is the modal window on top of `below`. Any other window that comes on
// top instead is noted in UnexpectedWindows() and closed, so the test fails rather than hangs.
void WhenShown(QWidget* expected, std::function<void()> action, QWidget* below = nullptr);

// Windows that came on top where a step expected another one (or none); cleared by ResetSteps().
const QStringList& UnexpectedWindows();
void ResetSteps();

// While it lives, no modal window may come on top of `below`: one that does is noted and closed.
class NoModalAbove {
public:
    explicit NoModalAbove(QWidget* below);
    NoModalAbove(const NoModalAbove&) = delete;
    NoModalAbove& operator=(const NoModalAbove&) = delete;

private:
    QPointer<QWidget> below_;
    QTimer timer_;
};

// What the command dialog showed as it opened: the chosen row and the parameter text.
struct SeenCommand {
    bool shown = false;
    int row = -1;
    QString text;
};

// Once the command dialog is on top of `below`, notes what it showed in `seen` (when given) and answers
// it: OK after choosing `row` and typing `text`, or Cancel when row is negative.
void AnswerCommandDialog(int row, const QString& text, QWidget* below = nullptr, SeenCommand* seen = nullptr);
// The same, pressing OK on whatever the dialog showed.
void ConfirmCommandDialog(QWidget* below = nullptr, SeenCommand* seen = nullptr);

// A list's entries as the author reads them.
QStringList ShownEntries(const QListWidget* list);

// The names of the named widgets, in the order the focus chain visits them from the window itself.
QStringList TabOrder(QWidget* window, const QStringList& names);

} // namespace talewright::test
