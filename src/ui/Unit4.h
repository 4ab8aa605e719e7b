#pragma once

#include "ui/TDialog.h"

namespace talewright {

class TForm4 : public TDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent);
};

} // namespace talewright
