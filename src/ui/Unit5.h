/*
 * Declares TForm5, a TDialog with nothing but its constructor.
 */
#pragma once

#include "ui/TDialog.h"

namespace talewright {

class TForm5 : public TDialog {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent);
};

} // namespace talewright
