// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/mainwindow/Unit1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    talewright::PrepareAllocatorForLargeQuests();
    QApplication application(argc, argv);
    talewright::CreateForms();
    talewright::Forms().Form1->show();
    const int result = QApplication::exec();
    talewright::DestroyForms();
    return result;
}
