// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/TDialog.h"

#include "ui/CodePage.h"
#include "ui/ErrorBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <limits>

namespace talewright {

TDialog::TDialog(QWidget* parent, const QString& caption, QSize clientSize)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      client_(new QWidget(this))
{
    setWindowTitle(caption);
    client_->setObjectName(QStringLiteral("Client"));
    client_->setGeometry(kBorder, kBorder, clientSize.width(), clientSize.height());
    setFixedSize(clientSize.width() + 2 * kBorder, clientSize.height() + 2 * kBorder);
    setSizeGripEnabled(false);
    setModal(true);
}

void TDialog::SetOkButton(QPushButton* ok)
{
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

std::optional<std::string> TDialog::TypedText(QLineEdit* edit, TTextPlace place)
{
    const QString text = edit->text();
    std::optional<std::string> bytes = ToQuestText(text, place);
    if (!bytes) {
        ShowErrorBox(this, RefusedTextMessage(text, place));
        edit->setFocus(Qt::OtherFocusReason);
    }
    return bytes;
}

void TDialog::showEvent(QShowEvent* event)
{
    // A spontaneous show is the window coming back from being minimised: the author's edits stay.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    if (lastPosition_)
        move(*lastPosition_);
    // Dialogs nest; each one stays above the dialog that opened it, not just above the main window.
    if (QWindow* handle = windowHandle()) {
        QWidget* opener = QApplication::activeModalWidget();
        if (opener == nullptr || opener == this)
            opener = parentWidget();
        handle->setTransientParent(opener != nullptr ? opener->window()->windowHandle() : nullptr);
    }
    FormShow();
    QDialog::showEvent(event);
}

void TDialog::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        lastPosition_ = pos();
    QDialog::hideEvent(event);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint position, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(position);
    label->adjustSize();
    if (buddy != nullptr) {
        label->setBuddy(buddy);
        // A list's accessible name is not taken from its buddy label the way an edit box's is.
        buddy->setAccessibleName(text);
    }
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Enter on a focused button presses that button, as on every desktop.
    button->setAutoDefault(true);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

} // namespace talewright
