// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSteps.h"
#include "FormsFixture.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit5.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace talewright;

namespace {

// Converts text into the quest's byte form, unwrapping the conversion result with value().
std::string Bytes(const QString& text)
{
    return ToQuestText(text).value();
}

// The first selected row, or -1 when nothing is selected, matching the -1 used in the data table.
int SelectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

} // namespace

// The button dialog, and through its command list the ordered list behaviour every list shares.
class ButtonDialogTest : public test::FormsFixture {
    Q_OBJECT

private slots:
    void listOperations_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("operation");
        // The command dialog's answer: OK with row and text, or Cancel with row -1.
        QTest::addColumn<int>("answerRow");
        QTest::addColumn<QString>("answerText");
        QTest::addColumn<QStringList>("expected");
        // -2: the list control's own choice.
        QTest::addColumn<int>("expectedSelected");
        // How the command dialog was prepared; row -1 when it must not open at all.
        QTest::addColumn<int>("preparedRow");
        QTest::addColumn<QString>("preparedText");

        const QStringList five = {"pln a", "pln b", "pln c", "pln d", "pln e"};
        const QStringList three = {"pln a", "pln b", "pln c"};
        // Per the table, command row 4 with "зал" becomes "goto зал", row 15 becomes "cls" and row
        // 14 becomes "quit", whatever text is given. Row 0 keeps its text with the outer spaces
        // trimmed, as in " p x " becoming "p x".
        QTest::newRow("add into an empty list")
            << QStringList{} << -1 << "add" << 4 << "зал" << QStringList{"goto зал"} << -2 << 0 << "";
        QTest::newRow("add before the selected third of five")
            << five << 2 << "add" << 0 << " p x " << QStringList{"pln a", "pln b", "p x", "pln c", "pln d", "pln e"}
            << -2 << 0 << "";
        // With nothing selected, the new entry goes to the front.
        QTest::newRow("add with none selected goes first") << QStringList{"pln a", "pln b"} << -1 << "add" << 15 << ""
                                                           << QStringList{"cls", "pln a", "pln b"} << -2 << 0 << "";
        // A result of spaces only adds no entry, and the selection stays on row 0.
        QTest::newRow("add of an empty result adds nothing")
            << QStringList{"pln a"} << 0 << "add" << 0 << "   " << QStringList{"pln a"} << 0 << 0 << "";
        // A cancelled add with nothing selected still leaves row 0 selected.
        QTest::newRow("add cancelled keeps the first selected") << QStringList{"pln a", "pln b"} << -1 << "add" << -1
                                                                << "" << QStringList{"pln a", "pln b"} << 0 << 0 << "";
        // The dialog opens on row 1 with "one": the entry "pln one" is split into its command row
        // and its parameter.
        QTest::newRow("edit with no selection opens the first")
            << QStringList{"pln one", "cls"} << -1 << "edit" << 1 << "uno" << QStringList{"pln uno", "cls"} << 0 << 1
            << "one";
        QTest::newRow("edit replaces the selected and keeps it selected")
            << three << 1 << "edit" << 14 << "ignored" << QStringList{"pln a", "quit", "pln c"} << 1 << 1 << "b";
        // Code that matches no command row opens as row 0 with the whole entry as its text.
        QTest::newRow("edit shows free code with its spaces")
            << QStringList{"perkill x", "if a then b"} << 1 << "edit" << 0 << "if a then c"
            << QStringList{"perkill x", "if a then c"} << 1 << 0 << "if a then b";
        QTest::newRow("edit to an empty result keeps the entry")
            << three << 2 << "edit" << 0 << "" << three << 2 << 1 << "c";
        QTest::newRow("edit cancelled changes nothing") << three << 0 << "edit" << -1 << "" << three << 0 << 1 << "a";
        // A preparedRow of -1 puts a NoModalAbove guard in place, so a command dialog opening here
        // is recorded and fails cleanup.
        QTest::newRow("edit of an empty list opens nothing")
            << QStringList{} << -1 << "edit" << -1 << "" << QStringList{} << -1 << -1 << "";
        // "double-click 2" is parsed into row 2; the entry "pln c" under the mouse opens with "c".
        QTest::newRow("double-click edits the entry under the mouse")
            << three << -1 << "double-click 2" << 2 << "z" << QStringList{"pln a", "pln b", "p z"} << 2 << 1 << "c";
        // An expectedSelected of -2 means the selection after the operation is not checked.
        QTest::newRow("delete the selected")
            << three << 1 << "delete" << -1 << "" << QStringList{"pln a", "pln c"} << -2 << -1 << "";
        QTest::newRow("delete with none selected") << three << -1 << "delete" << -1 << "" << three << -1 << -1 << "";
        QTest::newRow("move up the first") << three << 0 << "up" << -1 << "" << three << 0 << -1 << "";
        QTest::newRow("move up the last")
            << three << 2 << "up" << -1 << "" << QStringList{"pln a", "pln c", "pln b"} << 1 << -1 << "";
        QTest::newRow("move up with none selected") << three << -1 << "up" << -1 << "" << three << -1 << -1 << "";
        QTest::newRow("move down the last") << three << 2 << "down" << -1 << "" << three << 2 << -1 << "";
        QTest::newRow("move down the first")
            << three << 0 << "down" << -1 << "" << QStringList{"pln b", "pln a", "pln c"} << 1 << -1 << "";
        QTest::newRow("move down with none selected") << three << -1 << "down" << -1 << "" << three << -1 << -1 << "";
        QTest::newRow("move up a single entry")
            << QStringList{"pln a"} << 0 << "up" << -1 << "" << QStringList{"pln a"} << 0 << -1 << "";
        QTest::newRow("move down a single entry")
            << QStringList{"pln a"} << 0 << "down" << -1 << "" << QStringList{"pln a"} << 0 << -1 << "";
    }

    void listOperations()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, selected);
        QFETCH(QString, operation);
        QFETCH(int, answerRow);
        QFETCH(QString, answerText);
        QFETCH(QStringList, expected);
        QFETCH(int, expectedSelected);
        QFETCH(int, preparedRow);
        QFETCH(QString, preparedText);

        TForm2* form = Forms().Form2;
        // The list is stored as one byte string with '&' between entries.
        form->Commands = Bytes(entries.join(QLatin1Char('&')));
        test::SeenCommand prepared;
        QStringList after;
        // -3 is neither a row nor -1, so a lambda that never ran fails the selection check.
        int selectedAfter = -3;
        // Everything runs inside the button dialog's own exec(), from the poll timer; exec()
        // returns once cmdCancel is clicked.
        test::WhenShown(form, [&] {
            if (selected >= 0)
                form->LB->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
            else
                form->LB->clearSelection();
            {
                // The guard's scope ends before cmdCancel, so closing the button dialog itself is
                // not caught by it.
                std::optional<test::NoModalAbove> noDialog;
                if (preparedRow < 0)
                    noDialog.emplace(form);
                else
                    test::AnswerCommandDialog(answerRow, answerText, form, &prepared);
                if (operation == QLatin1String("add")) {
                    form->BitBtn6->click();
                } else if (operation == QLatin1String("edit")) {
                    form->BitBtn7->click();
                } else if (operation == QLatin1String("delete")) {
                    form->BitBtn8->click();
                } else if (operation == QLatin1String("up")) {
                    form->BitBtn9->click();
                } else if (operation == QLatin1String("down")) {
                    form->BitBtn10->click();
                } else if (operation.startsWith(QLatin1String("double-click"))) {
                    // Section 1 of "double-click 2" is "2", which gives row 2.
                    const int row = operation.section(QLatin1Char(' '), 1).toInt();
                    const QRect item = form->LB->visualItemRect(form->LB->item(row));
                    QTest::mouseClick(form->LB->viewport(), Qt::LeftButton, {}, item.center());
                    QTest::mouseDClick(form->LB->viewport(), Qt::LeftButton, {}, item.center());
                }
            }
            after = test::ShownEntries(form->LB);
            selectedAfter = SelectedRow(form->LB);
            // Cancel closes the dialog, so these checks cover the list as shown rather than the
            // stored commands.
            form->cmdCancel->click();
        });
        form->exec();

        QCOMPARE(after, expected);
        if (expectedSelected != -2)
            QCOMPARE(selectedAfter, expectedSelected);
        // prepared.shown tells whether the command dialog opened at all, which must match whether
        // the row expected it.
        QCOMPARE(prepared.shown, preparedRow >= 0);
        if (preparedRow >= 0) {
            QCOMPARE(prepared.row, preparedRow);
            QCOMPARE(prepared.text, preparedText);
        }
        // Whatever the answer was, the command dialog's Accepted flag must be false once the
        // button dialog has closed.
        QVERIFY(!Forms().Form5->Accepted);
    }

    void doubleClickBesideTheEntriesEditsTheSelectedOne()
    {
        TForm2* form = Forms().Form2;
        form->Commands = "pln a&pln b";
        test::SeenCommand prepared;
        QStringList after;
        test::WhenShown(form, [&] {
            form->LB->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            test::AnswerCommandDialog(1, QStringLiteral("c"), form, &prepared);
            // A point near the viewport's bottom-left corner lies below both entries, so no item
            // is hit and the selected row 1 is edited. The dialog shows "b", and the answer row 1
            // with "c" gives "pln c".
            QTest::mouseDClick(form->LB->viewport(), Qt::LeftButton, {}, QPoint(5, form->LB->viewport()->height() - 5));
            after = test::ShownEntries(form->LB);
            form->cmdCancel->click();
        });
        form->exec();
        QVERIFY(prepared.shown);
        QCOMPARE(prepared.text, QStringLiteral("b"));
        QCOMPARE(after, (QStringList{"pln a", "pln c"}));
    }

    void entriesKeepTheirExactBytes()
    {
        // 0x98 stands for no character in Windows-1251; moving the entry must still carry it unchanged.
        TForm2* form = Forms().Form2;
        form->Commands = "pln \x98\xE0\x01y & p \xFF";
        test::WhenShown(form, [&] {
            form->LB->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            // BitBtn10 moves the selected entry down, as in listOperations.
            form->BitBtn10->click();
            form->cmdOK->click();
        });
        form->exec();
        QVERIFY(form->Accepted);
        // The bytes are compared directly with no text conversion. Moving gives " p \xFF" before
        // "pln \x98\xE0\x01y ". OK trims only the two outer spaces of the joined string, and every
        // inner byte is kept.
        QCOMPARE(form->Commands, std::string("p \xFF&pln \x98\xE0\x01y"));
    }

    void commandHoldingAnAmpersandComesBackSplit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("reopened");
        QTest::addColumn<QString>("joined");
        // Command row 1 prefixes "pln ". The first OK stores the text as typed. Reopening splits
        // it at every '&', dropping empty pieces but keeping blank ones. The second OK joins the
        // pieces again with single '&'.
        QTest::newRow("inside") << "a & b" << QStringList{"pln a ", " b"} << "pln a & b";
        QTest::newRow("doubled, the empty piece goes") << "a&&b" << QStringList{"pln a", "b"} << "pln a&b";
        QTest::newRow("at the end") << "x&" << QStringList{"pln x"} << "pln x";
        QTest::newRow("blank piece") << "x& &y" << QStringList{"pln x", " ", "y"} << "pln x& &y";
    }

    void commandHoldingAnAmpersandComesBackSplit()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, reopened);
        QFETCH(QString, joined);
        TForm2* form = Forms().Form2;
        form->Commands.clear();
        test::SeenCommand prepared;
        QStringList firstList;
        test::WhenShown(form, [&] {
            // Armed before BitBtn6, because the add click blocks until the command dialog is
            // answered.
            test::AnswerCommandDialog(1, typed, form, &prepared);
            form->BitBtn6->click();
            firstList = test::ShownEntries(form->LB);
            form->cmdOK->click();
        });
        form->exec();
        QVERIFY(form->Accepted);
        // Cleared before reopening. Commands is kept, so the second exec() shows what the first
        // one stored.
        form->Accepted = false;
        const std::string firstCommands = form->Commands;

        QStringList secondList;
        test::WhenShown(form, [&] {
            secondList = test::ShownEntries(form->LB);
            form->cmdOK->click();
        });
        form->exec();

        // Before reopening, the typed '&' stays inside one entry; only reopening splits it.
        QCOMPARE(firstList, QStringList{QStringLiteral("pln ") + typed});
        QCOMPARE(FromQuestText(firstCommands), QStringLiteral("pln ") + typed);
        QCOMPARE(secondList, reopened);
        QCOMPARE(FromQuestText(form->Commands), joined);
    }

    void okTrimsTheTextsAndCancelKeepsThem()
    {
        TForm2* form = Forms().Form2;
        // The edits are set directly, so OK stores their texts in place of "old". The commands "
        // pln a&cls " lose only their outer spaces.
        form->Target = form->Title = form->Condition = "old";
        form->Commands = " pln a&cls ";
        form->Edit1->setText(QStringLiteral("  зал "));
        form->Edit2->setText(QStringLiteral(" Войти  в зал "));
        // A condition of spaces only becomes an empty string.
        form->Edit3->setText(QStringLiteral("   "));
        test::WhenShown(form, [&] { form->cmdOK->click(); });
        form->exec();
        QVERIFY(form->Accepted);
        QCOMPARE(form->Target, Bytes(QStringLiteral("зал")));
        // The double space inside is kept: only the ends are trimmed.
        QCOMPARE(form->Title, Bytes(QStringLiteral("Войти  в зал")));
        QCOMPARE(form->Condition, std::string());
        QCOMPARE(form->Commands, std::string("pln a&cls"));

        // Deleting an entry and changing Edit1, then pressing Cancel, must leave Commands and
        // Target as OK stored them.
        form->Commands = "cls";
        form->Edit1->setText(QStringLiteral("other"));
        bool acceptedOnShow = true;
        test::WhenShown(form, [&] {
            acceptedOnShow = form->Accepted;
            form->BitBtn8->click();
            form->cmdCancel->click();
        });
        form->exec();
        QVERIFY(!acceptedOnShow);
        QVERIFY(!form->Accepted);
        QCOMPARE(form->Commands, std::string("cls"));
        QCOMPARE(form->Target, Bytes(QStringLiteral("зал")));
    }
};

QTEST_MAIN(ButtonDialogTest)
#include "ButtonDialogTest.moc"
