// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/FindWindow.h"

#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/find/Navigator.h"
#include "ui/document/QuestDocument.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimerEvent>

namespace talewright {

namespace {

// Nodes looked at between two turns of the event loop while counting: a few milliseconds' work.
constexpr std::size_t kNodesPerTurn = 40'000;

} // namespace

// The window is parented to the tree's window as a Qt::Tool, so it floats above the main window
// without blocking it and is destroyed with it; the widgets are built before the connections below
// use them.
FindWindow::FindWindow(QuestDocument& document, QuestTreeView& tree, QPlainTextEdit& preview, Navigator* navigator)
    : QWidget(tree.window(), Qt::Tool), document_(document), tree_(tree), preview_(preview), navigator_(navigator)
{
    setObjectName(QStringLiteral("FindWindow"));
    setWindowTitle(QStringLiteral("Поиск"));
    auto* label = new QLabel(QStringLiteral("Найти:"), this);
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setAccessibleName(QStringLiteral("Найти"));
    label->setBuddy(FindText);
    FindNextButton = new QPushButton(QStringLiteral("Найти далее"), this);
    FindNextButton->setObjectName(QStringLiteral("FindNextButton"));
    FindPreviousButton = new QPushButton(QStringLiteral("Найти ранее"), this);
    FindPreviousButton->setObjectName(QStringLiteral("FindPreviousButton"));
    FindStatus = new QLabel(this);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    FindStatus->setMinimumWidth(120);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(FindText, 0, 1, 1, 2);
    layout->addWidget(FindStatus, 1, 0, 1, 1);
    layout->addWidget(FindNextButton, 1, 1);
    layout->addWidget(FindPreviousButton, 1, 2);
    FindText->setMinimumWidth(220);

    // Enter in the text field and the "next" button take the same path: FindNext, then Search,
    // then Find.
    connect(FindText, &QLineEdit::returnPressed, this, &FindWindow::FindNext);
    connect(FindNextButton, &QPushButton::clicked, this, &FindWindow::FindNext);
    connect(FindPreviousButton, &QPushButton::clicked, this, &FindWindow::FindPrevious);
    // F3 and Shift+F3 are the main window's commands, which work here too.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // Any change of the quest may change the count: it is made again.
    connect(&document_, &QuestDocument::Changed, this, [this] {
        // Recounts when a count is still unfinished, its timer is running, or a match is still
        // shown, because the edit may add or remove matches or move the shown one; after a search
        // that showed nothing and finished counting, the status is left as it is.
        if (!counter_.Done() || counting_.isActive() || shown_.isValid())
            StartCount();
    });
}

// Raising and activating bring back a window that is already open, and selecting all the text lets
// a new search simply overwrite the last one.
void FindWindow::Open()
{
    show();
    raise();
    activateWindow();
    FindText->setFocus(Qt::ShortcutFocusReason);
    FindText->selectAll();
}

void FindWindow::FindNext()
{
    Search(false);
}

void FindWindow::FindPrevious()
{
    Search(true);
}

// F3 from the main window reaches here with this window hidden, so the text comes from
// searchedText_ rather than the field. An empty text opens the hidden window and does nothing when
// the window is already shown.
void FindWindow::Search(bool backward)
{
    // From the main window, F3 repeats the last search; before any, it opens the window.
    const QString typed = isVisible() ? FindText->text() : searchedText_;
    if (typed.isEmpty()) {
        if (!isVisible())
            Open();
        return;
    }
    // Find runs inside Guarded with this window as the parent widget.
    Guarded(this, [&] { Find(typed, backward); });
}

// searchedText_ is stored before the conversion check, so F3 repeats even a text that cannot be
// found. Clearing searched_ makes any later StartCount stop instead of counting.
void FindWindow::Find(const QString& typed, bool backward)
{
    const std::optional<std::string> needle = ToQuestText(typed);
    searchedText_ = typed;
    if (!needle) {
        // A character the quest cannot hold is in none of its texts.
        searched_.clear();
        counting_.stop();
        FindStatus->setText(QStringLiteral("Не найдено"));
        return;
    }
    searched_ = *needle;
    // The search starts from the navigator's active node (current, else selected) and wraps
    // around; the finder is built from the converted bytes, not from the typed QString.
    const TFindHit hit = FindNode(document_.Quest(), navigator_->ActiveNode(), TextFinder(searched_), backward);
    if (hit.Found == nullptr) {
        counting_.stop();
        // Resetting shown_ keeps later quest changes from recounting for a match no longer on
        // screen.
        shown_ = QPersistentModelIndex();
        FindStatus->setText(QStringLiteral("Не найдено"));
        return;
    }
    // GoTo comes first: it records the place left for Back, and it puts the found node in the
    // preview that SelectInPreview then searches. shown_ is a persistent index, so it becomes
    // invalid if the node is deleted.
    navigator_->GoTo(hit.Found);
    shown_ = QPersistentModelIndex(static_cast<QuestTreeModel*>(tree_.model())->IndexOf(hit.Found));
    SelectInPreview(hit);
    StartCount();
}

// Only a hit inside the node's data has text in the preview to select. The typed text is searched
// case-insensitively from the start: for "gold" in "Take GOLD now", at is 5 and the selection
// covers 5 to 9.
void FindWindow::SelectInPreview(const TFindHit& hit)
{
    if (!hit.InData)
        return;
    // The preview shows the code, or the button's statement: the first match there is the one found.
    QPlainTextEdit* preview = &preview_;
    const int at = preview->toPlainText().indexOf(searchedText_, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    QTextCursor cursor = preview->textCursor();
    cursor.setPosition(at);
    cursor.setPosition(at + static_cast<int>(searchedText_.size()), QTextCursor::KeepAnchor);
    preview->setTextCursor(cursor);
    preview->ensureCursorVisible();
}

// Without a converted needle there is nothing to count. The shown node goes to the counter so it
// can report the node's place among all matches.
void FindWindow::StartCount()
{
    if (searched_.empty()) {
        counting_.stop();
        return;
    }
    counter_.Start(document_.Quest(), searched_, shown_.isValid() ? QuestTreeModel::NodeOf(shown_) : nullptr);
    if (shown_.isValid())
        FindStatus->setText(QStringLiteral("Найдено, считаю…"));
    // A zero interval fires whenever the event loop has no other events waiting, so counting
    // proceeds in slices between user events; starting it again restarts the running timer.
    counting_.start(0, this);
}

// Other timers go to the base class. Each tick examines up to kNodesPerTurn nodes; Continue
// returning true ends the count, and only then is the result written.
void FindWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != counting_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (counter_.Continue(kNodesPerTurn)) {
        counting_.stop();
        ShowCount();
    }
}

// With no shown match, or one the counter gave no place (PlaceOfShown 0), only the total is shown,
// or "Не найдено" when it is zero; otherwise, for example, "3 из 17".
void FindWindow::ShowCount()
{
    if (!shown_.isValid() || counter_.PlaceOfShown() == 0) {
        FindStatus->setText(counter_.Matches() == 0 ? QStringLiteral("Не найдено")
                                                    : QStringLiteral("Найдено: %1").arg(counter_.Matches()));
        return;
    }
    FindStatus->setText(QStringLiteral("%1 из %2").arg(counter_.PlaceOfShown()).arg(counter_.Matches()));
}

} // namespace talewright
