// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QuestSearch.h"

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace talewright {

class Navigator;
class QuestDocument;
class QuestTreeView;

// Find (Ctrl+F): a small window, not modal, over the main window.
//
//   FindText          "Найти"          the text to find; Enter finds the next match
//   FindNextButton    "Найти далее"    F3: the next node holding the text, after the current one, around the end
//   FindPreviousButton "Найти ранее"   Shift+F3: the same backwards
//   FindStatus        the place of the shown match among all ("3 из 17"), or "Не найдено"
//
// A match is shown as a click on its node would show it, and the preview selects the matched text.
// The count of matches follows, a piece at a time, without delaying the match.
class FindWindow : public QWidget {
    Q_OBJECT

public:
    // The preview selects the matched text; the tree keeps the shown match while it lives.
    FindWindow(QuestDocument& document, QuestTreeView& tree, QPlainTextEdit& preview, Navigator* navigator);

    QLineEdit* FindText;
    QPushButton* FindNextButton;
    QPushButton* FindPreviousButton;
    QLabel* FindStatus;

    // Ctrl+F: shows the window with its text selected.
    void Open();
    // F3 and Shift+F3; before anything was searched they open the window.
    void FindNext();
    void FindPrevious();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Search(bool backward);
    void Find(const QString& typed, bool backward);
    void SelectInPreview(const TFindHit& hit);
    void StartCount();
    void ShowCount();

    QuestDocument& document_;
    QuestTreeView& tree_;
    QPlainTextEdit& preview_;
    Navigator* navigator_;
    std::string searched_;
    QString searchedText_;
    QPersistentModelIndex shown_;
    MatchCounter counter_;
    QBasicTimer counting_;
};

} // namespace talewright
