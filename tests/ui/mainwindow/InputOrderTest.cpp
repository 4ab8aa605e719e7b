// Mouse and keys in the order a person produces them, through the window system: a dialog opened by
// an event swallows the events meant for the window beneath it, and nothing may wait for them.
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/dialogs/Unit5.h"

#include <QAccessible>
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
