/*
 * Sets up the line dialog: its title, client size 379 by 488, object name Form4.
 */
#include "ui/Unit4.h"

namespace talewright {

TForm4::TForm4(QWidget* parent) : TDialog(parent, QStringLiteral("Строка"), QSize(379, 488))
{
    setObjectName(QStringLiteral("Form4"));
}

} // namespace talewright
