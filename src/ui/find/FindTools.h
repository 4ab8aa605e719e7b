// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QObject>

class QPlainTextEdit;

namespace talewright {

class CommandRegistry;
class FindWindow;
class Navigator;
class QuestDocument;
class QuestTreeView;
class ReferencesWindow;

// Find, follow and rename, on the document and the main window's tree and preview:
//   Ctrl+F             the find window; F3, Shift+F3 the next and the previous match
//   F12                follow the current node's target; Alt+Left back, Alt+Right forward
//   Shift+F12          everything that leads to the current location
//   Shift+F2           rename the current location and every reference to it, as one undo step
class FindTools : public QObject {
    Q_OBJECT

public:
    FindTools(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree, QPlainTextEdit& preview);

    FindWindow* Find() const { return find_; }
    ReferencesWindow* References() const { return references_; }
    Navigator* Places() const { return navigator_; }

    void ShowReferences();
    void RenameEverywhere();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QuestDocument& document_;
    QuestTreeView& tree_;
    Navigator* navigator_;
    FindWindow* find_;
    ReferencesWindow* references_;
    // Makes the quest's summaries of targets a slice at a time while the editor waits for input, so
    // that the first Shift+F12 after a Load does not pay for reading the whole quest.
    QBasicTimer summarising_;
};

// Adds the tools to the main window, once, from its FormCreate.
FindTools* InstallFindTools(QuestDocument& document, CommandRegistry& commands, QuestTreeView& tree,
                            QPlainTextEdit& preview);

} // namespace talewright
