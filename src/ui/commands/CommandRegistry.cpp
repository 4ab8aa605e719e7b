// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/commands/CommandRegistry.h"

#include "model/Quest.h"

#include <QAction>
#include <QWidget>

namespace talewright {

bool CommandRegistry::AnyNode(const Node* node)
{
    return node != nullptr;
}

bool CommandRegistry::Locations(const Node* node)
{
    // A location is a top-level node, one with no parent.
    return node != nullptr && node->Parent() == nullptr;
}

bool CommandRegistry::Buttons(const Node* node)
{
    // Any node with a parent counts as a button.
    return node != nullptr && node->Parent() != nullptr;
}

CommandRegistry::CommandRegistry(QWidget& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("Commands"));
}

QAction* CommandRegistry::Add(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                              std::function<void()> run, Applies applies, Keys how)
{
    // The action is a child of the window, so the window owns and deletes it.
    auto* action = new QAction(text, &window_);
    action->setObjectName(name);
    if (how == Keys::Taken) {
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // An action's shortcut works only in a widget it has been added to, so Taken keys need
        // this.
        window_.addAction(action);
    } else if (!keys.isEmpty()) {
        // A menu shows what follows the tab as the keys, and takes none of them.
        action->setText(text + QLatin1Char('\t') + keys.constFirst().toString(QKeySequence::NativeText));
    }
    // run is moved into the slot, which keeps it for as long as the connection lasts.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // Entries keep the registration order that All and ForNode return.
    entries_.push_back({action, std::move(applies)});
    return action;
}

QAction* CommandRegistry::Command(const QString& name) const
{
    // A linear search: if two commands share a name, the first one registered is found.
    for (const Entry& entry : entries_)
        if (entry.action->objectName() == name)
            return entry.action;
    return nullptr;
}

void CommandRegistry::AlsoIn(const QString& name, QWidget& window)
{
    // An unknown name changes nothing.
    if (QAction* action = Command(name))
        window.addAction(action);
}

QList<QAction*> CommandRegistry::All() const
{
    QList<QAction*> actions;
    for (const Entry& entry : entries_)
        actions << entry.action;
    return actions;
}

QList<QAction*> CommandRegistry::ForNode(const Node* node) const
{
    QList<QAction*> actions;
    for (const Entry& entry : entries_)
        if (entry.applies && entry.applies(node))
            actions << entry.action;
    return actions;
}

} // namespace talewright
