// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/Unit5.h"

#include "script/Commands.h"
#include "script/Text.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/Forms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace talewright {

// Every control sits at a fixed position in the 297 by 109 client area; the two buttons share the
// bottom row at y 84, Cancel to the right of OK.
TForm5::TForm5(QWidget* parent) : TDialog(parent, QStringLiteral("Комманда"), QSize(297, 109))
{
    setObjectName(QStringLiteral("Form5"));
    QWidget* client = Client();

    // Created in tab order, so that Cancel also comes first from the dialog itself.
    cmdCancel = MakeButton(client, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), {222, 84, 75, 25});
    cmdOK = MakeButton(client, QStringLiteral("cmdOK"), QStringLiteral("OK"), {144, 84, 75, 25});

    ComboBox1 = new QComboBox(client);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(0, 16, 297, 21);
    ComboBox1->setEditable(false);
    ComboBox1->setMaxVisibleItems(25);
    // The row index is what ComposeCommand takes and RecogniseCommand yields, so the list must
    // hold the captions in the order CommandCaptions gives them.
    for (std::string_view caption : CommandCaptions())
        ComboBox1->addItem(FromQuestText(caption));

    Edit1 = MakeEdit(client, QStringLiteral("Edit1"), {0, 56, 297, 21});

    Label1 = MakeLabel(client, QStringLiteral("Label1"), QStringLiteral("Комманда"), {0, 0}, ComboBox1);
    Label2 = MakeLabel(client, QStringLiteral("Label2"), QStringLiteral("Параметр или код"), {0, 40}, Edit1);
    SetOkButton(cmdOK);

    connect(cmdOK, &QPushButton::clicked, this, &TForm5::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TForm5::reject);
}

void TForm5::FormShow()
{
    TDialog::FormShow();
    // This runs after the base FormShow, so the command list ends up with the focus each time the
    // dialog appears.
    ComboBox1->setFocus(Qt::OtherFocusReason);
}

void TForm5::cmdOKClick()
{
    Guarded(this, [this] {
        const int row = ComboBox1->currentIndex();
        std::string parameter;
        // A row without parameter drops the typed text, so only a text that is kept has to fit the code page.
        if (row < kFirstRowWithoutParameter) {
            // TypedText checks the text against ParamPlace; on nullopt the click returns without
            // accept, so the dialog stays open with the text as typed.
            std::optional<std::string> typed = TypedText(Edit1, ParamPlace);
            if (!typed)
                return;
            parameter = std::move(*typed);
        }
        TComposedCommand composed = ComposeCommand(row, parameter);
        // Results are written only after the parameter and the composition both succeeded;
        // EditCommandInDialog reads Accepted once exec returns.
        Accepted = true;
        Keyword = std::move(composed.Keyword);
        Param = std::move(composed.Param);
        accept();
    });
}

std::optional<std::string> EditCommandInDialog(const std::string* command, TTextPlace place)
{
    TForm5* form = Forms().Form5;
    if (form == nullptr)
        return std::nullopt;
    // It is set before exec, so the OK click checks the parameter against this call's place.
    form->ParamPlace = place;
    if (command == nullptr) {
        form->Edit1->clear();
        form->ComboBox1->setCurrentIndex(0);
    } else {
        // An existing command is split into the row to select and the parameter to show.
        const TRecognisedCommand recognised = RecogniseCommand(*command);
        form->ComboBox1->setCurrentIndex(recognised.Row);
        form->Edit1->setText(FromQuestText(recognised.Param));
    }
    form->exec();
    if (!form->Accepted)
        return std::nullopt;
    // The form is reused between calls, so the flag is cleared here; a dialog closed without OK
    // never sets it and yields nullopt.
    form->Accepted = false;
    // With an empty Param the joining space is trimmed away, so a keyword alone comes back without
    // a trailing blank.
    return Trim(form->Keyword + " " + form->Param);
}

} // namespace talewright
