// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace talewright {

class Node;

// Every command an author can run, each once: an action with its Russian name, its keys and what it
// does. The main window's keys are its actions' shortcuts; the tree's menu lists the actions that apply
// to the node under it, with their keys.
//
// A new command is a few lines where its tool is set up:
//
//     QAction* import = registry.Add(QStringLiteral("ImportUrq"), QStringLiteral("Импорт URQ…"),
//                                    {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { Import(); });
//
// and, to be offered in the tree's menu, a last argument saying to which nodes it applies
// (CommandRegistry::AnyNode, Locations or Buttons, or a function of the node). Its keys work in the main
// window; AlsoIn makes them work in another window of ours as well (F3 in the find window). Keys the
// tree handles itself (Space, Enter, F2) are registered with Keys::ShownOnly: they are shown, not taken.
class CommandRegistry : public QObject {
    Q_OBJECT

public:
    using Applies = std::function<bool(const Node* node)>;
    static bool AnyNode(const Node* node);
    static bool Locations(const Node* node);
    static bool Buttons(const Node* node);

    enum class Keys {
        // The keys run the command while the window the action is in is active.
        Taken,
        // A widget handles the keys itself; the action only names them.
        ShownOnly,
    };

    // Actions' keys work in window, the main window, which keeps them.
    explicit CommandRegistry(QWidget& window);

    // Registers a command; its objectName is name. applies decides whether the tree's menu offers it
    // for a node; without it, the command is not in that menu.
    QAction* Add(const QString& name, const QString& text, const QList<QKeySequence>& keys,
                 std::function<void()> run, Applies applies = {}, Keys how = Keys::Taken);
    // The command registered under name; none when there is no such command.
    QAction* Command(const QString& name) const;
    // The command's keys work in window too while it is active.
    void AlsoIn(const QString& name, QWidget& window);
    // Every command, in the order they were registered.
    QList<QAction*> All() const;
    // The commands the tree's menu offers for node, in the order they were registered.
    QList<QAction*> ForNode(const Node* node) const;

private:
    struct Entry {
        QAction* action;
        Applies applies;
    };

    QWidget& window_;
    std::vector<Entry> entries_;
};

} // namespace talewright
