// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormsFixture.h"

#include "DialogSteps.h"
#include "ModalDriver.h"
#include "ui/Forms.h"
#include "ui/mainwindow/Unit1.h"

#include <QtTest>

namespace talewright::test {

void FormsFixture::initTestCase()
{
    beforeForms();
    // A QVERIFY failure in beforeForms leaves the forms uncreated, and afterForms is not called.
    if (QTest::currentTestFailed())
        return;
    CreateForms();
    afterForms();
}

void FormsFixture::cleanupTestCase()
{
    DestroyForms();
    afterFormsGone();
}

void FormsFixture::init()
{
    ResetSteps();
    prepare();
}

void FormsFixture::cleanup()
{
    // A fired watchdog or an unexpected window fails the test here even if its own checks passed;
    // check() runs only when both of these pass.
    QVERIFY(!WatchdogFired());
    QCOMPARE(UnexpectedWindows(), QStringList());
    check();
}

void ShowMainWindowInTheCorner()
{
    Forms().Form1->move(0, 0);
    Forms().Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Forms().Form1));
}

} // namespace talewright::test
