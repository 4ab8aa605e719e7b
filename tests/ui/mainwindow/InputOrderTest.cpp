// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse and keys in the order a person produces them, through the window system: a dialog opened by
// an event swallows the events meant for the window beneath it, and nothing may wait for them.
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/dialogs/Unit4.h"
#include "ui/dialogs/Unit5.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QtTest>

using namespace talewright;
using test::WindowMouse::Click;
using test::WindowMouse::DoubleClickWithoutLastRelease;
using test::WindowMouse::Release;

class InputOrderTest : public test::MainWindowFixture {
    Q_OBJECT

private:
    void prepare() override
    {
        form()->BitBtn6->click();
        form()->RE->clear();
    }
    QPoint pointOf(const QModelIndex& index) const { return form()->TV->visualRect(index).center(); }
    void clickNode(const QModelIndex& index) { Click(form()->TV->viewport(), pointOf(index)); }
    void clickButton(QPushButton* button) { Click(button, button->rect().center()); }
    // A key to the main window. With no window manager here, closing a dialog activates nothing,
    // where a desktop gives the activation back to the main window.
    void mainKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QApplication::activeModalWidget() == nullptr && !form()->isActiveWindow()) {
            form()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form()));
        }
        test::WindowKey(form(), key, modifiers);
    }
    QLineEdit* inPlaceEditor() const { return form()->TV->viewport()->findChild<QLineEdit*>(); }

private slots:
    void clickAfterADoubleClickEditCounts_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("location, OK") << -1 << true;
        QTest::newRow("location, Cancel") << -1 << false;
        QTest::newRow("button, OK") << 0 << true;
        QTest::newRow("button, Cancel") << 0 << false;
    }

    // The double-click's last release arrives while its dialog is open and is dropped; the next
    // click on another node must still make that node current, and Delete must remove it.
    void clickAfterADoubleClickEditCounts()
    {
        QFETCH(int, button);
        QFETCH(bool, confirm);
        loadExpanded("0|A|a\r\n1|T|t||\r\n0|B|b\r\n");
        const QModelIndex edited = indexAt(0, button);
        const QPoint at = pointOf(edited);
        TDialog* dialog = button < 0 ? static_cast<TDialog*>(Forms().Form3) : Forms().Form2;
        test::WhenShown(dialog, [&] {
            Release(form()->TV->viewport(), at);
            auto* done =
                dialog->findChild<QPushButton*>(confirm ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"));
            done->click();
        });
        DoubleClickWithoutLastRelease(form()->TV->viewport(), at);
        QVERIFY(!dialog->isVisible());

        clickNode(indexAt(1));
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(1));
        QCOMPARE(preview(), QStringLiteral("b"));
        clickButton(form()->BitBtn3);
        QCOMPARE(quest().TopLevelCount(), std::size_t{1});
        QCOMPARE(quest().TopLevel(0)->Text(), std::string("A"));
        QCOMPARE(quest().Count(), std::size_t{2});
    }

    // The refusal box of an in-place edit opens during the press that ended the edit, and takes
    // that press's release.
    void clickThatEndsARefusedRenameCounts()
    {
        loadExpanded("0|A|a\r\n0|B|b\r\n");
        clickNode(indexAt(0));
        test::WindowKey(form(), Qt::Key_F2);
        QLineEdit* editor = inPlaceEditor();
        QVERIFY(editor != nullptr);
        editor->setText(QStringLiteral("A 中"));
        const QPoint atB = pointOf(indexAt(1));
        QString refusal;
        test::WhenModal([&](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box == nullptr)
                return;
            refusal = box->text();
            Release(form()->TV->viewport(), atB);
            box->button(QMessageBox::Ok)->click();
        });
        test::WindowMouse::Press(form()->TV->viewport(), atB);

        QVERIFY2(refusal.contains(QStringLiteral("中")), qPrintable(refusal));
        QCOMPARE(quest().TopLevel(0)->Text(), std::string("A"));
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(1));
        QCOMPARE(preview(), QStringLiteral("b"));
        clickButton(form()->BitBtn3);
        QCOMPARE(quest().TopLevelCount(), std::size_t{1});
        QCOMPARE(quest().TopLevel(0)->Text(), std::string("A"));
    }

    // The same order in a dialog's list: the entry clicked after a double-click edit is the one
    // that Edit opens next.
    void clickInAListAfterADoubleClickEditCounts()
    {
        TForm2* buttonDialog = Forms().Form2;
        TForm5* commandDialog = Forms().Form5;
        buttonDialog->Commands = "pln a&pln b";
        QString firstOpened;
        QString secondOpened;
        test::WhenShown(buttonDialog, [&] {
            QListWidget* list = buttonDialog->LB;
            const QPoint first = list->visualItemRect(list->item(0)).center();
            const QPoint second = list->visualItemRect(list->item(1)).center();
            test::WhenShown(
                commandDialog,
                [&] {
                    firstOpened = commandDialog->Edit1->text();
                    Release(list->viewport(), first);
                    commandDialog->cmdCancel->click();
                },
                buttonDialog);
            DoubleClickWithoutLastRelease(list->viewport(), first);
            Click(list->viewport(), second);
            test::WhenShown(
                commandDialog,
                [&] {
                    secondOpened = commandDialog->Edit1->text();
                    commandDialog->cmdCancel->click();
                },
                buttonDialog);
            Click(buttonDialog->BitBtn7, buttonDialog->BitBtn7->rect().center());
            buttonDialog->cmdCancel->click();
        });
        buttonDialog->exec();
        QCOMPARE(firstOpened, QStringLiteral("a"));
        QCOMPARE(secondOpened, QStringLiteral("b"));
    }

    void enterPressesTheFocusedButtonOfTheMainWindow()
    {
        loadExpanded("0|A|a\r\n0|B|b\r\n");
        clickNode(indexAt(1));
        form()->BitBtn3->setFocus();
        test::WindowKey(form(), Qt::Key_Return);
        QCOMPARE(quest().TopLevelCount(), std::size_t{1});
        QCOMPARE(quest().TopLevel(0)->Text(), std::string("A"));

        form()->BitBtn6->setFocus();
        test::WindowKey(form(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(quest().Empty());
    }

    // F2 within the double-click time of a click on the selected node opens the editor at once,
    // and every letter typed reaches it.
    void f2RightAfterAClickOnTheSelectedNodeRenamesAtOnce()
    {
        loadExpanded("0|Alpha|\r\n0|Beta|\r\n0|Xenon|\r\n");
        clickNode(indexAt(0));
        clickNode(indexAt(0));
        test::WindowKey(form(), Qt::Key_F2);
        QVERIFY(inPlaceEditor() != nullptr);
        test::WindowType(form(), "xb");
        test::WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(inPlaceEditor() == nullptr);
        QCOMPARE(quest().TopLevel(0)->Text(), std::string("xb"));
        QCOMPARE(quest().TopLevel(2)->Text(), std::string("Xenon"));
        QCOMPARE(form()->TV->currentIndex(), indexAt(0));
    }

    void slowSecondClickStillRenames()
    {
        loadExpanded("0|Alpha|\r\n0|Beta|\r\n");
        clickNode(indexAt(1));
        clickNode(indexAt(1));
        QTRY_VERIFY(inPlaceEditor() != nullptr);
        test::WindowType(form(), "Gamma");
        test::WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(inPlaceEditor() == nullptr);
        QCOMPARE(quest().TopLevel(1)->Text(), std::string("Gamma"));

        // A click on a node that was not selected renames nothing.
        clickNode(indexAt(0));
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QVERIFY(inPlaceEditor() == nullptr);
    }

    void nodeUnderTheMouseIsHighlighted()
    {
        loadExpanded("0|Alpha|\r\n0|Beta|\r\n");
        QuestTreeView* tree = form()->TV;
        const QRect row = tree->visualRect(indexAt(1));
        test::WindowMouse::Move(tree->viewport(), QPoint(row.right() + 20, tree->viewport()->height() - 5));
        const QImage plain = tree->viewport()->grab(row).toImage();
        test::WindowMouse::Move(tree->viewport(), row.center());
        QTRY_VERIFY(tree->viewport()->grab(row).toImage() != plain);
        test::WindowMouse::Move(tree->viewport(), QPoint(row.right() + 20, tree->viewport()->height() - 5));
        QTRY_COMPARE(tree->viewport()->grab(row).toImage(), plain);
    }

    // The texts of the first report: each separator is refused where it would cut the text, with
    // a message that names it, and the dialog keeps what was typed; the quest gets the texts as
    // changed, and Save and Load bring them back whole.
    void separatorsTypedIntoTextsAreRefused()
    {
        load("");
        TForm3* location = Forms().Form3;
        TForm4* line = Forms().Form4;
        TForm5* command = Forms().Form5;
        QStringList refusals;
        QStringList keptAfterRefusal;
        // The message box that OK on the dialog is expected to bring up, noted and closed.
        const auto expectRefusal = [&refusals](QWidget* dialog) {
            test::WhenModal(
                [&refusals](QWidget* top) {
                    if (auto* box = qobject_cast<QMessageBox*>(top)) {
                        refusals << box->text();
                        box->button(QMessageBox::Ok)->click();
                    }
                },
                dialog);
        };
        const auto refusedOk = [&](QWidget* dialog, QPushButton* ok, QLineEdit* edit, const QString& changed) {
            expectRefusal(dialog);
            clickButton(ok);
            keptAfterRefusal << edit->text();
            edit->setText(changed);
            clickButton(ok);
        };
        const auto commandStep = [&](const QString& typed, const QString& changed) {
            test::WhenShown(
                command,
                [&, typed, changed] {
                    command->ComboBox1->setCurrentIndex(1);
                    command->Edit1->setText(typed);
                    refusedOk(command, command->cmdOK, command->Edit1, changed);
                },
                line);
        };
        const std::pair<QString, QString> commands[] = {
            {QStringLiteral("Choose: left | right"), QStringLiteral("Choose: left or right")},
            {QStringLiteral("mail me at a@@b"), QStringLiteral("mail me at a(at)b")}};
        test::WhenShown(location, [&] {
            location->Edit1->setText(QStringLiteral("Start|1"));
            for (const std::pair<QString, QString>& typed : commands) {
                test::WhenShown(
                    line,
                    [&] {
                        commandStep(typed.first, typed.second);
                        clickButton(line->BitBtn1);
                        clickButton(line->BitBtn12);
                    },
                    location);
                clickButton(location->BitBtn1);
            }
            refusedOk(location, location->cmdOK, location->Edit1, QStringLiteral("Start 1"));
        });
        clickButton(form()->BitBtn1);
        QCOMPARE(keptAfterRefusal, (QStringList{"Choose: left | right", "mail me at a@@b", "Start|1"}));
        QCOMPARE(refusals.size(), 3);
        QVERIFY2(refusals[0].contains(QStringLiteral("«|»")), qPrintable(refusals[0]));
        QVERIFY2(refusals[1].contains(QStringLiteral("«@@»")), qPrintable(refusals[1]));
        QVERIFY2(refusals[2].contains(QStringLiteral("«|»")), qPrintable(refusals[2]));

        // A button's texts: "|" is refused in each, "@@" is no separator there.
        TForm2* button = Forms().Form2;
        clickNode(indexAt(0));
        test::WhenShown(button, [&] {
            button->Edit1->setText(QStringLiteral("Start 1"));
            button->Edit2->setText(QStringLiteral("Rock | Roll"));
            button->Edit3->setText(QStringLiteral("a || b"));
            refusedOk(button, button->cmdOK, button->Edit3, QStringLiteral("a or b"));
            // The second OK met the title.
            keptAfterRefusal << button->Edit2->text();
            button->Edit2->setText(QStringLiteral("Rock @@ Roll"));
            clickButton(button->cmdOK);
        });
        expectRefusal(button);
        clickButton(form()->BitBtn2);
        QCOMPARE(keptAfterRefusal.mid(3), (QStringList{"a || b", "Rock | Roll"}));
        QCOMPARE(refusals.size(), 5);
        QVERIFY2(refusals[3].contains(QStringLiteral("or")), qPrintable(refusals[3]));
        QVERIFY2(refusals[4].contains(QStringLiteral("«|»")), qPrintable(refusals[4]));

        const QByteArray expected = "0|Start 1|pln mail me at a(at)b@@pln Choose: left or right\r\n"
                                    "1|Start 1|Rock @@ Roll|a or b|\r\n";
        clickButton(form()->BitBtn4);
        QCOMPARE(readFile(QStringLiteral("1.urq")), expected);
        load(expected);
        clickButton(form()->BitBtn4);
        QCOMPARE(readFile(QStringLiteral("1.urq")), expected);
    }

    // A button is the current node when NewLoc is pressed: what the author made in the dialogs
    // becomes a location before that button's location, as one step.
    void newLocationWhileAButtonIsCurrentGoesBeforeItsLocation()
    {
        loadExpanded("0|A|a\r\n0|B|b\r\n1|T|go||\r\n");
        clickNode(indexAt(1, 0));
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(1)->Child(0));
        TForm3* location = Forms().Form3;
        TForm4* line = Forms().Form4;
        test::WhenShown(location, [&] {
            test::WindowType(location, "New");
            test::WhenShown(
                line,
                [&] {
                    test::AnswerCommandDialog(1, QStringLiteral("hello"), line);
                    clickButton(line->BitBtn1);
                    clickButton(line->BitBtn12);
                },
                location);
            clickButton(location->BitBtn1);
            clickButton(location->cmdOK);
        });
        const int steps = form()->History()->StepCount();
        clickButton(form()->BitBtn1);

        QCOMPARE(modelTree(), (QStringList{"A", "New", "B", "  T"}));
        QCOMPARE(quest().TopLevel(1)->Data(), std::string("pln hello"));
        QCOMPARE(form()->History()->StepCount(), steps + 1);
        // The selected button is current again, as after any NewLoc.
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(2)->Child(0));
        QCOMPARE(preview(), QStringLiteral("btn T,go"));
        mainKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(modelTree(), (QStringList{"A", "B", "  T"}));
    }

    // The arrows move the selection only; Space on the selected node does what a click does, so
    // that Tab to Delete and Space removes the node chosen with the keys.
    void spaceOnTheSelectedNodeDoesWhatAClickDoes()
    {
        loadExpanded("0|A|a\r\n1|T|go||\r\n0|B|b\r\n");
        clickNode(indexAt(0));
        mainKey(Qt::Key_Down);
        mainKey(Qt::Key_Down);
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(0));
        QCOMPARE(preview(), QStringLiteral("a"));

        mainKey(Qt::Key_Space);
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(1));
        QCOMPARE(preview(), QStringLiteral("b"));
        QCOMPARE(form()->TV->selectionModel()->selectedIndexes(), QModelIndexList{indexAt(1)});

        mainKey(Qt::Key_Up);
        mainKey(Qt::Key_Space);
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(0)->Child(0));
        QCOMPARE(preview(), QStringLiteral("btn T,go"));

        for (int i = 0; i < 3; ++i)
            mainKey(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form()->BitBtn3);
        mainKey(Qt::Key_Space);
        QCOMPARE(modelTree(), (QStringList{"A", "B"}));
    }

    void enterOnTheSelectedNodeDoesWhatADoubleClickDoes_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("isButton");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Return on a location") << 2 << int(Qt::Key_Return) << false << "B";
        QTest::newRow("Return on a button") << 1 << int(Qt::Key_Return) << true << "T";
        QTest::newRow("keypad Enter on a location") << 2 << int(Qt::Key_Enter) << false << "B";
    }

    // Enter opens the selected node's dialog; the node is current from then on, as after a
    // double-click, and the dialog's OK changes that node.
    void enterOnTheSelectedNodeDoesWhatADoubleClickDoes()
    {
        QFETCH(int, downs);
        QFETCH(int, key);
        QFETCH(bool, isButton);
        QFETCH(QString, shown);
        loadExpanded("0|A|a\r\n1|T|go||\r\n0|B|b\r\n");
        clickNode(indexAt(0));
        for (int i = 0; i < downs; ++i)
            mainKey(Qt::Key_Down);
        TDialog* dialog = isButton ? static_cast<TDialog*>(Forms().Form2) : Forms().Form3;
        QString opened;
        test::WhenShown(dialog, [&] {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            opened = edit->text();
            edit->setText(QStringLiteral("Z"));
            clickButton(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")));
        });
        mainKey(static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(opened, shown);
        const Node* edited = isButton ? quest().TopLevel(0)->Child(0) : quest().TopLevel(1);
        QCOMPARE(edited->Text(), std::string("Z"));
        QCOMPARE(quest().CurrentNode(), edited);
        // Undo goes back to the node Enter chose, as it does after a double-click.
        mainKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edited->Text(), shown.toStdString());
        QCOMPARE(quest().CurrentNode(), edited);
    }

    // Enter in the in-place editor keeps the new name and opens no dialog.
    void enterInTheInPlaceEditorOnlyRenames()
    {
        loadExpanded("0|A|a\r\n0|B|b\r\n");
        clickNode(indexAt(1));
        test::NoModalAbove noDialog(nullptr);
        mainKey(Qt::Key_F2);
        QVERIFY(inPlaceEditor() != nullptr);
        test::WindowType(form(), "C");
        mainKey(Qt::Key_Return);
        QTRY_VERIFY(inPlaceEditor() == nullptr);
        QTest::qWait(50);
        QCOMPARE(quest().TopLevel(1)->Text(), std::string("C"));
        QCOMPARE(test::UnexpectedWindows(), QStringList());
    }

    // What a screen reader is told after Space is what it is told after a click on the same node:
    // the tree's selected and focused row, and the preview's text.
    void screenReaderHearsSpaceAsAClick()
    {
        loadExpanded("0|A|a\r\n1|T|go||\r\n0|B|b1@@b2\r\n");
        const auto heard = [this] {
            QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(form()->TV);
            QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(form()->RE);
            QStringList told;
            for (QAccessibleInterface* cell : tree->tableInterface()->selectedCells())
                told << QStringLiteral("selected ") + cell->text(QAccessible::Name);
            if (QAccessibleInterface* focused = tree->focusChild())
                told << QStringLiteral("focused ") + focused->text(QAccessible::Name);
            QAccessibleTextInterface* text = preview->textInterface();
            told << QStringLiteral("preview ") + text->text(0, text->characterCount());
            return told;
        };
        clickNode(indexAt(0));
        clickNode(indexAt(1));
        const QStringList afterClick = heard();
        clickNode(indexAt(0));
        form()->TV->setFocus();
        mainKey(Qt::Key_Down);
        mainKey(Qt::Key_Down);
        mainKey(Qt::Key_Space);
        QCOMPARE(heard(), afterClick);
        QVERIFY2(afterClick.contains(QStringLiteral("preview b1\nb2")), qPrintable(afterClick.join(u',')));
    }

    // A screen reader hears each row as the tree shows it: a location's label, a button's target.
    void screenReaderHearsEveryRowAsShown()
    {
        loadExpanded("0|Start|pln a\r\n1|Start|\xEB\xE5\xF1|t||\r\n1|Castle|Castle|t||\r\n0|End|\r\n");
        clickNode(indexAt(0));
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(form()->TV);
        QVERIFY(tree != nullptr && tree->tableInterface() != nullptr);
        QStringList heard;
        QStringList shown;
        for (int row = 0; row < tree->tableInterface()->rowCount(); ++row)
            heard << tree->tableInterface()->cellAt(row, 0)->text(QAccessible::Name);
        for (QModelIndex index = indexAt(0); index.isValid(); index = form()->TV->indexBelow(index))
            shown << index.data().toString();
        QCOMPARE(heard, shown);
        QCOMPARE(heard, (QStringList{"Start", "Start", "Castle", "End"}));
    }
};

QTEST_MAIN(InputOrderTest)
#include "InputOrderTest.moc"
