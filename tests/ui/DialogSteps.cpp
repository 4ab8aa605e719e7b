#include "DialogSteps.h"

#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>

namespace talewright::test {

namespace {

QStringList unexpectedWindows;

void CloseUnexpected(QWidget* top)
{
    unexpectedWindows << (top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className())
                                                      : top->objectName());
    if (auto* dialog = qobject_cast<QDialog*>(top))
        dialog->reject();
    else
        top->close();
}

} // namespace

void WhenShown(QWidget* expected, std::function<void()> action, QWidget* below)
{
    WhenModal(
        [expected, action = std::move(action), below](QWidget* top) {
            if (top != expected) {
                CloseUnexpected(top);
                // Still waiting for the expected window, under the watchdog.
                WhenShown(expected, action, below);
                return;
            }
            action();
        },
        below);
}

const QStringList& UnexpectedWindows()
{
    return unexpectedWindows;
}

void ResetSteps()
{
    unexpectedWindows.clear();
    ResetWatchdog();
}

NoModalAbove::NoModalAbove(QWidget* below) : below_(below)
{
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* top = QApplication::activeModalWidget();
        if (top != nullptr && top != below_.data() && top->isVisible())
            CloseUnexpected(top);
    });
    timer_.start();
}

QStringList TabOrder(QWidget* window, const QStringList& names)
{
    QStringList seen;
    for (QWidget* widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain())
        if (names.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen << widget->objectName();
    return seen;
}

} // namespace talewright::test
