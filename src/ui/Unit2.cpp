/*
 * Sets up the dialog titled "Кнопка": client size 379 by 433, object name Form2.
 */
#include "ui/Unit2.h"

namespace talewright {

TForm2::TForm2(QWidget* parent) : TDialog(parent, QStringLiteral("Кнопка"), QSize(379, 433))
{
    setObjectName(QStringLiteral("Form2"));
}

} // namespace talewright
