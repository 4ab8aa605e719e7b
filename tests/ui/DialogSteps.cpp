// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSteps.h"

#include "ModalDriver.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit5.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <utility>

namespace talewright::test {

namespace {

// Collected across one test: ResetSteps clears it, and FormsFixture::cleanup requires it to be
// empty.
QStringList unexpectedWindows;

void CloseUnexpected(QWidget* top)
{
    // Uses the object name when one is set, and otherwise the class name, so an unnamed window can
    // still be recognised in the failure.
    unexpectedWindows << (top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className())
                                                      : top->objectName());
    // A dialog is rejected so that its exec() returns; any other window is only closed.
    if (auto* dialog = qobject_cast<QDialog*>(top))
        dialog->reject();
    else
        top->close();
}

// Cancel, OK on what the dialog showed (no choice), or OK after the choice.
void AnswerCommand(bool confirm, std::optional<std::pair<int, QString>> choice, QWidget* below, SeenCommand* seen)
{
    // confirm and choice are copied into the lambda because it runs later from the poll timer,
    // after this function has returned; seen must stay alive until then.
    TForm5* command = Forms().Form5;
    WhenShown(
        command,
        [command, confirm, choice, seen] {
            // Recorded before anything is changed, so seen holds what the dialog prepared as it
            // opened.
            if (seen != nullptr)
                *seen = {true, command->ComboBox1->currentIndex(), command->Edit1->text()};
            if (!confirm) {
                command->cmdCancel->click();
                return;
            }
            // With no choice, OK is pressed on whatever the dialog showed.
            if (choice) {
                command->ComboBox1->setCurrentIndex(choice->first);
                command->Edit1->setText(choice->second);
            }
            command->cmdOK->click();
        },
        below);
}

} // namespace

void WhenShown(QWidget* expected, std::function<void()> action, QWidget* below)
{
    WhenModal(
        [expected, action = std::move(action), below](QWidget* top) {
            // Each retry arms a new WhenModal with its own clock, so the timeout starts again
            // after every unexpected window.
            if (top != expected) {
                CloseUnexpected(top);
                // Still waiting for the expected window, under the watchdog.
                WhenShown(expected, action, below);
                return;
            }
            // Runs inside the timer callback, while the expected window's exec() loop is spinning.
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
    // Polls every 5 ms for as long as the object lives. The lambda captures this, which is why the
    // class cannot be copied.
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* top = QApplication::activeModalWidget();
        // below_ is a QPointer: once the window below is destroyed, data() is null and every
        // visible modal window counts as unexpected.
        if (top != nullptr && top != below_.data() && top->isVisible())
            CloseUnexpected(top);
    });
    timer_.start();
}

void AnswerCommandDialog(int row, const QString& text, QWidget* below, SeenCommand* seen)
{
    // A negative row means Cancel; the pair is still passed, but it is ignored because confirm is
    // false.
    AnswerCommand(row >= 0, std::pair(row, text), below, seen);
}

void ConfirmCommandDialog(QWidget* below, SeenCommand* seen)
{
    AnswerCommand(true, std::nullopt, below, seen);
}

QStringList ShownEntries(const QListWidget* list)
{
    QStringList entries;
    // Each entry's quest bytes are decoded with FromQuestText, so tests compare readable text.
    for (const std::string& entry : ListEntries(list))
        entries << FromQuestText(entry);
    return entries;
}

QStringList TabOrder(QWidget* window, const QStringList& names)
{
    QStringList seen;
    // Walks the focus chain from just after the window until it returns to the window. Each listed
    // name is kept once, at its first visit, and unlisted widgets are skipped.
    for (QWidget* widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain())
        if (names.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen << widget->objectName();
    return seen;
}

} // namespace talewright::test
