#pragma once

#include "ui/TDialog.h"

namespace talewright {

class TForm3 : public TDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent);
};

} // namespace talewright
