// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/import/ScriptImport.h"
#include "ui/mainwindow/Unit1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    talewright::PrepareAllocatorForLargeQuests();
    QApplication application(argc, argv);
    talewright::CreateForms();
    talewright::Forms().Form1->show();
    // A script named on the command line comes in once the window is up.
    QTimer::singleShot(0, talewright::Forms().Form1,
                       [] { talewright::ImportFromCommandLine(*talewright::Forms().Form1, QApplication::arguments()); });
    const int result = QApplication::exec();
    talewright::DestroyForms();
    return result;
}
