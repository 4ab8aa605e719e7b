// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/TDialog.h"

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talewright {

class OrderedList;

// The button dialog: a button's target label, title, condition and extra commands.
//
//   Edit3      "Условие" (Label1)                       the condition
//   Edit1      "Метка" (Label2)                         the target label
//   Edit2      "Название" (Label3)                      the title
//   LB         "Дополнительный блок комманд" (Label5)   the extra commands; double-click: Edit
//   BitBtn6    "Add"        a command from the command dialog, before the selected one
//   BitBtn7    "Edit"       the selected command in the command dialog
//   BitBtn8    "Delete"     removes the selected command
//   BitBtn9    "Move Up"    BitBtn10 "Move Down": reorder the commands
//   cmdOK      "OK"         takes the texts over and closes; cmdCancel "Cancel" closes
class TForm2 : public TDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent);

    // Input and result: the extra commands joined with "&".
    std::string Commands;
    // Results of the last OK, trimmed.
    std::string Target;
    std::string Title;
    std::string Condition;

    QLabel* Label1;
    QLineEdit* Edit3;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Label5;
    QListWidget* LB;
    QPushButton* BitBtn6;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn9;
    QPushButton* BitBtn10;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void FormShow() override;
    void cmdOKClick();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void LBDblClick();

private:
    OrderedList* commandList_;
};

} // namespace talewright
