// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "script/Fields.h"

#include <QDialog>
#include <QPoint>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talewright {

// What every dialog of the editor shares: a fixed size around a client area with an 8-pixel border,
// Esc bound to nothing (the close box still cancels), Enter pressing OK unless another push button
// has the focus, centred on the main window the first time and afterwards opened where it was last,
// and the Accepted flag cleared each time it opens.
class TDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kBorder = 8;

    // Set only by OK; cleared each time the dialog is shown.
    bool Accepted = false;

public slots:
    // Runs each time the dialog opens, not when it comes back from being minimised; each dialog adds
    // its own preparation after clearing Accepted.
    virtual void FormShow() { Accepted = false; }

protected:
    TDialog(QWidget* parent, const QString& caption, QSize clientSize);

    // The area inside the border, where the controls stand at their own positions.
    QWidget* Client() const { return client_; }

    // OK is what Enter presses, except on a push button that has the focus: that one is pressed.
    void SetOkButton(QPushButton* ok);

    // The text of an edit box in the quest's code page, for its place in the quest. A character the
    // code page cannot hold, or a separator that would cut the text there, is reported and nullopt
    // returned, so that OK stores nothing and the dialog stays open with the text.
    std::optional<std::string> TypedText(QLineEdit* edit, TTextPlace place = TTextPlace::Field);

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* client_;
    std::optional<QPoint> lastPosition_;
};

// A control's label, with the control as its buddy so that a screen reader announces it.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint position, QWidget* buddy);
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, QRect geometry);
// An edit box that holds a text of any length: a long text from a project file must survive an OK.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect geometry);

} // namespace talewright
