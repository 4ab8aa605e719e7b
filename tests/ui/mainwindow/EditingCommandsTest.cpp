// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/dialogs/Unit4.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace talewright;

namespace {

// What a dialog step does with the dialog on top; it runs inside that dialog's exec().
using Step = std::function<void(QWidget*)>;

// Composes one line of main commands in the line dialog and confirms it.
Step MakeLine(const QString& condition, QList<QPair<int, QString>> commands)
{
    // The step runs inside the line dialog's exec() and returns at once for any other top window,
    // so one handler can stand while other dialogs open. The condition goes in untrimmed; the
    // preview in the test below shows " day = 1 " coming out as "day = 1".
    return [condition, commands](QWidget* top) {
        auto* form = qobject_cast<TForm4*>(top);
        if (form == nullptr)
            return;
        form->Edit2->setText(condition);
        for (const auto& [row, parameter] : commands) {
            // The command dialog's answer is registered before BitBtn1 opens it, because the click
            // blocks in that dialog's exec() until something answers it.
            test::AnswerCommandDialog(row, parameter, form);
            form->BitBtn1->click();
        }
        // BitBtn12 confirms the whole line only after every command has been added.
        form->BitBtn12->click();
    };
}

// Fills the location dialog with a label and lines, then presses OK or Cancel.
Step FillLocation(const QString& label, QList<Step> lines, bool confirm = true)
{
    // Each line step is armed with this dialog as its parent before BitBtn1 is clicked, so the
    // nested line dialog is answered while this dialog's exec() still runs.
    return [label, lines, confirm](QWidget* top) {
        auto* form = qobject_cast<TForm3*>(top);
        if (form == nullptr)
            return;
        form->Edit1->setText(label);
        for (const Step& line : lines) {
            test::WhenModal(line, form);
            form->BitBtn1->click();
        }
        (confirm ? form->cmdOK : form->cmdCancel)->click();
    };
}

// Fills the button dialog and presses OK.
Step FillButton(const QString& target, const QString& title, const QString& condition,
                QList<QPair<int, QString>> commands)
{
    // Everything is captured by value because the step runs later, after the caller's arguments
    // are gone.
    return [=](QWidget* top) {
        auto* form = qobject_cast<TForm2*>(top);
        if (form == nullptr)
            return;
        form->Edit1->setText(target);
        form->Edit2->setText(title);
        form->Edit3->setText(condition);
        for (const auto& [row, parameter] : commands) {
            test::AnswerCommandDialog(row, parameter, form);
            // BitBtn6 adds the answered command to the button's list, once for each pair.
            form->BitBtn6->click();
        }
        form->cmdOK->click();
    };
}

} // namespace

class EditingCommandsTest : public test::MainWindowFixture {
    Q_OBJECT

public:
    // Each test removes the files first.
    EditingCommandsTest() : MainWindowFixture(Folder::MadeCurrentByPrepare) {}

private:
    // The current folder is set before the files are removed, so readFile in each test sees only
    // what that test wrote. BitBtn6 empties the quest (the tree has 0 rows after it in
    // typicalEditFromStartToExport), and the selection and preview are cleared so no test inherits
    // a current node.
    void prepare() override
    {
        QVERIFY(QDir::setCurrent(folder().path()));
        QFile::remove(QStringLiteral("1.urq"));
        QFile::remove(QStringLiteral("1.qst"));
        form()->BitBtn6->click();
        form()->TV->clearSelection();
        form()->RE->clear();
    }
    // After every command the view shows exactly the model's nodes.
    void check() override { QCOMPARE(shownTree(), modelTree()); }

private slots:
    void typicalEditFromStartToExport()
    {
        test::WhenModal(FillLocation(QStringLiteral("Начало"),
                                     {MakeLine(QStringLiteral(" day = 1 "), {{1, QStringLiteral("Привет, мир")},
                                                                             {15, QStringLiteral("ignored")}})}));
        // NewLoc with nothing selected makes the new location current without selecting it in the
        // tree.
        form()->BitBtn1->click();
        // Nothing is selected yet, so the preview has nothing to show.
        QCOMPARE(preview(), QString());
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(0));

        click(indexAt(0));
        test::WhenModal(
            FillButton(QStringLiteral(" Дальше "), QStringLiteral("Идти"), QString(), {{4, QStringLiteral("Дальше")}}));
        form()->BitBtn2->click();
        // Adding a button expands its location, so indexAt(0, 0) would reach the new button.
        QVERIFY(form()->TV->isExpanded(indexAt(0)));
        // Each Add goes before the first entry while none is selected.
        QCOMPARE(preview(), QStringLiteral("if day = 1 then cls&pln Привет, мир"));

        // BitBtn7 writes 1.qst and BitBtn4 writes 1.urq; the byte arrays below are compared raw,
        // line ends included.
        form()->BitBtn7->click();
        form()->BitBtn4->click();
        const QByteArray expectedScript =
            ":\xCD\xE0\xF7\xE0\xEB\xEE\r\n"
            "if day = 1 then cls&pln \xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n"
            "btn \xC4\xE0\xEB\xFC\xF8\xE5,\xC8\xE4\xF2\xE8&goto \xC4\xE0\xEB\xFC\xF8\xE5\r\n"
            "end\r\n";
        const QByteArray expectedProject =
            "0|\xCD\xE0\xF7\xE0\xEB\xEE|if day = 1 then cls&pln "
            "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n"
            "1|\xC4\xE0\xEB\xFC\xF8\xE5|\xC8\xE4\xF2\xE8||goto \xC4\xE0\xEB\xFC\xF8\xE5\r\n";
        QCOMPARE(readFile(QStringLiteral("1.qst")), expectedScript);
        QCOMPARE(readFile(QStringLiteral("1.urq")), expectedProject);

        // Round trip: empty the quest, load 1.urq again, delete the old 1.qst and export once
        // more; the new export must match the first one byte for byte.
        form()->BitBtn6->click();
        QCOMPARE(form()->TreeModel()->rowCount(), 0);
        form()->BitBtn5->click();
        QFile::remove(QStringLiteral("1.qst"));
        form()->BitBtn7->click();
        QCOMPARE(readFile(QStringLiteral("1.qst")), expectedScript);
    }

    void newLocationsGoBeforeTheCurrentOne()
    {
        for (const char* label : {"A", "B", "C"}) {
            test::WhenModal(FillLocation(QString::fromLatin1(label), {}));
            form()->BitBtn1->click();
        }
        // Each label is put before the location that was current, so three adds give the reverse
        // order C, B, A.
        QCOMPARE(modelTree(), (QStringList{"C", "B", "A"}));

        // A label differing only in letter case is a new one.
        test::WhenModal(FillLocation(QStringLiteral("a"), {}));
        form()->BitBtn1->click();
        QCOMPARE(modelTree(), (QStringList{"a", "C", "B", "A"}));
    }

    void duplicateLabelIsRefusedWithAMessage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        // Typed with spaces around it, " A " is refused as "A", so the label is trimmed before it
        // is compared.
        QTest::newRow("another location's label") << " A "
                                                  << "A";
        // A player jumps to a label line of a location's code as to a location's label.
        QTest::newRow("a label line in a location's code") << "Den"
                                                           << "Den";
    }

    void duplicateLabelIsRefusedWithAMessage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, label);
        // A's code is split at "@@", and its second line ":Den" is a label line that the refusal
        // checks against.
        load("0|A|x@@ :Den\r\n1|B|t||\r\n");
        click(indexAt(0, 0));
        test::SeenMessageBox seen;
        // One handler serves both windows: it notes the message box, and FillLocation returns for
        // any top that is not the location dialog.
        test::WhenModal([&seen, typed](QWidget* top) {
            test::AcceptMessageBox(seen, top);
            FillLocation(typed, {})(top);
        });
        // The preview is set just before the command so the last check shows the refused command
        // left it alone.
        form()->RE->setPlainText(QStringLiteral("kept"));
        form()->BitBtn1->click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("Неверное имя метки"));
        QCOMPARE(seen.icon, static_cast<int>(QMessageBox::Critical));
        QCOMPARE(seen.text, QStringLiteral("Локация с меткой \"%1\" уже существует!").arg(label));
        // B is A's button, so it is shown indented by two spaces; the tree is unchanged.
        QCOMPARE(modelTree(), (QStringList{"A", "  B"}));
        QCOMPARE(preview(), QStringLiteral("kept"));
    }

    // The button stands for its location: the new location goes before it, and the selected button
    // is current again afterwards.
    void newLocationWhileAButtonIsCurrentGoesBeforeItsLocation()
    {
        load("0|Z|z\r\n0|A|x\r\n1|B|t||\r\n");
        form()->TV->expandAll();
        click(indexAt(1, 0));
        test::WhenModal(FillLocation(QStringLiteral("New"), {}));
        form()->BitBtn1->click();
        // Z is index 0 and A index 1, so "New" takes index 1 and A moves to 2, which is why the
        // current button is read at TopLevel(2).
        QCOMPARE(modelTree(), (QStringList{"Z", "New", "A", "  B"}));
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(2)->Child(0));
        QCOMPARE(preview(), QStringLiteral("btn B,t"));
    }

    void cancelledNewLocationStillRefreshesThePreview()
    {
        // "@@" separates lines, so restoring the preview from A after the cancel gives "x\ny" in
        // place of "stale".
        load("0|A|x@@y\r\n");
        click(indexAt(0));
        form()->RE->setPlainText(QStringLiteral("stale"));
        test::WhenModal(FillLocation(QStringLiteral("New"), {}, false));
        form()->BitBtn1->click();
        QCOMPARE(modelTree(), QStringList{"A"});
        QCOMPARE(preview(), QStringLiteral("x\ny"));
    }

    void newButtonOpensNothingWithoutACurrentLocation_data()
    {
        QTest::addColumn<int>("clickButton");
        QTest::newRow("no current node") << 0;
        QTest::newRow("button is current") << 1;
    }

    void newButtonOpensNothingWithoutACurrentLocation()
    {
        QFETCH(int, clickButton);
        // Case 0 leaves an empty quest; case 1 loads A with button B and makes B current.
        form()->BitBtn6->click();
        if (clickButton != 0) {
            load("0|A|\r\n1|B|t||\r\n");
            form()->TV->expandAll();
            click(indexAt(0, 0));
        }
        bool opened = false;
        test::WhenModal(
            [&opened](QWidget* top) {
                opened = true;
                qobject_cast<QDialog*>(top)->reject();
            },
            nullptr, 300);
        form()->BitBtn2->click();
        // The wait gives BitBtn2 time to open a dialog; if one had shown, the handler would have
        // set opened.
        QTest::qWait(400);
        QVERIFY(!opened);
        test::ResetWatchdog();
        // Nothing was added: the count is A and B, or 0 for the empty quest.
        QCOMPARE(quest().Count(), static_cast<std::size_t>(clickButton != 0 ? 2 : 0));
    }

    void deleteRemovesALocationWithItsButtonsOnce()
    {
        load("0|A|a\r\n1|X|1||\r\n1|Y|2||\r\n1|Z|3||\r\n0|B|b\r\n1|W|4||\r\n");
        form()->TV->expandAll();
        click(indexAt(0));
        form()->RE->setPlainText(QStringLiteral("kept"));
        // A goes together with X, Y and Z in one delete, leaving no current node; the second
        // delete, with nothing current, changes nothing.
        form()->BitBtn3->click();
        QCOMPARE(modelTree(), (QStringList{"B", "  W"}));
        QVERIFY(quest().CurrentNode() == nullptr);
        QCOMPARE(preview(), QStringLiteral("kept"));
        form()->BitBtn3->click();
        QCOMPARE(modelTree(), (QStringList{"B", "  W"}));
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), QByteArray("0|B|b\r\n1|W|4||\r\n"));
    }

    // Right after a load with no click, Add Button, NewLoc and Delete each act on B, the file's
    // last location.
    void rightAfterLoadCommandsActOnTheLastLocation()
    {
        load("0|A|\r\n0|B|\r\n");
        test::WhenModal(FillButton(QStringLiteral("T"), QStringLiteral("go"), QString(), {}));
        form()->BitBtn2->click();
        QCOMPARE(modelTree(), (QStringList{"A", "B", "  T"}));

        form()->BitBtn6->click();
        load("0|A|\r\n0|B|\r\n");
        test::WhenModal(FillLocation(QStringLiteral("N"), {}));
        form()->BitBtn1->click();
        QCOMPARE(modelTree(), (QStringList{"A", "N", "B"}));

        form()->BitBtn6->click();
        load("0|A|\r\n0|B|\r\n");
        form()->BitBtn3->click();
        QCOMPARE(modelTree(), QStringList{"A"});
    }

    void deleteAfterAKeyboardMoveRemovesTheClickedNode()
    {
        load("0|A|\r\n0|B|\r\n0|C|\r\n");
        click(indexAt(0));
        form()->TV->setFocus();
        // Down moves the view's current index to B, yet Delete removes A: only the click set the
        // node the commands act on.
        QTest::keyClick(form()->TV, Qt::Key_Down);
        QCOMPARE(form()->TV->currentIndex(), indexAt(1));
        form()->BitBtn3->click();
        QCOMPARE(modelTree(), (QStringList{"B", "C"}));
    }

    void doubleClickEditsALocationUpToItsBar()
    {
        // The dialog shows only the part of A's data before "|"; after OK the data keeps
        // "one@@two" and "|hidden" is gone.
        load("0|A|one@@two|hidden\r\n0|B|\r\n");
        QStringList shownLines;
        QString shownLabel;
        test::WhenModal([&](QWidget* top) {
            auto* dialog = qobject_cast<TForm3*>(top);
            if (dialog == nullptr)
                return;
            shownLabel = dialog->Edit1->text();
            for (int row = 0; row < dialog->LB->count(); ++row)
                shownLines << dialog->LB->item(row)->text();
            // The spaces around "  B  " are trimmed, and a label already used by B is not refused
            // in this dialog.
            dialog->Edit1->setText(QStringLiteral("  B  "));
            dialog->cmdOK->click();
        });
        doubleClick(indexAt(0));
        QCOMPARE(shownLabel, QStringLiteral("A"));
        QCOMPARE(shownLines, (QStringList{"one", "two"}));
        // A label taken by another location is accepted here.
        QCOMPARE(modelTree(), (QStringList{"B", "B"}));
        QCOMPARE(quest().TopLevel(0)->Data(), std::string("one@@two"));
        QCOMPARE(preview(), QStringLiteral("one\ntwo"));
    }

    void doubleClickEditsAButton()
    {
        load("0|A|\r\n1|T|Title\r\n");
        form()->TV->expandAll();
        QStringList shown;
        test::WhenModal([&](QWidget* top) {
            auto* dialog = qobject_cast<TForm2*>(top);
            if (dialog == nullptr)
                return;
            shown << dialog->Edit1->text() << dialog->Edit2->text() << dialog->Edit3->text()
                  << QString::number(dialog->LB->count());
            dialog->Edit3->setText(QStringLiteral(" k "));
            dialog->cmdOK->click();
        });
        doubleClick(indexAt(0, 0));
        // The button's fields are target, title and an empty condition, with 0 commands in the
        // list.
        QCOMPARE(shown, (QStringList{"T", "Title", "", "0"}));
        // The condition " k " is stored trimmed, so the data becomes "Title|k|".
        QCOMPARE(quest().TopLevel(0)->Child(0)->Data(), std::string("Title|k|"));
        QCOMPARE(preview(), QStringLiteral("if k then btn T,Title"));
    }

    // Texts longer than a line edit holds by default come back whole from a confirmed dialog and
    // from a confirmed in-place edit.
    void longTextsSurviveConfirmation()
    {
        // Each text has 40000 characters, more than QLineEdit's default maximum length of 32767.
        const QByteArray label(40000, 'L');
        const QByteArray title(40000, 'T');
        // "pln " is 4 characters, so the command is 40000 characters long, and its parameter,
        // 39996, is what the command dialog shows.
        const QByteArray command = "pln " + QByteArray(39996, 'p');
        const QByteArray project = "0|" + label + "|pln a\r\n1|" + label + "|" + title + "||" + command + "\r\n";
        load(project);
        form()->TV->expandAll();
        test::SeenCommand seen;
        qsizetype titleShown = 0;
        test::WhenModal([&seen, &titleShown](QWidget* top) {
            auto* dialog = qobject_cast<TForm2*>(top);
            if (dialog == nullptr)
                return;
            titleShown = dialog->Edit2->text().size();
            // Row 0 is selected so that BitBtn7 opens the command dialog on the one command.
            dialog->LB->setCurrentRow(0);
            test::ConfirmCommandDialog(dialog, &seen);
            dialog->BitBtn7->click();
            dialog->cmdOK->click();
        });
        doubleClick(indexAt(0, 0));
        // Both boxes held the whole text before OK took it back.
        QCOMPARE(titleShown, title.size());
        QVERIFY(seen.shown);
        // 40000 - 4 = 39996: the whole parameter reached the command dialog's box.
        QCOMPARE(seen.text.size(), command.size() - 4);
        test::WhenModal([](QWidget* top) {
            if (auto* dialog = qobject_cast<TForm3*>(top))
                dialog->cmdOK->click();
        });
        doubleClick(indexAt(0));
        // The in-place editor is opened on A to check that it also holds all 40000 characters.
        form()->TV->edit(indexAt(0));
        auto* editor = form()->TV->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text().size(), label.size());
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(form()->TV->viewport()->findChild<QLineEdit*>() == nullptr);
        form()->BitBtn4->click();
        // After the dialogs and the in-place edit were confirmed, the saved file must match the
        // loaded project byte for byte.
        QCOMPARE(readFile(QStringLiteral("1.urq")), project);
    }
};

QTEST_MAIN(EditingCommandsTest)
#include "EditingCommandsTest.moc"
