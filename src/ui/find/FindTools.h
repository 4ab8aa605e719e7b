// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QObject>

namespace talewright {

class FindWindow;
class Navigator;
class ReferencesWindow;
class TForm1;

// Find, follow and rename in the main window:
//   Ctrl+F             the find window; F3, Shift+F3 the next and the previous match
//   F12                follow the current node's target; Alt+Left back, Alt+Right forward
//   Shift+F12          everything that leads to the current location
//   Shift+F2           rename the current location and every reference to it, as one undo step
class FindTools : public QObject {
    Q_OBJECT

public:
    explicit FindTools(TForm1* form);

    FindWindow* Find() const { return find_; }
    ReferencesWindow* References() const { return references_; }
    Navigator* Places() const { return navigator_; }

    void ShowReferences();
    void RenameEverywhere();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Keys of the main window that leave an in-place rename alone.
    template <typename Slot> void AddKey(const QKeySequence& key, Slot slot);

    TForm1* form_;
    Navigator* navigator_;
    FindWindow* find_;
    ReferencesWindow* references_;
    // Makes the quest's summaries of targets a slice at a time while the editor waits for input, so
    // that the first Shift+F12 after a Load does not pay for reading the whole quest.
    QBasicTimer summarising_;
};

// Adds the tools to the main window, once, from its FormCreate.
FindTools* InstallFindTools(TForm1* form);

} // namespace talewright
