#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// The names of the named widgets, in the order the focus chain visits them from the window itself.
QStringList TabOrder(QWidget* window, const QStringList& names);

} // namespace talewright::test
