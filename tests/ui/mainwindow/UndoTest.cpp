// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo in the main window with the real keys: each change comes back exactly, with the
// current node selected and previewed as a click would show it.
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace talewright;
using test::WindowKey;

// Each slot loads a project, changes it through buttons, dialogs or keys, and then compares
// ProjectText of the quest and what the window shows after each undo and redo.
class UndoTest : public test::MainWindowFixture {
    Q_OBJECT

private:
    // BitBtn6 empties the quest (see newAndLoadAreUndone). RE is cleared so a preview check starts
    // blank, and TV gets the focus so that plain key presses have a target.
    void prepare() override
    {
        form()->BitBtn6->click();
        form()->RE->clear();
        form()->TV->setFocus();
    }
    // Keys go to the active window; with no window manager here, closing a dialog activates
    // nothing, where a desktop gives the activation back to the main window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // With a modal dialog up, activation is left alone, so a helper call made while a dialog
        // is open does not pull the main window in front of it.
        if (QApplication::activeModalWidget() == nullptr && !form()->isActiveWindow()) {
            form()->activateWindow();
            // QVERIFY here returns only from press; the failure is still recorded for the running
            // test.
            QVERIFY(QTest::qWaitForWindowActive(form()));
        }
        WindowKey(form(), key, modifiers);
    }
    void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
    // Ctrl+Shift+Z and Ctrl+Y both redo; deleteIsUndoneAndRedone checks that the two keys give the
    // same result.
    void redo() { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void redoWithY() { press(Qt::Key_Y, Qt::ControlModifier); }
    // Comparing the whole project text catches every change. For example, deleting B from "0|A|a,
    // 0|B|b1@@b2, 1|T|go||, 0|C|c" also drops B's button line and leaves "0|A|a\r\n0|C|c\r\n".
    std::string saved() const { return ProjectText(quest()); }
    // The selected node, as the tree shows it; "" when none is selected.
    QString selected() const
    {
        const QModelIndexList indexes = form()->TV->selectionModel()->selectedIndexes();
        // Only the first selected index is read; no selection gives a null string, which equals
        // QString().
        return indexes.isEmpty() ? QString() : indexes.first().data().toString();
    }
    void expectCurrentShown(const char* text, const QString& shownPreview)
    {
        QVERIFY(quest().CurrentNode() != nullptr);
        QCOMPARE(quest().CurrentNode()->Text(), std::string(text));
        QCOMPARE(selected(), QString::fromUtf8(text));
        // Comparing model indexes rather than labels tells apart nodes with the same text, such as
        // location A and its button A in newLocationAndButtonAreUndone.
        QCOMPARE(form()->TV->selectionModel()->selectedIndexes().first(),
                 form()->TreeModel()->IndexOf(quest().CurrentNode()));
        // A top-level location has no Parent, so the expansion check applies only to buttons,
        // which must be visible under their location.
        if (const Node* location = quest().CurrentNode()->Parent())
            QVERIFY(form()->TV->isExpanded(form()->TreeModel()->IndexOf(location)));
        QCOMPARE(preview(), shownPreview);
    }
    void expectNothingCurrent()
    {
        QVERIFY(quest().CurrentNode() == nullptr);
        QCOMPARE(selected(), QString());
        QCOMPARE(preview(), QString());
    }

    // As a Load leaves the window: the last location current, nothing selected, nothing previewed.
    void expectLoadedAndNothingSelected(const char* lastLocation)
    {
        QVERIFY(quest().CurrentNode() != nullptr);
        // TopLevel(TopLevelCount() - 1) is the last location read. After loading
        // "0|B|b\r\n0|C|c\r\n" that is C.
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(quest().TopLevelCount() - 1));
        QCOMPARE(quest().CurrentNode()->Text(), std::string(lastLocation));
        QCOMPARE(selected(), QString());
        QCOMPARE(preview(), QString());
    }

private slots:
    void deleteIsUndoneAndRedone()
    {
        // B has two text lines and a button T. Its preview later reads "b1\nb2", so @@ comes out
        // as a line break.
        load("0|A|a\r\n0|B|b1@@b2\r\n1|T|go||\r\n0|C|c\r\n");
        const std::string loaded = saved();
        windowClick(indexAt(1));
        form()->BitBtn3->click();
        const std::string deleted = saved();
        QCOMPARE(deleted, std::string("0|A|a\r\n0|C|c\r\n"));

        undo();
        QCOMPARE(saved(), loaded);
        expectCurrentShown("B", QStringLiteral("b1\nb2"));

        redo();
        QCOMPARE(saved(), deleted);
        // After the redone delete, no node is current, and neither the selection nor the preview
        // shows anything.
        expectNothingCurrent();

        // Undo first, so that the Ctrl+Y redo has something to redo.
        undo();
        redoWithY();
        QCOMPARE(saved(), deleted);
        // Nothing more to redo: the keys change nothing.
        redoWithY();
        QCOMPARE(saved(), deleted);
    }

    void newAndLoadAreUndone()
    {
        load("0|A|a\r\n1|T|go||\r\n");
        // Expanding A makes its button row, indexAt(0, 0), visible, so the click can reach it.
        form()->TV->expandAll();
        windowClick(indexAt(0, 0));
        const std::string first = saved();
        form()->BitBtn6->click();
        QVERIFY(quest().Empty());
        undo();
        QCOMPARE(saved(), first);
        // A current button previews as "btn T,go", built from its label and its title.
        expectCurrentShown("T", QStringLiteral("btn T,go"));

        // A Load that stops at a bad level has replaced the quest too.
        writeFile(QStringLiteral("1.urq"), "0|X|x\r\nbad|Y|\r\n");
        test::SeenMessageBox seen;
        // The error box must be accepted, or it would block the click below.
        test::AcceptMessageBox(seen);
        form()->BitBtn5->click();
        QVERIFY(seen.shown);
        QCOMPARE(saved(), std::string("0|X|x\r\n"));
        undo();
        QCOMPARE(saved(), first);
        expectCurrentShown("T", QStringLiteral("btn T,go"));
        redo();
        QCOMPARE(saved(), std::string("0|X|x\r\n"));
        expectLoadedAndNothingSelected("X");

        // A file that cannot be read changes nothing and is no step.
        QFile::remove(QStringLiteral("1.urq"));
        // The step count is taken after the file is gone. An unreadable Load must leave it the
        // same, and the next undo must still reach the state before the good Load.
        const int steps = form()->History()->StepCount();
        test::AcceptMessageBox(seen);
        form()->BitBtn5->click();
        QCOMPARE(form()->History()->StepCount(), steps);
        undo();
        QCOMPARE(saved(), first);
    }

    void renameAndDialogEditAreUndone()
    {
        load("0|A|a\r\n0|B|b\r\n");
        windowClick(indexAt(0));
        // F2 opens the in-place editor. Typed "Z" replaces the whole label ("0|Z|a"), and Return
        // commits it.
        WindowKey(form(), Qt::Key_F2);
        test::WindowType(form(), "Z");
        WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(!form()->TV->Editing());
        QCOMPARE(saved(), std::string("0|Z|a\r\n0|B|b\r\n"));

        windowClick(indexAt(1));
        // Form3's steps are registered before TVDblClick opens the dialog. With LB cleared, B's
        // text comes out empty, giving "0|Q|".
        test::WhenShown(Forms().Form3, [] {
            Forms().Form3->Edit1->setText(QStringLiteral("Q"));
            Forms().Form3->LB->clear();
            Forms().Form3->cmdOK->click();
        });
        form()->TVDblClick();
        QCOMPARE(saved(), std::string("0|Z|a\r\n0|Q|\r\n"));

        // Undo goes back in reverse order: first the dialog edit, with B current, then the rename,
        // with A current.
        undo();
        QCOMPARE(saved(), std::string("0|Z|a\r\n0|B|b\r\n"));
        expectCurrentShown("B", QStringLiteral("b"));
        undo();
        QCOMPARE(saved(), std::string("0|A|a\r\n0|B|b\r\n"));
        expectCurrentShown("A", QStringLiteral("a"));
        redo();
        redo();
        QCOMPARE(saved(), std::string("0|Z|a\r\n0|Q|\r\n"));
        // Q has no text, so its preview is empty.
        expectCurrentShown("Q", QString());
    }

    void newLocationAndButtonAreUndone()
    {
        load("0|A|a\r\n");
        windowClick(indexAt(0));
        // Form2 adds a button to A with target "A" and title "again". It is saved as "1|A|again||"
        // under A.
        test::WhenShown(Forms().Form2, [] {
            Forms().Form2->Edit1->setText(QStringLiteral("A"));
            Forms().Form2->Edit2->setText(QStringLiteral("again"));
            Forms().Form2->cmdOK->click();
        });
        form()->BitBtn2->click();
        test::WhenShown(Forms().Form3, [] {
            Forms().Form3->Edit1->setText(QStringLiteral("N"));
            Forms().Form3->cmdOK->click();
        });
        // The new location N is saved before A, as the next comparison shows.
        form()->BitBtn1->click();
        QCOMPARE(saved(), std::string("0|N|\r\n0|A|a\r\n1|A|again||\r\n"));
        // The selected node became current again after NewLoc, as its preview does.
        QCOMPARE(quest().CurrentNode()->Text(), std::string("A"));

        undo();
        QCOMPARE(saved(), std::string("0|A|a\r\n1|A|again||\r\n"));
        expectCurrentShown("A", QStringLiteral("a"));
        undo();
        QCOMPARE(saved(), std::string("0|A|a\r\n"));
        redo();
        redo();
        QCOMPARE(saved(), std::string("0|N|\r\n0|A|a\r\n1|A|again||\r\n"));
        expectCurrentShown("A", QStringLiteral("a"));

        // A new step after an undo drops what could have been redone: Delete takes A, current again,
        // with its button, and NewLoc cannot come back.
        undo();
        form()->BitBtn3->click();
        QVERIFY(!form()->History()->CanRedo());
        redo();
        QCOMPARE(saved(), std::string());
        // Undoing the Delete brings back A and its button. NewLoc is gone for good.
        undo();
        QCOMPARE(saved(), std::string("0|A|a\r\n1|A|again||\r\n"));
    }

    void redoOfNewButtonShowsTheButton_data()
    {
        // Each row runs the test once: either with A left expanded after the undo, or with A
        // collapsed by Left before the redo.
        QTest::addColumn<bool>("collapse");
        QTest::newRow("as the undo left it") << false;
        QTest::newRow("collapsed after the undo") << true;
    }

    // The redone button shows under its expanded location, as after NewBtn itself.
    void redoOfNewButtonShowsTheButton()
    {
        QFETCH(bool, collapse);
        load("0|A|a\r\n1|S|s||\r\n0|B|b\r\n");
        windowClick(indexAt(0));
        test::WhenShown(Forms().Form2, [] {
            Forms().Form2->Edit1->setText(QStringLiteral("T"));
            Forms().Form2->Edit2->setText(QStringLiteral("t"));
            Forms().Form2->cmdOK->click();
        });
        // T is added after S under A and saved between them, and A is expanded.
        form()->BitBtn2->click();
        QVERIFY(form()->TV->isExpanded(indexAt(0)));
        undo();
        expectCurrentShown("A", QStringLiteral("a"));
        if (collapse) {
            press(Qt::Key_Left, Qt::NoModifier);
            QVERIFY(!form()->TV->isExpanded(indexAt(0)));
        }
        redo();
        QCOMPARE(saved(), std::string("0|A|a\r\n1|S|s||\r\n1|T|t||\r\n0|B|b\r\n"));
        expectCurrentShown("A", QStringLiteral("a"));
        // The redo expands A again even when it was collapsed.
        QVERIFY(form()->TV->isExpanded(indexAt(0)));
    }

    // A redone Load leaves the window as the Load did, whatever the undo showed.
    void redoOfALoadSelectsNothing()
    {
        load("0|A|a\r\n");
        windowClick(indexAt(0));
        writeFile(QStringLiteral("1.urq"), "0|B|b\r\n0|C|c\r\n");
        // Loading while A is selected must still leave nothing selected.
        form()->BitBtn5->click();
        QCOMPARE(selected(), QString());
        undo();
        expectCurrentShown("A", QStringLiteral("a"));
        redo();
        QCOMPARE(saved(), std::string("0|B|b\r\n0|C|c\r\n"));
        expectLoadedAndNothingSelected("C");
    }

    void whatChangesNothingIsNoStep()
    {
        load("0|A|a\r\n");
        windowClick(indexAt(0));
        const int steps = form()->History()->StepCount();
        // Cancelled dialogs, a refused duplicate label and an edit that changes nothing.
        test::WhenShown(Forms().Form3, [] { Forms().Form3->cmdCancel->click(); });
        form()->BitBtn1->click();
        test::SeenMessageBox seen;
        // A duplicate label "A" is refused with a message box. The box is accepted from inside the
        // dialog step, since it appears after OK.
        test::WhenShown(Forms().Form3, [&seen] {
            test::AcceptMessageBox(seen);
            Forms().Form3->Edit1->setText(QStringLiteral("A"));
            Forms().Form3->cmdOK->click();
        });
        form()->BitBtn1->click();
        QVERIFY(seen.shown);
        // OK with the fields as loaded changes nothing.
        test::WhenShown(Forms().Form3, [] { Forms().Form3->cmdOK->click(); });
        form()->TVDblClick();
        WindowKey(form(), Qt::Key_F2);
        // F2 followed by Return without typing keeps the label.
        WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(!form()->TV->Editing());
        form()->BitBtn4->click();
        form()->BitBtn7->click();
        // None of these actions, including BitBtn4 and BitBtn7, added a step.
        QCOMPARE(form()->History()->StepCount(), steps);
    }

    // While a node is renamed in place, Ctrl+Z is the editor's own undo; the history is untouched.
    void keysBelongToTheInPlaceEditor()
    {
        load("0|A|a\r\n");
        windowClick(indexAt(0));
        const int steps = form()->History()->StepCount();
        const std::string before = saved();
        WindowKey(form(), Qt::Key_F2);
        test::WindowType(form(), "xy");
        // The editor is looked up as a QLineEdit child of TV's viewport. Its text is checked
        // before and after Ctrl+Z.
        auto* editor = form()->TV->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("xy"));
        undo();
        // Ctrl+Z undid the typing inside the editor, back to the label "A", rather than a history
        // step.
        QCOMPARE(editor->text(), QStringLiteral("A"));
        redoWithY();
        redo();
        QCOMPARE(saved(), before);
        QCOMPARE(form()->History()->StepCount(), steps);
        // Escape ends the edit without a rename, so the project stays as loaded.
        WindowKey(form(), Qt::Key_Escape);
        QTRY_VERIFY(!form()->TV->Editing());
        QCOMPARE(saved(), before);
    }

    void keysBelongToAnOpenDialog()
    {
        load("0|A|a\r\n0|B|b\r\n");
        windowClick(indexAt(1));
        // The Delete gives the history one step, which the final undo must still find.
        form()->BitBtn3->click();
        const std::string deleted = saved();
        QString afterUndoInTheDialog;
        test::WhenShown(Forms().Form3, [&] {
            TForm3* dialog = Forms().Form3;
            dialog->Edit1->setFocus();
            test::WindowType(dialog, "q");
            // Ctrl+Z inside the dialog undoes the typed "q" and leaves Edit1 empty. The project
            // stays as deleted, so the history was not touched.
            WindowKey(dialog, Qt::Key_Z, Qt::ControlModifier);
            afterUndoInTheDialog = dialog->Edit1->text();
            dialog->cmdCancel->click();
        });
        form()->BitBtn1->click();
        QCOMPARE(afterUndoInTheDialog, QString());
        QCOMPARE(saved(), deleted);
        undo();
        QCOMPARE(saved(), std::string("0|A|a\r\n0|B|b\r\n"));
    }

    void previewHasTheFocusAndTheKeysStillUndo()
    {
        load("0|A|a\r\n");
        windowClick(indexAt(0));
        form()->BitBtn3->click();
        // With RE holding the focus, Ctrl+Z still reaches the history and restores A.
        form()->RE->setFocus();
        undo();
        QCOMPARE(saved(), std::string("0|A|a\r\n"));
    }
};

// Each private slot runs as a test, and the _data slot's rows each run
// redoOfNewButtonShowsTheButton once.
QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
