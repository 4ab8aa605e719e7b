/*
 * Creates the forms once for the run and checks how start-up wires them. The main window must
 * exist, and each of the four dialogs must have it as its parent widget. The main window must also
 * carry the editor's title. The forms are destroyed again when the run ends.
 */
#include "ModalDriver.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

#include <QtTest>

using namespace talewright;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { CreateForms(); }
    void cleanupTestCase() { DestroyForms(); }

    void startUpCreatesEveryWindowOnce()
    {
        const TForms& forms = Forms();
        QVERIFY(forms.Form1 != nullptr);
        QCOMPARE(forms.Form2->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form3->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form4->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form5->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form1->windowTitle(), QStringLiteral("Редактор Talewright"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
