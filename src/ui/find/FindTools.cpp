// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/FindTools.h"

#include "model/References.h"
#include "urq/LabelReferences.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/commands/CommandRegistry.h"
#include "ui/document/QuestDocument.h"
#include "ui/find/FindWindow.h"
#include "ui/find/Navigator.h"
#include "ui/find/ReferencesWindow.h"
#include "ui/find/RenameDialog.h"
#include "ui/document/QuestHistory.h"
#include "ui/tree/QuestTreeView.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QAction>
#include <QTimerEvent>

namespace talewright {

// The tools are parented to the tree's window, so they go with that window; navigator_ is built
// first and handed to both the find and the references window.
FindTools::FindTools(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree, QPlainTextEdit& preview)
    : QObject(tree.window()), document_(document), tree_(tree), navigator_(new Navigator(document, tree)),
      find_(new FindWindow(document, tree, preview, navigator_)), references_(new ReferencesWindow(document, tree, navigator_))
{
    setObjectName(QStringLiteral("FindTools"));
    // Each command does nothing while the tree is in an edit, and otherwise runs its slot under
    // Guarded with the main window.
    const auto add = [this, &commands](const char* name, const QString& text, const QKeySequence& key, auto slot,
                                       CommandRegistry::Applies applies = {}) {
        commands.Add(QString::fromLatin1(name), text, {key}, [this, slot] {
            if (!tree_.Editing())
                Guarded(tree_.window(), slot);
        }, std::move(applies));
    };
    add("Find", QStringLiteral("Найти…"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { find_->Open(); });
    add("FindNext", QStringLiteral("Найти далее"), QKeySequence(Qt::Key_F3), [this] { find_->FindNext(); });
    add("FindPrevious", QStringLiteral("Найти ранее"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
        [this] { find_->FindPrevious(); });
    // The last argument limits where a command applies: Follow to any node, and References and
    // RenameEverywhere to locations.
    add("Follow", QStringLiteral("Перейти"), QKeySequence(Qt::Key_F12), [this] { navigator_->Follow(); },
        CommandRegistry::AnyNode);
    add("Back", QStringLiteral("Назад"), QKeySequence(Qt::ALT | Qt::Key_Left), [this] { navigator_->Back(); });
    add("Forward", QStringLiteral("Вперёд"), QKeySequence(Qt::ALT | Qt::Key_Right), [this] { navigator_->Forward(); });
    add("References", QStringLiteral("Что ведёт сюда"), QKeySequence(Qt::SHIFT | Qt::Key_F12),
        [this] { ShowReferences(); }, CommandRegistry::Locations);
    add("RenameEverywhere", QStringLiteral("Переименовать везде…"), QKeySequence(Qt::SHIFT | Qt::Key_F2),
        [this] { RenameEverywhere(); }, CommandRegistry::Locations);
    // One action for the keys in every window where they make sense: two shortcuts for one key in
    // windows that are active together cancel each other out.
    for (const char* name : {"FindNext", "FindPrevious"}) {
        commands.AlsoIn(QString::fromLatin1(name), *find_);
        commands.AlsoIn(QString::fromLatin1(name), *references_);
    }
    // A Load leaves the whole quest to summarise; a rename everywhere, the locations it touched to read again.
    const auto summarise = [this] { summarising_.start(0, this); };
    // The timer starts once for the quest present at install and again on each Changed; starting a
    // running QBasicTimer restarts it, and with interval 0 it fires once pending events are
    // handled.
    summarise();
    connect(&document_, &QuestDocument::Changed, this, summarise);
}

void FindTools::timerEvent(QTimerEvent* event)
{
    // Timers other than summarising_ go to the base class.
    if (event->timerId() != summarising_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A quarter of a frame at most, so that typing and clicks go on as before.
    constexpr qint64 kSliceMilliseconds = 4;
    // Each SummariseMore call covers up to 256 locations, and the loop repeats until 4 ms have
    // passed, so a tick makes at least one call: at 1 ms a call that is about four calls, some
    // 1024 locations.
    constexpr std::size_t kLocationsAtATime = 256;
    QElapsedTimer clock;
    clock.start();
    do {
        // True means the summaries are complete; the timer then stays stopped until the next
        // Changed starts it.
        if (document_.Quest().SummariseMore(kLocationsAtATime)) {
            summarising_.stop();
            return;
        }
    } while (clock.elapsed() < kSliceMilliseconds);
}

void FindTools::ShowReferences()
{
    const Node* node = navigator_->ActiveNode();
    // A node without a parent is a location; a button, or no active node, does nothing.
    if (node != nullptr && node->Parent() == nullptr)
        references_->ShowFor(node);
}

void FindTools::RenameEverywhere()
{
    Node* location = navigator_->ActiveNode();
    if (location == nullptr || location->Parent() != nullptr)
        return;
    std::string chosen;
    // chosen is set only for a label that no other location or code label claims; a taken one is
    // refused with a message over the dialog.
    RenameDialog dialog(tree_.window(), FromQuestText(location->Text()), [&](const std::string& label) {
        if (document_.LabelTakenForRename(label, location)) {
            QMessageBox::critical(&dialog, QuestDocument::LabelTakenTitle(), QuestDocument::LabelTakenText(label),
                                  QMessageBox::Ok);
            return false;
        }
        chosen = label;
        return true;
    });
    // Cancel, or a label equal byte for byte to the current one, leaves the quest and the history
    // untouched.
    if (dialog.exec() != QDialog::Accepted || chosen == location->Text())
        return;
    // Run makes every node change that RenameEverywhere returns into one history step; a failure
    // is rethrown to the command's Guarded wrapper.
    document_.Run([&] { document_.History().SetNodes(talewright::RenameEverywhere(document_.Quest(), *location, chosen)); },
                  [](std::exception_ptr failure) { std::rethrow_exception(failure); });
    // The chosen node's texts may have changed, so it is shown again as a click would show it.
    document_.ShowChosen();
}

FindTools* InstallFindTools(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree,
                            QPlainTextEdit& preview)
{
    // The caller need not delete it, because the tree's window is its QObject parent.
    return new FindTools(document, commands, tree, preview);
}

} // namespace talewright
