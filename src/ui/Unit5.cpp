/*
 * Sets up the dialog titled "Комманда": client size 297 by 109, object name Form5.
 */
#include "ui/Unit5.h"

namespace talewright {

TForm5::TForm5(QWidget* parent) : TDialog(parent, QStringLiteral("Комманда"), QSize(297, 109))
{
    setObjectName(QStringLiteral("Form5"));
}

} // namespace talewright
