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

// The location dialog: a location's label and its code lines.
//
//   Edit1      "Метка" (Label1)   the label
//   LB         "Код" (Label2)     the code lines; double-click: Edit
//   BitBtn1    "Add"              a line from the line dialog, before the selected one
//   BitBtn6    "Edit"             the selected line in the line dialog
//   BitBtn2    "Delete"           removes the selected line
//   BitBtn4    "Move Up"          BitBtn5 "Move Down": reorder the lines
//   cmdOK      "OK"               takes the label and lines over and closes; cmdCancel "Cancel" closes
class TForm3 : public TDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent);

    // Input: the location data to show, code lines joined with "@@".
    std::string InitialCode;
    // Results of the last OK.
    std::string LocLabel;
    std::string Code;

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QListWidget* LB;
    QPushButton* BitBtn1;
    QPushButton* BitBtn6;
    QPushButton* BitBtn2;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void FormShow() override;
    void cmdOKClick();
    void BitBtn1Click();
    void BitBtn6Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void LBDblClick();

private:
    OrderedList* lineList_;
};

} // namespace talewright
