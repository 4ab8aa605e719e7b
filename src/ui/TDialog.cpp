/*
 * Base of the program's fixed-size modal dialogs, whose controls sit on a client widget inset by
 * kBorder on every side. It takes Esc away from QDialog, remembers the dialog's position when it
 * hides and restores it on the next show, and calls FormShow on every show before the base show
 * event. TypedText converts a line edit's text to the quest code page and shows an error box when
 * the text is refused; MakeLabel and MakeButton place controls at fixed spots.
 */
#include "ui/TDialog.h"

#include "ui/CodePage.h"
#include "ui/ErrorBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace talewright {

TDialog::TDialog(QWidget* parent, const QString& caption, QSize clientSize)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      client_(new QWidget(this))
{
    setWindowTitle(caption);
    client_->setObjectName(QStringLiteral("Client"));
    client_->setGeometry(kBorder, kBorder, clientSize.width(), clientSize.height());
    // The window is the client plus a border on each side: width + 2·kBorder by height +
    // 2·kBorder.
    setFixedSize(clientSize.width() + 2 * kBorder, clientSize.height() + 2 * kBorder);
    setSizeGripEnabled(false);
    setModal(true);
}

void TDialog::SetOkButton(QPushButton* ok)
{
    // Only the OK button acts on Enter; no other button becomes the default by gaining the focus.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    ok->setDefault(true);
}

void TDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc is bound to nothing here; QDialog would reject.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<std::string> TDialog::TypedText(QLineEdit* edit)
{
    const QString text = edit->text();
    std::optional<std::string> bytes = ToQuestText(text);
    if (!bytes) {
        ShowErrorBox(this, UnencodableTextMessage(text));
        // The focus goes back to the refused edit so the text can be corrected at once; the caller
        // gets nullopt.
        edit->setFocus(Qt::OtherFocusReason);
    }
    return bytes;
}

void TDialog::showEvent(QShowEvent* event)
{
    // The first show keeps the placement Qt chooses.
    if (lastPosition_)
        move(*lastPosition_);
    // Dialogs nest; each one stays above the dialog that opened it, not just above the main window.
    if (QWindow* handle = windowHandle()) {
        QWidget* opener = QApplication::activeModalWidget();
        // When no modal widget is active, or this dialog is that widget, the parent stands in as
        // the opener.
        if (opener == nullptr || opener == this)
            opener = parentWidget();
        handle->setTransientParent(opener != nullptr ? opener->window()->windowHandle() : nullptr);
    }
    // FormShow runs before QDialog's own show handling.
    FormShow();
    QDialog::showEvent(event);
}

void TDialog::hideEvent(QHideEvent* event)
{
    lastPosition_ = pos();
    QDialog::hideEvent(event);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint position, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(position);
    // The label is sized to its text, since no size is given.
    label->adjustSize();
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // No button becomes default on focus; SetOkButton picks the one default.
    button->setAutoDefault(false);
    return button;
}

} // namespace talewright
