// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSteps.h"
#include "FormsFixture.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit5.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace talewright;

// Drives the shared command dialog TForm5 through exec(), checking what OK, Cancel and the close
// box leave in Keyword, Param and Accepted, and how a stored list entry is split into a row and a
// text and then joined again.
class CommandDialogTest : public test::FormsFixture {
    Q_OBJECT

private slots:
    // Each row picks a combo row and types a text: row 0 is free code, so the whole text becomes
    // Param with no keyword, while rows 13 and 14 take no parameter and OK drops whatever was
    // typed.
    void okGivesKeywordAndParameter_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QByteArray>("param");
        QTest::newRow("free code") << 0 << "  if a then b  " << QByteArray() << QByteArray("  if a then b  ");
        QTest::newRow("parameter keeps its spaces") << 1 << "  hello  " << QByteArray("pln") << QByteArray("  hello  ");
        // The typed Cyrillic is stored as one code-page byte per letter, three bytes here, and not
        // as UTF-8.
        QTest::newRow("parameter in Cyrillic") << 4 << "зал" << QByteArray("goto") << QByteArray("\xE7\xE0\xEB");
        QTest::newRow("last row with parameter") << 11 << "x" << QByteArray("invkill") << QByteArray("x");
        QTest::newRow("row without parameter drops the text") << 13 << "text" << QByteArray("anykey") << QByteArray();
        // The dropped text is never stored, so a character the code page lacks does not matter there.
        QTest::newRow("dropped text may hold any character") << 14 << "中" << QByteArray("quit") << QByteArray();
    }

    void okGivesKeywordAndParameter()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QByteArray, keyword);
        QFETCH(QByteArray, param);
        TForm5* form = Forms().Form5;
        // Both results start as "old", so every row proves that OK overwrote them, row 0 included,
        // where Keyword ends up empty.
        form->Keyword = form->Param = "old";
        // Starts true so that the check below fails if the steps never ran.
        bool acceptedBeforeOk = true;
        // exec() below blocks while these steps run on the shown dialog; the click on OK is what
        // ends it.
        test::WhenShown(form, [&] {
            form->ComboBox1->setCurrentIndex(row);
            form->Edit1->clear();
            form->Edit1->insert(typed);
            acceptedBeforeOk = form->Accepted;
            form->cmdOK->click();
        });
        const int result = form->exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(!acceptedBeforeOk);
        QVERIFY(form->Accepted);
        QCOMPARE(QByteArray::fromStdString(form->Keyword), keyword);
        QCOMPARE(QByteArray::fromStdString(form->Param), param);
        // Choosing the row changed nothing else: the typed text is still there.
        QCOMPARE(form->Edit1->text(), typed);
        // The form is shared by every test, so the flag is lowered again for the next one.
        form->Accepted = false;
    }

    void cancelKeepsTheLastResults_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("close box") << true;
    }

    void cancelKeepsTheLastResults()
    {
        QFETCH(bool, closeBox);
        TForm5* form = Forms().Form5;
        // A first, accepted use stores keyword "p" from row 2 and parameter "x " with its trailing
        // space; these are the results that Cancel must leave alone.
        test::AnswerCommandDialog(2, QStringLiteral("x "));
        form->exec();
        // Lowered by hand, so that only the second use could raise it again.
        form->Accepted = false;

        test::WhenShown(form, [&] {
            form->ComboBox1->setCurrentIndex(7);
            form->Edit1->setText(QStringLiteral("slot"));
            if (closeBox)
                form->close();
            else
                form->cmdCancel->click();
        });
        const int result = form->exec();
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!form->Accepted);
        QCOMPARE(form->Keyword, std::string("p"));
        QCOMPARE(form->Param, std::string("x "));
        // The controls keep what this use left in them.
        QCOMPARE(form->ComboBox1->currentIndex(), 7);
        QCOMPARE(form->Edit1->text(), QStringLiteral("slot"));
    }

    void listEntryRoundTripsThroughTheDialog_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("confirmed");
        // The entry is split into a row and a shown text, then joined again on OK: "PLN Hi " opens
        // on row 1 showing "Hi " and comes back as "pln Hi", with the keyword lower-cased and the
        // trailing space gone.
        QTest::newRow("upper-case keyword") << QByteArray("PLN Hi ") << 1 << "Hi " << QByteArray("pln Hi");
        QTest::newRow("keyword alone") << QByteArray("cls") << 15 << "" << QByteArray("cls");
        // A leading space makes the entry free code on row 0, shown whole, and the confirmed
        // result loses that space.
        QTest::newRow("leading space is free code") << QByteArray(" goto x") << 0 << " goto x" << QByteArray("goto x");
        QTest::newRow("parameter dropped on confirm")
            << QByteArray("perkill all") << 12 << "all" << QByteArray("perkill");
    }

    void listEntryRoundTripsThroughTheDialog()
    {
        QFETCH(QByteArray, entry);
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QByteArray, confirmed);
        TForm5* form = Forms().Form5;
        test::SeenCommand onShow;
        // OK is pressed without any change, and onShow records the row and text the dialog opened
        // with.
        test::ConfirmCommandDialog(nullptr, &onShow);
        const std::string command = entry.toStdString();
        // An empty optional would mean the dialog was cancelled, so has_value() below checks that
        // the confirm went through.
        const std::optional<std::string> result = EditCommandInDialog(&command, TTextPlace::Field);
        QCOMPARE(onShow.row, row);
        QCOMPARE(onShow.text, shown);
        QVERIFY(result.has_value());
        QCOMPARE(QByteArray::fromStdString(*result), confirmed);
        // The list took the result over, so the flag is down again.
        QVERIFY(!form->Accepted);
    }
};

QTEST_MAIN(CommandDialogTest)
#include "CommandDialogTest.moc"
