#pragma once

#include "ui/TDialog.h"

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace talewright {

class OrderedList;

// The line dialog: one code line from a condition, a main block and an alternative block.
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

} // namespace talewright
