// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Forms.h"

#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/dialogs/Unit4.h"
#include "ui/dialogs/Unit5.h"
#include "ui/mainwindow/Unit1.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>

namespace talewright {

namespace {

TForms forms;

// Tahoma where the system has it; otherwise Wine's metric-compatible Tahoma from Debian's fonts-wine.
void UseTahoma()
{
    const QString tahoma = QStringLiteral("Tahoma");
    if (!QFontDatabase::families().contains(tahoma)) {
        for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            if (QFile::exists(QString::fromLatin1(path)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
    if (QFontDatabase::families().contains(tahoma))
        QApplication::setFont(QFont(tahoma, 8));
}

// The icon every window shows, and the menu entry a desktop matches the running program to.
void UseDesktopIdentity()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/talewright.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.talewright.talewright"));
}

} // namespace

const TForms& Forms()
{
    return forms;
}

void CreateForms()
{
    UseTahoma();
    UseDesktopIdentity();
    forms.Form1 = new TForm1();
    forms.Form2 = new TForm2(forms.Form1);
    forms.Form3 = new TForm3(forms.Form1);
    forms.Form4 = new TForm4(forms.Form1);
    forms.Form5 = new TForm5(forms.Form1);
}

void DestroyForms()
{
    delete forms.Form1;
    forms = TForms{};
}

} // namespace talewright
