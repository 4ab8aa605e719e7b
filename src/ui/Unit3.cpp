/*
 * Sets up the location dialog: its title, client size 347 by 513, object name Form3.
 */
#include "ui/Unit3.h"

namespace talewright {

TForm3::TForm3(QWidget* parent) : TDialog(parent, QStringLiteral("Локация"), QSize(347, 513))
{
    setObjectName(QStringLiteral("Form3"));
}

} // namespace talewright
