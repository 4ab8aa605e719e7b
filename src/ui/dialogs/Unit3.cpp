// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/Unit3.h"

#include "script/Fields.h"
#include "script/Text.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit4.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace talewright {

// The client area is 347 by 513 inside the 8-pixel border.
TForm3::TForm3(QWidget* parent) : TDialog(parent, QStringLiteral("Локация"), QSize(347, 513))
{
    setObjectName(QStringLiteral("Form3"));
    QWidget* client = Client();

    Edit1 = MakeEdit(client, QStringLiteral("Edit1"), {0, 16, 347, 21});
    LB = new QListWidget(client);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setGeometry(0, 56, 265, 425);

    Label1 = MakeLabel(client, QStringLiteral("Label1"), QStringLiteral("Метка"), {0, 0}, Edit1);
    Label2 = MakeLabel(client, QStringLiteral("Label2"), QStringLiteral("Код"), {0, 40}, LB);

    BitBtn1 = MakeButton(client, QStringLiteral("BitBtn1"), QStringLiteral("Add"), {272, 56, 75, 25});
    BitBtn6 = MakeButton(client, QStringLiteral("BitBtn6"), QStringLiteral("Edit"), {272, 88, 75, 25});
    BitBtn2 = MakeButton(client, QStringLiteral("BitBtn2"), QStringLiteral("Delete"), {272, 120, 75, 25});
    BitBtn4 = MakeButton(client, QStringLiteral("BitBtn4"), QStringLiteral("Move Up"), {272, 264, 75, 25});
    BitBtn5 = MakeButton(client, QStringLiteral("BitBtn5"), QStringLiteral("Move Down"), {272, 296, 75, 25});
    cmdOK = MakeButton(client, QStringLiteral("cmdOK"), QStringLiteral("OK"), {192, 488, 75, 25});
    cmdCancel = MakeButton(client, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), {272, 488, 75, 25});
    SetOkButton(cmdOK);

    // Tab order follows the layout: label box, list, the list's buttons, then OK and Cancel.
    QWidget* const tabOrder[] = {Edit1, LB, BitBtn1, BitBtn6, BitBtn2, BitBtn4, BitBtn5, cmdOK, cmdCancel};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Each code line is made or changed in the line dialog, from a condition and two command
    // blocks.
    lineList_ = new OrderedList(LB, EditLineInDialog);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm3::BitBtn6Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm3::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm3::BitBtn5Click);
    connect(lineList_, &OrderedList::DoubleClicked, this, &TForm3::LBDblClick);
    connect(cmdOK, &QPushButton::clicked, this, &TForm3::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TForm3::reject);
}

void TForm3::FormShow()
{
    TDialog::FormShow();
    std::vector<std::string> lines;
    // InitialCode is split on "@@" and empty pieces are dropped, so stray separators leave no
    // blank lines in the list.
    for (std::string& piece : Explode("@@", InitialCode))
        if (!piece.empty())
            lines.push_back(std::move(piece));
    SetListEntries(LB, lines);
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm3::cmdOKClick()
{
    Guarded(this, [this] {
        // The label is checked first, and a refused label returns before the lines are looked at.
        const std::optional<std::string> label = TypedText(Edit1);
        if (!label)
            return;
        const std::vector<std::string> lines = ListEntries(LB);
        // When the check names a line, that row is selected and focused so the author sees which
        // entry is meant. The error is then shown and nothing is stored, so the dialog stays open.
        if (const std::optional<std::size_t> runningOn = LineRunningIntoTheNext(lines)) {
            const int row = static_cast<int>(*runningOn);
            LB->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            LB->setFocus(Qt::OtherFocusReason);
            ShowErrorBox(this, LineRunningIntoTheNextMessage(lines[*runningOn]));
            return;
        }
        // The lines are joined with "@@" and trimmed, e.g. lines x and y give "x@@y".
        Code = Trim(Join(lines, "@@"));
        Accepted = true;
        // OK leaves InitialCode as it was; only LocLabel and Code receive the results.
        LocLabel = Trim(*label);
        accept();
    });
}

void TForm3::BitBtn1Click()
{
    Guarded(this, [this] { lineList_->Add(); });
}

void TForm3::BitBtn6Click()
{
    Guarded(this, [this] { lineList_->Edit(); });
}

void TForm3::BitBtn2Click()
{
    Guarded(this, [this] { lineList_->Delete(); });
}

void TForm3::BitBtn4Click()
{
    Guarded(this, [this] { lineList_->MoveUp(); });
}

void TForm3::BitBtn5Click()
{
    Guarded(this, [this] { lineList_->MoveDown(); });
}

void TForm3::LBDblClick()
{
    // A double-click does the same as the Edit button.
    Guarded(this, [this] { lineList_->Edit(); });
}

} // namespace talewright
