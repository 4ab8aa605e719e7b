// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/Unit4.h"

#include "script/CodeLine.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit5.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace talewright {

namespace {

// Only the name and geometry are set here; selection and edit modes come from the OrderedList
// attached later.
QListWidget* MakeList(QWidget* parent, const QString& name, QRect geometry)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    return list;
}

} // namespace

// The client area is 379 by 488 inside the 8-pixel border.
TForm4::TForm4(QWidget* parent) : TDialog(parent, QStringLiteral("Строка"), QSize(379, 488))
{
    setObjectName(QStringLiteral("Form4"));
    QWidget* client = Client();

    Edit2 = MakeEdit(client, QStringLiteral("Edit2"), {0, 16, 377, 21});
    LB1 = MakeList(client, QStringLiteral("LB1"), {0, 56, 297, 193});
    LB2 = MakeList(client, QStringLiteral("LB2"), {0, 272, 297, 185});

    Label3 = MakeLabel(client, QStringLiteral("Label3"), QStringLiteral("Условие"), {0, 0}, Edit2);
    Label4 = MakeLabel(client, QStringLiteral("Label4"), QStringLiteral("Основной блок комманд"), {0, 40}, LB1);
    Label5 = MakeLabel(client, QStringLiteral("Label5"), QStringLiteral("Альтернативный блок комманд"), {0, 256}, LB2);

    const QString captions[] = {QStringLiteral("Add"), QStringLiteral("Edit"), QStringLiteral("Delete"),
                                QStringLiteral("Move Up"), QStringLiteral("Move Down")};
    // These are the vertical offsets of the five buttons beside each list, with a larger gap
    // between Delete and Move Up.
    const int rows[] = {0, 32, 64, 112, 144};
    QPushButton** const buttons[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5,
                                     &BitBtn6, &BitBtn7, &BitBtn8, &BitBtn9, &BitBtn10};
    // One loop builds both columns of buttons: i from 0 to 4 sits beside LB1 from top 56, and i
    // from 5 to 9 beside LB2 from top 272. For example, i = 7 gets the name BitBtn8, the caption
    // "Delete" and the top 272 + 64 = 336.
    for (int i = 0; i < 10; ++i) {
        const int top = (i < 5 ? 56 : 272) + rows[i % 5];
        *buttons[i] = MakeButton(client, QStringLiteral("BitBtn%1").arg(i + 1), captions[i % 5], {304, top, 75, 25});
    }
    // Cancel and OK sit below LB2, at top 463.
    BitBtn11 = MakeButton(client, QStringLiteral("BitBtn11"), QStringLiteral("Cancel"), {304, 463, 75, 25});
    BitBtn12 = MakeButton(client, QStringLiteral("BitBtn12"), QStringLiteral("OK"), {224, 463, 75, 25});
    SetOkButton(BitBtn12);

    // Both lists come before all of the buttons in tab order.
    QWidget* const tabOrder[] = {Edit2,   LB1,     LB2,     BitBtn1, BitBtn2,  BitBtn3,  BitBtn4, BitBtn5,
                                 BitBtn6, BitBtn7, BitBtn8, BitBtn9, BitBtn10, BitBtn11, BitBtn12};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The commands of a line are part of a location's code.
    const auto editCommand = [](const std::string* command) {
        return EditCommandInDialog(command, TTextPlace::LocationCode);
    };
    // Both lists get a copy of the same lambda, so commands in either block are checked as
    // location code.
    mainList_ = new OrderedList(LB1, editCommand);
    alternativeList_ = new OrderedList(LB2, editCommand);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm4::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm4::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm4::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm4::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm4::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm4::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm4::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TForm4::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TForm4::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TForm4::BitBtn10Click);
    connect(mainList_, &OrderedList::DoubleClicked, this, &TForm4::LB1DblClick);
    connect(alternativeList_, &OrderedList::DoubleClicked, this, &TForm4::LB2DblClick);
    connect(BitBtn12, &QPushButton::clicked, this, &TForm4::cmdOKClick);
    connect(BitBtn11, &QPushButton::clicked, this, &TForm4::reject);
}

void TForm4::FormShow()
{
    // The caller has filled the controls, and the focus stays where the last use left it.
    TDialog::FormShow();
}

void TForm4::cmdOKClick()
{
    Guarded(this, [this] {
        // The condition becomes part of a location's code.
        const std::optional<std::string> condition = TypedText(Edit2, TTextPlace::LocationCode);
        if (!condition)
            return;
        LineText.clear();
        Accepted = true;
        // ComposeLine builds the line from the checked condition and the entries of both lists,
        // each in displayed order.
        LineText = ComposeLine(*condition, ListEntries(LB1), ListEntries(LB2));
        accept();
    });
}

void TForm4::BitBtn1Click()
{
    Guarded(this, [this] { mainList_->Add(); });
}

void TForm4::BitBtn2Click()
{
    Guarded(this, [this] { mainList_->Edit(); });
}

void TForm4::BitBtn3Click()
{
    Guarded(this, [this] { mainList_->Delete(); });
}

void TForm4::BitBtn4Click()
{
    Guarded(this, [this] { mainList_->MoveUp(); });
}

void TForm4::BitBtn5Click()
{
    Guarded(this, [this] { mainList_->MoveDown(); });
}

void TForm4::BitBtn6Click()
{
    Guarded(this, [this] { alternativeList_->Add(); });
}

void TForm4::BitBtn7Click()
{
    Guarded(this, [this] { alternativeList_->Edit(); });
}

void TForm4::BitBtn8Click()
{
    Guarded(this, [this] { alternativeList_->Delete(); });
}

void TForm4::BitBtn9Click()
{
    Guarded(this, [this] { alternativeList_->MoveUp(); });
}

void TForm4::BitBtn10Click()
{
    Guarded(this, [this] { alternativeList_->MoveDown(); });
}

void TForm4::LB1DblClick()
{
    Guarded(this, [this] { mainList_->Edit(); });
}

void TForm4::LB2DblClick()
{
    // A double-click on LB2 edits the selected entry of the alternative block.
    Guarded(this, [this] { alternativeList_->Edit(); });
}

// One shared Form4 instance serves every call, which is why all controls are reset or refilled
// before each run.
std::optional<std::string> EditLineInDialog(const std::string* line)
{
    TForm4* form = Forms().Form4;
    // When there is no line dialog, the call behaves like a cancel.
    if (form == nullptr)
        return std::nullopt;
    // Every control is set, so nothing of the line dialog's last use leaks into this one.
    if (line == nullptr) {
        form->Edit2->clear();
        SetListEntries(form->LB1, {});
        SetListEntries(form->LB2, {});
    } else {
        // ParseLine splits an existing line into its condition and two command blocks. These
        // refill the three controls, and the condition is shown decoded.
        const TParsedLine parsed = ParseLine(*line);
        form->Edit2->setText(FromQuestText(parsed.Condition));
        SetListEntries(form->LB1, parsed.Main);
        SetListEntries(form->LB2, parsed.Alternative);
    }
    // exec blocks until OK or close. FormShow clears Accepted on each open, so only an OK in this
    // run can set it.
    form->exec();
    if (!form->Accepted)
        return std::nullopt;
    // The flag is cleared right after it is read, so it does not stay true while the dialog is
    // hidden.
    form->Accepted = false;
    // LineText may be empty. OrderedList treats an empty result like a cancel, so no blank line
    // enters the location's list.
    return form->LineText;
}

} // namespace talewright
