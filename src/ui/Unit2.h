/*
 * Declares TForm2, a TDialog with nothing but its constructor.
 */
#pragma once

#include "ui/TDialog.h"

namespace talewright {

class TForm2 : public TDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent);
};

} // namespace talewright
