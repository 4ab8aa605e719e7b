// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace talewright {

// Rename everywhere (Shift+F2): asks for a location's new label, the current one filled in. OK hands
// the label to the check; a refused one leaves the dialog open with the text as typed.
//
//   NewLabel      "Новая метка"
//   RenameOK      "OK"
//   RenameCancel  "Отмена"
class RenameDialog : public QDialog {
    Q_OBJECT

public:
    // accept returns whether the label was taken; it shows its own refusal when not.
    using Check = std::function<bool(const std::string& label)>;

    RenameDialog(QWidget* parent, const QString& label, Check check);

    QLineEdit* NewLabel;
    QPushButton* RenameOK;
    QPushButton* RenameCancel;

private:
    void Confirm();

    Check check_;
};

} // namespace talewright
