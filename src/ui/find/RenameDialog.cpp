// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/find/RenameDialog.h"

#include "script/Text.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace talewright {

// The field starts with the current label, selected so typing replaces it. The length limit is
// raised from QLineEdit's default of 32767 so a long label is not cut short.
RenameDialog::RenameDialog(QWidget* parent, const QString& label, Check check)
    : QDialog(parent), check_(std::move(check))
{
    setObjectName(QStringLiteral("RenameDialog"));
    setWindowTitle(QStringLiteral("Переименовать везде"));
    auto* caption = new QLabel(QStringLiteral("Новая метка:"), this);
    NewLabel = new QLineEdit(label, this);
    NewLabel->setObjectName(QStringLiteral("NewLabel"));
    NewLabel->setAccessibleName(QStringLiteral("Новая метка"));
    NewLabel->setMaxLength(std::numeric_limits<int>::max());
    NewLabel->setMinimumWidth(260);
    NewLabel->selectAll();
    caption->setBuddy(NewLabel);
    auto* buttons = new QDialogButtonBox(this);
    RenameOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    RenameOK->setObjectName(QStringLiteral("RenameOK"));
    // As the default button, OK is also pressed by Enter in the field.
    RenameOK->setDefault(true);
    RenameCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    RenameCancel->setObjectName(QStringLiteral("RenameCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(NewLabel);
    layout->addWidget(buttons);
    connect(RenameOK, &QPushButton::clicked, this, &RenameDialog::Confirm);
    connect(RenameCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Three refusals keep the dialog open: text the quest cannot encode, a blank label, and a label
// check_ rejects (check_ reports that one itself). Only success accepts; otherwise focus returns
// to the field with the text untouched.
void RenameDialog::Confirm()
{
    const QString typed = NewLabel->text();
    const std::optional<std::string> label = ToQuestText(typed);
    if (!label) {
        ShowErrorBox(this, RefusedTextMessage(typed));
    } else if (IsBlank(*label)) {
        ShowErrorBox(this, QStringLiteral("Метка не может быть пустой."));
    } else if (check_(*label)) {
        accept();
        return;
    }
    NewLabel->setFocus(Qt::OtherFocusReason);
}

} // namespace talewright
