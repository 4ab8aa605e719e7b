// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/TDialog.h"

#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talewright {

// The command dialog: one command of the command table and its parameter, or free code.
//
//   ComboBox1  "Комманда" (Label1)           the command table's captions; row 0 is free code
//   Edit1      "Параметр или код" (Label2)   the parameter, or the whole command for row 0
//   cmdOK      "OK"       composes Keyword and Param and closes; cmdCancel "Cancel" closes
class TForm5 : public TDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent);

    // Input: where the command is stored, which decides the separators the parameter may not hold.
    TTextPlace ParamPlace = TTextPlace::Field;

    // Results of the last OK, in the quest's code page.
    std::string Keyword;
    std::string Param;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void FormShow() override;
    void cmdOKClick();
};

// Runs the command dialog for a command list stored in the given place: prepared empty for a new
// command (nullptr) or from the given command text. Yields the command text when confirmed, nullopt
// when cancelled.
std::optional<std::string> EditCommandInDialog(const std::string* command, TTextPlace place);

} // namespace talewright
