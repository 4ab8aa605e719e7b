// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/Unit2.h"

#include "script/Text.h"
#include "ui/ErrorBox.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit5.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace talewright {

// The client area is 379 by 433. TDialog adds the 8-pixel border on each side, which gives a fixed
// window of 395 by 449.
TForm2::TForm2(QWidget* parent) : TDialog(parent, QStringLiteral("Кнопка"), QSize(379, 433))
{
    setObjectName(QStringLiteral("Form2"));
    QWidget* client = Client();

    Edit3 = MakeEdit(client, QStringLiteral("Edit3"), {0, 16, 379, 21});
    Edit1 = MakeEdit(client, QStringLiteral("Edit1"), {0, 56, 379, 21});
    Edit2 = MakeEdit(client, QStringLiteral("Edit2"), {0, 96, 379, 21});
    LB = new QListWidget(client);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setGeometry(0, 136, 297, 265);

    Label1 = MakeLabel(client, QStringLiteral("Label1"), QStringLiteral("Условие"), {0, 0}, Edit3);
    Label2 = MakeLabel(client, QStringLiteral("Label2"), QStringLiteral("Метка"), {0, 40}, Edit1);
    Label3 = MakeLabel(client, QStringLiteral("Label3"), QStringLiteral("Название"), {0, 80}, Edit2);
    Label5 = MakeLabel(client, QStringLiteral("Label5"), QStringLiteral("Дополнительный блок комманд"), {0, 120}, LB);

    BitBtn6 = MakeButton(client, QStringLiteral("BitBtn6"), QStringLiteral("Add"), {304, 136, 75, 25});
    BitBtn7 = MakeButton(client, QStringLiteral("BitBtn7"), QStringLiteral("Edit"), {304, 168, 75, 25});
    BitBtn8 = MakeButton(client, QStringLiteral("BitBtn8"), QStringLiteral("Delete"), {304, 200, 75, 25});
    BitBtn9 = MakeButton(client, QStringLiteral("BitBtn9"), QStringLiteral("Move Up"), {304, 288, 75, 25});
    BitBtn10 = MakeButton(client, QStringLiteral("BitBtn10"), QStringLiteral("Move Down"), {304, 320, 75, 25});
    cmdOK = MakeButton(client, QStringLiteral("cmdOK"), QStringLiteral("OK"), {224, 408, 75, 25});
    cmdCancel = MakeButton(client, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), {304, 408, 75, 25});
    SetOkButton(cmdOK);

    // Tab runs from the three edit boxes to OK and Cancel, and only then to the list and its
    // buttons.
    QWidget* const tabOrder[] = {Edit3,   Edit1,   Edit2,   cmdOK,   cmdCancel, LB,
                                 BitBtn6, BitBtn7, BitBtn8, BitBtn9, BitBtn10};
    // Each call links one neighbouring pair, so focus follows the array from its first entry to
    // its last.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Commands of a button are checked with the Field text place, while the line dialog uses
    // LocationCode for its commands.
    commandList_ =
        new OrderedList(LB, [](const std::string* command) { return EditCommandInDialog(command, TTextPlace::Field); });
    connect(BitBtn6, &QPushButton::clicked, this, &TForm2::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm2::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TForm2::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TForm2::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TForm2::BitBtn10Click);
    connect(commandList_, &OrderedList::DoubleClicked, this, &TForm2::LBDblClick);
    connect(cmdOK, &QPushButton::clicked, this, &TForm2::cmdOKClick);
    // Cancel stores nothing, so Target, Title and Condition keep the values of the last OK and
    // Commands keeps its input.
    connect(cmdCancel, &QPushButton::clicked, this, &TForm2::reject);
}

void TForm2::FormShow()
{
    TDialog::FormShow();
    std::vector<std::string> entries;
    // Commands is split on "&" and empty pieces are dropped: "a&&b&" gives the entries a and b.
    // Stray separators therefore disappear on the next OK.
    for (std::string& piece : Explode("&", Commands))
        if (!piece.empty())
            entries.push_back(std::move(piece));
    // The list is refilled on each open, which discards whatever an earlier cancelled session left
    // in it.
    SetListEntries(LB, entries);
    // Focus starts on the target label box (Edit1), even though the condition box comes first in
    // tab order.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm2::cmdOKClick()
{
    Guarded(this, [this] {
        // Every box is checked before anything is stored, so a refusal leaves all results as they were.
        const std::optional<std::string> condition = TypedText(Edit3);
        if (!condition)
            return;
        const std::optional<std::string> target = TypedText(Edit1);
        if (!target)
            return;
        const std::optional<std::string> title = TypedText(Edit2);
        if (!title)
            return;
        // Commands is rebuilt only after all three texts have passed the check. The entries are
        // joined with "&" and trimmed, so the entries a and b give "a&b".
        Commands = Trim(Join(ListEntries(LB), "&"));
        // Every result is stored before accept() closes the dialog, so the caller reads complete
        // values once exec returns.
        Accepted = true;
        Target = Trim(*target);
        Title = Trim(*title);
        Condition = Trim(*condition);
        accept();
    });
}

void TForm2::BitBtn6Click()
{
    Guarded(this, [this] { commandList_->Add(); });
}

void TForm2::BitBtn7Click()
{
    Guarded(this, [this] { commandList_->Edit(); });
}

void TForm2::BitBtn8Click()
{
    Guarded(this, [this] { commandList_->Delete(); });
}

void TForm2::BitBtn9Click()
{
    Guarded(this, [this] { commandList_->MoveUp(); });
}

void TForm2::BitBtn10Click()
{
    Guarded(this, [this] { commandList_->MoveDown(); });
}

void TForm2::LBDblClick()
{
    // A double-click does the same as the Edit button.
    Guarded(this, [this] { commandList_->Edit(); });
}

} // namespace talewright
