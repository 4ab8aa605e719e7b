// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/dialogs/TDialog.h"

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talewright {

class OrderedList;

// The line dialog: one code line from a condition, a main block and an alternative block.
//
//   Edit2      "Условие" (Label3)                       the condition
//   LB1        "Основной блок комманд" (Label4)         the main block; double-click: Edit
//   LB2        "Альтернативный блок комманд" (Label5)   the alternative block; double-click: Edit
//   BitBtn1 to BitBtn5     "Add", "Edit", "Delete", "Move Up", "Move Down" for LB1, through the
//                          command dialog
//   BitBtn6 to BitBtn10    the same for LB2
//   BitBtn12   "OK"        composes the line and closes; BitBtn11 "Cancel" closes
class TForm4 : public TDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent);

    // Result of the last OK; empty when no line results.
    std::string LineText;

    QLabel* Label3;
    QLineEdit* Edit2;
    QLabel* Label4;
    QListWidget* LB1;
    QLabel* Label5;
    QListWidget* LB2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn9;
    QPushButton* BitBtn10;
    QPushButton* BitBtn11;
    QPushButton* BitBtn12;

public slots:
    void FormShow() override;
    void cmdOKClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void LB1DblClick();
    void LB2DblClick();

private:
    OrderedList* mainList_;
    OrderedList* alternativeList_;
};

// Runs the line dialog for the location dialog's code list: emptied for a new line (nullptr) or
// filled from the given line. Yields its LineText when confirmed, nullopt when cancelled.
std::optional<std::string> EditLineInDialog(const std::string* line);

} // namespace talewright
