// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace talewright {

// The entries of a list box, each kept as the exact bytes of its quest text and shown decoded.
std::vector<std::string> ListEntries(const QListWidget* list);
void SetListEntries(QListWidget* list, const std::vector<std::string>& entries);

// The behaviour shared by every ordered list of the dialogs: Add, Edit, Delete, Move Up and
// Move Down, with a sub-dialog making or changing one entry at a time.
class OrderedList : public QObject {
    Q_OBJECT

public:
    // Shows the sub-dialog prepared for a new entry (nullptr) or for the given one; yields its
    // result text when it was confirmed, nullopt when it was cancelled.
    using SubDialog = std::function<std::optional<std::string>(const std::string* entry)>;

    OrderedList(QListWidget* list, SubDialog subDialog);

    void Add();
    void Edit();
    void Delete();
    void MoveUp();
    void MoveDown();

signals:
    // A double-click anywhere in the list, also beside the entries.
    void DoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selected row, or -1.
    int SelectedRow() const;
    void SelectFirstWhenNoneSelected();
    void Swap(int row, int otherRow);

    QListWidget* list_;
    SubDialog subDialog_;
};

} // namespace talewright
