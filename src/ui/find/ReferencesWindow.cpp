// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/ReferencesWindow.h"

#include "model/References.h"
#include "script/Fields.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/find/Navigator.h"
#include "ui/document/QuestDocument.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace talewright {

namespace {

// The code line of a location's data that holds the byte at offset.
std::string_view LineAt(std::string_view data, std::size_t offset)
{
    // Lines of the code are separated by "@@"; the loop skips separators before the offset and
    // returns the piece holding it, or the last piece. For "a@@goto x@@b" and offset 5, the first
    // separator at 1 is passed, start becomes 3, the next at 9 stops it, and "goto x" is returned.
    const std::string_view code = LocationCode(data);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = code.find("@@", start);
        if (end == std::string_view::npos || end >= offset)
            return code.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end + 2;
    }
}

QString Quoted(std::string_view text)
{
    return QStringLiteral("\"%1\"").arg(FromQuestText(text));
}

// A location entry shows the code line holding the reference. A button entry names its title and
// its location, and, when the reference lies in its data, the title if the offset falls within the
// title's length, else its commands: with title "Go", offset 0 picks the title and offset 5 the
// commands.
QString EntryText(const TReference& reference)
{
    const Node* node = reference.From;
    if (node->Parent() == nullptr)
        return QStringLiteral("Локация %1: %2")
            .arg(Quoted(node->Text()), FromQuestText(LineAt(node->Data(), reference.Offset)));
    const TButtonFields fields = ButtonFields(node->Data());
    const QString button =
        QStringLiteral("Кнопка %1 в локации %2").arg(Quoted(fields.Title), Quoted(node->Parent()->Text()));
    if (!reference.InData)
        return button;
    return QStringLiteral("%1: %2").arg(
        button, FromQuestText(reference.Offset < fields.Title.size() ? fields.Title : fields.Commands));
}

} // namespace

// A Qt::Tool window parented to the tree's window, like the find window.
ReferencesWindow::ReferencesWindow(QuestDocument& document, QuestTreeView& tree, Navigator* navigator)
    : QWidget(tree.window(), Qt::Tool), document_(document), tree_(tree), navigator_(navigator)
{
    setObjectName(QStringLiteral("ReferencesWindow"));
    setWindowTitle(QStringLiteral("Что ведёт сюда"));
    ReferencesSummary = new QLabel(this);
    ReferencesSummary->setObjectName(QStringLiteral("ReferencesSummary"));
    ReferencesSummary->setWordWrap(true);
    ReferencesList = new QListWidget(this);
    ReferencesList->setObjectName(QStringLiteral("ReferencesList"));
    ReferencesList->setAccessibleName(QStringLiteral("Что ведёт сюда"));
    ReferencesList->setUniformItemSizes(true);
    ReferencesSummary->setBuddy(ReferencesList);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ReferencesSummary);
    layout->addWidget(ReferencesList);
    resize(460, 300);

    // Enter and a double-click both activate an entry.
    connect(ReferencesList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Activate(ReferencesList->row(item)); });
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    // Changes while hidden are ignored, since ShowFor rebuilds the list anyway. While visible, the
    // list is marked stale and one rebuild is queued for the next idle turn, so a burst of changes
    // in one turn rebuilds once.
    connect(&document_, &QuestDocument::Changed, this, [this] {
        if (!isVisible())
            return;
        stale_ = true;
        refresh_.start(0, this);
    });
}

// The location is kept as a persistent index, so a later Refresh can tell it was deleted. The list
// is filled before showing, and its first entry is made current so Enter works at once.
void ReferencesWindow::ShowFor(const Node* location)
{
    location_ = QPersistentModelIndex(static_cast<QuestTreeModel*>(tree_.model())->IndexOf(location));
    Refresh();
    show();
    raise();
    activateWindow();
    ReferencesList->setFocus(Qt::ShortcutFocusReason);
    if (ReferencesList->count() > 0)
        ReferencesList->setCurrentRow(0);
}

// The timer is stopped before refreshing so it fires once per burst of changes; other timers go to
// the base class.
void ReferencesWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != refresh_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    refresh_.stop();
    Guarded(this, [this] { Refresh(); });
}

// The current row is remembered by number, not by node, and restored only if the new list still
// has that many rows. nodes_ is rebuilt in step with the list, one node per row.
void ReferencesWindow::Refresh()
{
    stale_ = false;
    refresh_.stop();
    const int row = ReferencesList->currentRow();
    ReferencesList->clear();
    nodes_.clear();
    if (!location_.isValid()) {
        ReferencesSummary->setText(QStringLiteral("Этой локации больше нет."));
        return;
    }
    const Node* location = QuestTreeModel::NodeOf(location_);
    const std::vector<TReference> references = ReferencesTo(document_.Quest(), *location);
    QStringList entries;
    const TReference* last = nullptr;
    for (const TReference& reference : references) {
        const QString entry = EntryText(reference);
        // A node that leads here twice in one way is listed once.
        if (last != nullptr && last->From == reference.From && entries.constLast() == entry)
            continue;
        entries << entry;
        nodes_.push_back(reference.From);
        last = &reference;
    }
    ReferencesList->addItems(entries);
    if (row >= 0 && row < ReferencesList->count())
        ReferencesList->setCurrentRow(row);
    // What leads to a label line of its code still leads here when its own label is taken above.
    if (entries.isEmpty() && !IsFirstWithLabel(document_.Quest(), *location))
        ReferencesSummary->setText(
            QStringLiteral("Сюда ничего не ведёт: метка %1 уже есть у локации выше.").arg(Quoted(location->Text())));
    else if (entries.isEmpty())
        ReferencesSummary->setText(QStringLiteral("Сюда ничего не ведёт: %1.").arg(Quoted(location->Text())));
    else
        ReferencesSummary->setText(QStringLiteral("Ведут в %1: %2").arg(Quoted(location->Text())).arg(entries.size()));
}

// A stale list is rebuilt instead of followed, since its row could name a deleted node; the user
// then activates again on the fresh list. Out-of-range rows are ignored.
void ReferencesWindow::Activate(int row)
{
    if (stale_) {
        // The entry may name a node that is gone: the list is made again first.
        Refresh();
        return;
    }
    if (row < 0 || static_cast<std::size_t>(row) >= nodes_.size())
        return;
    navigator_->GoTo(nodes_[static_cast<std::size_t>(row)]);
}

} // namespace talewright
