// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/OrderedList.h"

#include "ui/CodePage.h"

#include <QByteArray>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace talewright {

namespace {

// The decoded text is only for the eye; the bytes travel with the item so nothing is lost on the way back.
void SetEntry(QListWidgetItem* item, const std::string& entry)
{
    // FromQuestText gives only the shown text; EntryOf reads the UserRole bytes and never this
    // text.
    item->setText(FromQuestText(entry));
    // The QByteArray is built with the entry's size, so any zero bytes inside the entry are kept
    // as well.
    item->setData(Qt::UserRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
}

std::string EntryOf(const QListWidgetItem* item)
{
    // An item that never went through SetEntry has no UserRole data, and reading it yields an
    // empty string.
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

QListWidgetItem* NewItem(const std::string& entry)
{
    auto* item = new QListWidgetItem();
    SetEntry(item, entry);
    return item;
}

} // namespace

std::vector<std::string> ListEntries(const QListWidget* list)
{
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    // Rows are read in their displayed order, so the order that Swap produced is the order
    // returned.
    for (int row = 0; row < list->count(); ++row)
        entries.push_back(EntryOf(list->item(row)));
    return entries;
}

void SetListEntries(QListWidget* list, const std::vector<std::string>& entries)
{
    // clear deletes the old items, so the list afterwards holds exactly the given entries, or
    // nothing when entries is empty.
    list->clear();
    for (const std::string& entry : entries)
        list->addItem(NewItem(entry));
}

// Parented to the list, this object is destroyed with it. In-place editing is switched off, so
// entries change only through the sub-dialog.
OrderedList::OrderedList(QListWidget* list, SubDialog subDialog)
    : QObject(list), list_(list), subDialog_(std::move(subDialog))
{
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events arrive at the viewport, so the filter also catches a double-click on the empty
    // space below the entries.
    list_->viewport()->installEventFilter(this);
}

int OrderedList::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // With SingleSelection at most one item can be selected, so the first selected item is the
    // only one.
    return selected.isEmpty() ? -1 : list_->row(selected.first());
}

void OrderedList::SelectFirstWhenNoneSelected()
{
    if (SelectedRow() < 0 && list_->count() > 0)
        list_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void OrderedList::Add()
{
    // After this call a row is selected whenever the list has entries, so Add appends only to an
    // empty list. Otherwise the new entry goes before the selected one: rows a, b, c with b
    // selected become a, X, b, c.
    SelectFirstWhenNoneSelected();
    const std::optional<std::string> result = subDialog_(nullptr);
    // An empty result is treated like a cancel, so no blank entry is ever inserted.
    if (!result || result->empty())
        return;
    const int row = SelectedRow();
    list_->insertItem(row < 0 ? list_->count() : row, NewItem(*result));
}

void OrderedList::Edit()
{
    if (list_->count() == 0)
        return;
    SelectFirstWhenNoneSelected();
    const int row = SelectedRow();
    // row is valid here because the list is non-empty and a selection was just ensured.
    const std::string entry = EntryOf(list_->item(row));
    const std::optional<std::string> result = subDialog_(&entry);
    // The list cannot change while the sub-dialog is modal, so the row still holds the entry.
    if (result && !result->empty())
        SetEntry(list_->item(row), *result);
}

void OrderedList::Delete()
{
    const int row = SelectedRow();
    // takeItem removes the item from the list but leaves it to the caller, hence the delete.
    if (row >= 0)
        delete list_->takeItem(row);
}

void OrderedList::MoveUp()
{
    const int row = SelectedRow();
    // With the first row selected or nothing selected, this does nothing.
    if (list_->count() > 1 && row > 0)
        Swap(row, row - 1);
}

void OrderedList::MoveDown()
{
    const int row = SelectedRow();
    // With the last row selected, for example row 2 of 3, this does nothing.
    if (list_->count() > 1 && row >= 0 && row < list_->count() - 1)
        Swap(row, row + 1);
}

void OrderedList::Swap(int row, int otherRow)
{
    // The two items swap their bytes and text instead of trading places. The selection then
    // follows to otherRow, so repeated moves carry the same entry: a, b, c with c selected becomes
    // a, c, b with c still selected.
    const std::string moved = EntryOf(list_->item(row));
    SetEntry(list_->item(row), EntryOf(list_->item(otherRow)));
    SetEntry(list_->item(otherRow), moved);
    list_->setCurrentRow(otherRow, QItemSelectionModel::ClearAndSelect);
}

bool OrderedList::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: while the list is being destroyed its viewport still sends events, and the
    // list may no longer be asked for anything.
    if (event->type() == QEvent::MouseButtonDblClick && watched == list_->viewport() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The event is consumed, so the list's own double-click handling does not run.
        emit DoubleClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace talewright
