// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSteps.h"
#include "FormsFixture.h"
#include "ModalDriver.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit3.h"
#include "ui/dialogs/Unit4.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace talewright;

namespace {

// What the line dialog showed when the location dialog opened it.
struct PreparedLine {
    // Set only from inside the line dialog's show callback, so a test that never saw the line
    // dialog open fails on its QVERIFY instead of comparing default values.
    bool opened = false;
    QString condition;
    QStringList main;
    QStringList alternative;
};

// Plays the line dialog's part: each action is "condition=TEXT", "main+=ROW|TEXT", "alt+=ROW|TEXT",
// "main-=INDEX", "ok" or "cancel".
void PlayLineDialog(PreparedLine& prepared, const QStringList& actions)
{
    // The callback below is registered before anything opens the line dialog, because that dialog
    // runs as a nested modal loop and a later registration would never run.
    TForm4* line = Forms().Form4;
    test::WhenShown(
        line,
        [&prepared, line, actions] {
            // This snapshot is taken before any action runs, so it records what the location
            // dialog put into the line dialog rather than what the script typed.
            prepared = {true, line->Edit2->text(), test::ShownEntries(line->LB1), test::ShownEntries(line->LB2)};
            for (const QString& action : actions) {
                // Everything before the first '=' is the verb and everything after it is the
                // argument, so "condition= a > 1 " gives the verb "condition" and the argument " a
                // > 1 " with its spaces kept.
                const QString verb = action.section(QLatin1Char('='), 0, 0);
                const QString argument = action.section(QLatin1Char('='), 1);
                if (verb == QLatin1String("condition")) {
                    line->Edit2->setText(argument);
                } else if (verb == QLatin1String("main+") || verb == QLatin1String("alt+")) {
                    // Through the command dialog, the third level.
                    test::AnswerCommandDialog(argument.section(QLatin1Char('|'), 0, 0).toInt(),
                                              argument.section(QLatin1Char('|'), 1), line);
                    (verb == QLatin1String("main+") ? line->BitBtn1 : line->BitBtn6)->click();
                } else if (verb == QLatin1String("main-")) {
                    // ClearAndSelect leaves only this row selected, so BitBtn3 acts on exactly one
                    // entry: "main-=0" picks the first main entry.
                    line->LB1->setCurrentRow(argument.toInt(), QItemSelectionModel::ClearAndSelect);
                    line->BitBtn3->click();
                } else if (verb == QLatin1String("ok")) {
                    // The actions are played in order, so anything after "ok" or "cancel" acts on
                    // a closed dialog.
                    line->BitBtn12->click();
                } else if (verb == QLatin1String("cancel")) {
                    line->BitBtn11->click();
                }
            }
            // A script that forgot to close the dialog would otherwise hang.
            if (line->isVisible())
                line->BitBtn11->click();
        },
        Forms().Form3);
}

} // namespace

// The location dialog, its line list and the line dialog, with real nested dialogs three deep.
class LineAndLocationDialogTest : public test::FormsFixture {
    Q_OBJECT

private slots:
    // Each row names the location dialog's starting code, the row chosen in LB (-1 for none), how
    // the line dialog is opened, the script for it, what it should show on opening, and the code
    // the location dialog ends with.
    void linesAreMadeAndChangedInTheLineDialog_data()
    {
        QTest::addColumn<QString>("initialCode");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("preparedCondition");
        QTest::addColumn<QStringList>("preparedMain");
        QTest::addColumn<QStringList>("preparedAlternative");
        QTest::addColumn<QString>("code");

        // The second Add finds no selection, so its command goes first.
        QTest::newRow("conditional line with an alternative block")
            << "" << -1 << "add"
            << QStringList{"condition= a > 1 ", "main+=1|Привет", "main+=15|", "alt+=4|конец", "ok"} << ""
            << QStringList{} << QStringList{} << "if a > 1 then cls&pln Привет else goto конец";
        // With row 1 ("pln c") selected, Add puts the new line at index 1, giving "pln a@@pln
        // b@@pln c".
        QTest::newRow("new line goes before the selected one")
            << "pln a@@pln c" << 1 << "add" << QStringList{"main+=1|b", "ok"} << "" << QStringList{} << QStringList{}
            << "pln a@@pln b@@pln c";
        // An edited line without if/then is split at '&' into main entries, so "pln a&goto b"
        // shows as "pln a" and "goto b".
        QTest::newRow("line without else opens with an empty alternative list")
            << "pln a&goto b" << -1 << "edit" << QStringList{"ok"} << "" << QStringList{"pln a", "goto b"}
            << QStringList{} << "pln a&goto b";
        // Double-clicking row 1 opens "if k then pln a&cls else goto b" split into condition "k",
        // main "pln a", "cls" and alternative "goto b"; only the condition changes on the way
        // back.
        QTest::newRow("conditional line opens taken apart")
            << "cls@@if k then pln a&cls else goto b" << 1 << "double-click" << QStringList{"condition=m", "ok"} << "k"
            << QStringList{"pln a", "cls"} << QStringList{"goto b"} << "cls@@if m then pln a&cls else goto b";
        QTest::newRow("line whose main block is emptied stays unchanged")
            << "pln a@@cls" << 1 << "edit" << QStringList{"main-=0", "ok"} << "" << QStringList{"cls"} << QStringList{}
            << "pln a@@cls";
        // The condition is blank after trimming, so the alternative entry is dropped and only the
        // main block remains.
        QTest::newRow("condition of only spaces gives no if")
            << "" << -1 << "add" << QStringList{"condition=   ", "main+=15|", "alt+=16|", "ok"} << "" << QStringList{}
            << QStringList{} << "cls";
        QTest::newRow("alternative commands without a condition are dropped")
            << "p x" << 0 << "edit" << QStringList{"alt+=16|", "ok"} << "" << QStringList{"p x"} << QStringList{}
            << "p x";
        QTest::newRow("cancelled line dialog changes nothing")
            << "pln a" << 0 << "edit" << QStringList{"main+=14|", "cancel"} << "" << QStringList{"pln a"}
            << QStringList{} << "pln a";
        // The new line has a condition and an alternative but no main entry, so nothing is added
        // and the code stays "pln a".
        QTest::newRow("empty new line adds nothing")
            << "pln a" << 0 << "add" << QStringList{"condition=k", "alt+=15|", "ok"} << "" << QStringList{}
            << QStringList{} << "pln a";
    }

    // Runs the location dialog with a nested, scripted line dialog and checks both what the line
    // dialog showed and the code the location dialog gives back.
    void linesAreMadeAndChangedInTheLineDialog()
    {
        QFETCH(QString, initialCode);
        QFETCH(int, selected);
        QFETCH(QString, operation);
        QFETCH(QStringList, actions);
        QFETCH(QString, preparedCondition);
        QFETCH(QStringList, preparedMain);
        QFETCH(QStringList, preparedAlternative);
        QFETCH(QString, code);

        TForm3* location = Forms().Form3;
        TForm4* line = Forms().Form4;
        // What an earlier use left in the line dialog must not leak into this one.
        line->Edit2->setText(QStringLiteral("stale"));
        SetListEntries(line->LB1, {"pln stale"});
        SetListEntries(line->LB2, {"cls"});

        // value() assumes the text converts to the quest's code page, which holds for every data
        // row here.
        location->InitialCode = ToQuestText(initialCode).value();
        // The label is typed with spaces around it and comes back in LocLabel as "hall", so OK
        // trims it.
        location->Edit1->setText(QStringLiteral(" hall "));
        PreparedLine prepared;
        test::WhenShown(location, [&] {
            // Selecting or clearing happens inside the show callback, after the dialog has filled
            // LB from InitialCode.
            if (selected >= 0)
                location->LB->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
            else
                location->LB->clearSelection();
            PlayLineDialog(prepared, actions);
            if (operation == QLatin1String("add")) {
                location->BitBtn1->click();
            } else if (operation == QLatin1String("edit")) {
                location->BitBtn6->click();
            } else {
                // Reached only for "double-click" rows, which all give a selected row, so item()
                // gets a valid index.
                const QRect item = location->LB->visualItemRect(location->LB->item(selected));
                QTest::mouseDClick(location->LB->viewport(), Qt::LeftButton, {}, item.center());
            }
            // Runs after the nested line dialog has closed, because click() returns only when that
            // dialog's modal loop ends.
            location->cmdOK->click();
        });
        location->exec();

        QVERIFY(prepared.opened);
        QCOMPARE(prepared.condition, preparedCondition);
        QCOMPARE(prepared.main, preparedMain);
        QCOMPARE(prepared.alternative, preparedAlternative);
        QVERIFY(location->Accepted);
        // The form is reached again through Forms() in later test functions, so Accepted is
        // cleared for them.
        location->Accepted = false;
        QCOMPARE(FromQuestText(location->Code), code);
        QCOMPARE(location->LocLabel, std::string("hall"));
        // Even when the script ends with "ok", the line dialog's Accepted must read false
        // afterwards.
        QVERIFY(!line->Accepted);
    }

    // A line ending in "@" runs into the "@@" that joins it to the next line, and the code would
    // come back cut elsewhere: OK refuses that order, keeps the dialog open with the line chosen,
    // and takes the same lines with that line last.
    void lineEndingInAnAtIsRefusedBeforeAnother()
    {
        TForm3* location = Forms().Form3;
        // LB starts as "pln a" and then "pln mail me at a@"; BitBtn4 on row 1 swaps them, which
        // the list checked after the refusal shows.
        location->InitialCode = "pln a@@pln mail me at a@";
        location->Edit1->setText(QStringLiteral("hall"));
        // A prior value, so the final compare shows that only the accepted OK wrote Code.
        location->Code = "old";
        test::SeenMessageBox seen;
        bool openAfterRefusal = false;
        bool acceptedAfterRefusal = true;
        int chosenAfterRefusal = -1;
        QStringList shownAfterRefusal;
        test::WhenShown(location, [&] {
            location->LB->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            location->BitBtn4->click();
            // Row 1 is now "pln a", so the line that ends in '@' is not the chosen one, and the
            // refusal has to choose it itself (checked as row 0).
            location->LB->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            // Armed before OK, because the refusal's message box is modal and would otherwise
            // block the script.
            test::AcceptMessageBox(seen, location);
            location->cmdOK->click();
            openAfterRefusal = location->isVisible();
            acceptedAfterRefusal = location->Accepted;
            chosenAfterRefusal = location->LB->currentRow();
            shownAfterRefusal = test::ShownEntries(location->LB);
            // BitBtn5 moves the chosen row 0 to the end, restoring the order that OK accepts.
            location->BitBtn5->click();
            location->cmdOK->click();
        });
        location->exec();
        QVERIFY(seen.shown);
        QVERIFY2(seen.text.contains(QStringLiteral("«@»")), qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QStringLiteral("pln mail me at a@")), qPrintable(seen.text));
        QVERIFY(openAfterRefusal);
        QVERIFY(!acceptedAfterRefusal);
        QCOMPARE(chosenAfterRefusal, 0);
        QCOMPARE(shownAfterRefusal, (QStringList{"pln mail me at a@", "pln a"}));
        QVERIFY(location->Accepted);
        location->Accepted = false;
        QCOMPARE(location->Code, std::string("pln a@@pln mail me at a@"));
    }

    void lineDialogOkComposesTheLine_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("main");
        QTest::addColumn<QStringList>("alternative");
        QTest::addColumn<QString>("lineText");
        // An empty main list gives an empty line even though a condition and an alternative are
        // set.
        QTest::newRow("empty main list gives no line") << "k" << QStringList{} << QStringList{"cls"} << "";
        // Entries are joined with '&' untrimmed, so the blank entry survives as "& &".
        QTest::newRow("blank entries stay") << "" << QStringList{"pln a", " ", "cls"} << QStringList{} << "pln a& &cls";
        QTest::newRow("condition trimmed")
            << " k " << QStringList{"cls"} << QStringList{"quit"} << "if k then cls else quit";
    }

    void lineDialogOkComposesTheLine()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, main);
        QFETCH(QStringList, alternative);
        QFETCH(QString, lineText);
        TForm4* line = Forms().Form4;
        // A prior value, so the empty result in the first row shows that OK overwrote it.
        line->LineText = "old";
        // The lists hold quest bytes, so the rows' Unicode text is converted the way the location
        // dialog does it.
        auto bytes = [](const QStringList& texts) {
            std::vector<std::string> entries;
            for (const QString& text : texts)
                entries.push_back(ToQuestText(text).value());
            return entries;
        };
        line->Edit2->setText(condition);
        SetListEntries(line->LB1, bytes(main));
        SetListEntries(line->LB2, bytes(alternative));
        test::WhenShown(line, [&] { line->BitBtn12->click(); });
        line->exec();
        QVERIFY(line->Accepted);
        line->Accepted = false;
        QCOMPARE(FromQuestText(line->LineText), lineText);
    }

    void locationRoundTripsItsCode_data()
    {
        QTest::addColumn<QByteArray>("initialCode");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("empty") << QByteArray() << QStringList{} << QByteArray();
        // Empty pieces between "@@" are dropped, while the blank piece " " stays as an entry of
        // its own.
        QTest::newRow("blank and empty pieces")
            << QByteArray("@@pln a@@@@ @@cls@@") << QStringList{"pln a", " ", "cls"} << QByteArray("pln a@@ @@cls");
        // Entries keep their spaces, but the code that comes back loses the leading blank of the
        // whole text: " pln a @@ cls" becomes "pln a @@ cls".
        QTest::newRow("entries keep their blanks")
            << QByteArray(" pln a @@ cls") << QStringList{" pln a ", " cls"} << QByteArray("pln a @@ cls");
        // Single-byte code page text has to show decoded in the list and come back as the same
        // bytes.
        QTest::newRow("Cyrillic bytes") << QByteArray("pln \xCF\xF0\xE8\xE2\xE5\xF2") << QStringList{"pln Привет"}
                                        << QByteArray("pln \xCF\xF0\xE8\xE2\xE5\xF2");
    }

    void locationRoundTripsItsCode()
    {
        QFETCH(QByteArray, initialCode);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, code);
        TForm3* location = Forms().Form3;
        location->InitialCode = initialCode.toStdString();
        location->Edit1->setText(QStringLiteral("зал"));
        QStringList seen;
        QString focus;
        test::WhenShown(location, [&] {
            seen = test::ShownEntries(location->LB);
            // Records which widget has focus when the dialog opens; the test expects Edit1.
            focus = location->focusWidget() != nullptr ? location->focusWidget()->objectName() : QString();
            location->cmdOK->click();
        });
        location->exec();
        QCOMPARE(seen, shown);
        QCOMPARE(focus, QStringLiteral("Edit1"));
        QVERIFY(location->Accepted);
        location->Accepted = false;
        QCOMPARE(QByteArray::fromStdString(location->Code), code);
        // LocLabel holds the label converted to the quest's code page bytes, not the UTF-8 typed
        // into Edit1.
        QCOMPARE(location->LocLabel, std::string("\xE7\xE0\xEB"));
    }

    void cancelLeavesTheResultsAlone()
    {
        TForm3* location = Forms().Form3;
        // Prior values that Cancel must leave in place, even after BitBtn2 has acted on row 0.
        location->LocLabel = "old";
        location->Code = "cls";
        location->InitialCode = "pln a@@pln b";
        test::WhenShown(location, [&] {
            location->LB->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            location->BitBtn2->click();
            location->cmdCancel->click();
        });
        location->exec();
        QVERIFY(!location->Accepted);
        QCOMPARE(location->LocLabel, std::string("old"));
        QCOMPARE(location->Code, std::string("cls"));
    }
};

// QTEST_MAIN creates a QApplication, which these widget dialogs need.
QTEST_MAIN(LineAndLocationDialogTest)
#include "LineAndLocationDialogTest.moc"
