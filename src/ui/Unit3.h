#pragma once

#include "ui/TDialog.h"

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talewright {

class OrderedList;

// The location dialog: a location's label and its code lines.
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

// Runs the line dialog for the code list: emptied for a new line (nullptr) or filled from the
// given line. Yields its LineText when confirmed, nullopt when cancelled.
std::optional<std::string> EditLineInDialog(const std::string* line);

} // namespace talewright
