// SPDX-License-Identifier: GPL-3.0-or-later
// Find, follow, everything that leads here and rename everywhere, driven by keys and clicks through
// the window system as an author drives them.
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/find/FindWindow.h"
#include "ui/find/ReferencesWindow.h"
#include "ui/find/RenameDialog.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace talewright;

namespace {

// Start (two buttons), Hall, Cave (one button); "gold" is in Start's code, the first button's
// condition and Cave's code; Hall's code holds "ёлка".
const QByteArray kQuest = "0|Start|pln The Gold@@goto Hall\r\n"
                          "1|Hall|Go on|gold>1|\r\n"
                          "1|Cave|Descend||\r\n"
                          "0|Hall|pln \xB8\xEB\xEA\xE0@@goto Nowhere\r\n"
                          "0|Cave|pln GOLD here@@goto hall&proc Start&goto HALL\r\n"
                          "1|start|Back||\r\n";

} // namespace

class FindTest : public test::MainWindowFixture {
    Q_OBJECT

public:
    FindTest() : MainWindowFixture(Folder::MadeCurrentByPrepare) {}

private:
    void prepare() override
    {
        QDir::setCurrent(folder().path());
        form()->BitBtn6->click();
        for (QWidget* window : {static_cast<QWidget*>(findWindow()), static_cast<QWidget*>(referencesWindow())})
            window->close();
        activateMain();
    }
    // A desktop gives the main window back its keys when a tool window closes.
    void activateMain()
    {
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }
    FindWindow* findWindow() const { return form()->findChild<FindWindow*>(QStringLiteral("FindWindow")); }
    ReferencesWindow* referencesWindow() const
    {
        return form()->findChild<ReferencesWindow*>(QStringLiteral("ReferencesWindow"));
    }
    QuestTreeModel* model() const { return form()->TreeModel(); }
    // The current node as "location" or "location/button".
    QString current() const
    {
        const Node* node = quest().CurrentNode();
        if (node == nullptr)
            return QString();
        const QString text = QString::fromLatin1(node->Text().c_str());
        return node->Parent() == nullptr ? text : QString::fromLatin1(node->Parent()->Text().c_str()) + '/' + text;
    }
    QString selected() const
    {
        const QModelIndexList rows = form()->TV->selectionModel()->selectedIndexes();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    }
    void searchFor(const QString& text)
    {
        test::WindowKey(form(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findWindow()->isVisible());
        findWindow()->FindText->clear();
        if (text.toLatin1() == text.toUtf8())
            test::WindowType(findWindow(), text.toLatin1().constData());
        else
            findWindow()->FindText->setText(text); // no key of the test keyboard types Cyrillic
        test::WindowKey(findWindow(), Qt::Key_Return);
    }
    QString status() const { return findWindow()->FindStatus->text(); }

private slots:
    void findMatchesAsLabelsMatch_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("status");
        QTest::newRow("case") << 0 << "GOLD"
                              << "Start/Hall"
                              << "2 из 3";
        QTest::newRow("wraps around the end") << 2 << "gold"
                                              << "Start"
                                              << "1 из 3";
        QTest::newRow("Cyrillic Yo in capitals") << 0 << QStringLiteral("ЁЛКА") << "Hall"
                                                 << "1 из 1";
        QTest::newRow("Yo is not Ye") << 0 << QStringLiteral("елка") << "Start"
                                      << "Не найдено";
        QTest::newRow("labels and targets") << 1 << "cave"
                                            << "Cave"
                                            << "2 из 2";
        QTest::newRow("not found") << 1 << "dragon"
                                   << "Hall"
                                   << "Не найдено";
    }

    void findMatchesAsLabelsMatch()
    {
        QFETCH(int, from);
        QFETCH(QString, text);
        QFETCH(QString, found);
        QFETCH(QString, status);
        loadExpanded(kQuest);
        windowClick(model()->index(from, 0));
        searchFor(text);
        QCOMPARE(current(), found);
        QTRY_COMPARE(this->status(), status);
        if (status != QStringLiteral("Не найдено"))
            QCOMPARE(selected(), found.section('/', -1));
    }

    // A match is shown as a click shows its node: its location opened, selected, current, previewed;
    // in code, the matched text selected in the preview.
    void matchIsShownAsAClickAndSelectedInThePreview()
    {
        load(kQuest);
        windowClick(model()->index(0, 0));
        searchFor(QStringLiteral("the gold"));
        // Start's own code holds it: after Start, around the end, Start itself comes last.
        QCOMPARE(current(), QStringLiteral("Start"));
        QCOMPARE(form()->RE->textCursor().selectedText(), QStringLiteral("The Gold"));
        findWindow()->FindText->setText(QStringLiteral("descend"));
        test::WindowKey(findWindow(), Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("Start/Cave"));
        QVERIFY(form()->TV->isExpanded(model()->index(0, 0)));
        QCOMPARE(selected(), QStringLiteral("Cave"));
        QCOMPARE(form()->RE->textCursor().selectedText(), QStringLiteral("Descend"));
        // From the main window, F3 and Shift+F3 go on with the same text once the window is closed.
        findWindow()->FindText->setText(QStringLiteral("gold"));
        test::WindowKey(findWindow(), Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("Cave"));
        test::WindowKey(findWindow(), Qt::Key_Escape);
        QVERIFY(!findWindow()->isVisible());
        activateMain();
        test::WindowKey(form(), Qt::Key_F3);
        QCOMPARE(current(), QStringLiteral("Start"));
        test::WindowKey(form(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(current(), QStringLiteral("Cave"));
        test::WindowKey(form(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(current(), QStringLiteral("Start/Hall"));
        QCOMPARE(form()->RE->textCursor().selectedText().toLower(), QStringLiteral("gold"));
    }

    // F3 and Shift+F3 do in the find window what its two buttons do, and it keeps the keyboard.
    void f3InTheFindWindowIsItsButtons()
    {
        load(kQuest);
        windowClick(model()->index(0, 0));
        searchFor(QStringLiteral("gold"));
        QCOMPARE(current(), QStringLiteral("Start/Hall"));
        QTRY_COMPARE(status(), QStringLiteral("2 из 3"));
        test::WindowKey(findWindow(), Qt::Key_F3);
        QCOMPARE(current(), QStringLiteral("Cave"));
        QTRY_COMPARE(status(), QStringLiteral("3 из 3"));
        test::WindowKey(findWindow(), Qt::Key_F3, Qt::ShiftModifier);
        test::WindowKey(findWindow(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(current(), QStringLiteral("Start"));
        QTRY_COMPARE(status(), QStringLiteral("1 из 3"));
        QVERIFY(findWindow()->isActiveWindow());
        QVERIFY(findWindow()->FindText->hasFocus());
    }

    void emptySearchDoesNothing()
    {
        load(kQuest);
        windowClick(model()->index(1, 0));
        const QString before = status();
        searchFor(QString());
        QCOMPARE(current(), QStringLiteral("Hall"));
        QCOMPARE(status(), before);
        QCOMPARE(preview(), QStringLiteral("pln ёлка\ngoto Nowhere"));
    }

    // F12 follows a button to its target's location; Alt+Left and Alt+Right go back and forth.
    void followAButtonAndComeBack()
    {
        loadExpanded(kQuest);
        windowClick(model()->index(1, 0, model()->index(0, 0)));
        test::WindowKey(form(), Qt::Key_F12);
        QCOMPARE(current(), QStringLiteral("Cave"));
        QCOMPARE(selected(), QStringLiteral("Cave"));
        QCOMPARE(preview(), QStringLiteral("pln GOLD here\ngoto hall&proc Start&goto HALL"));
        windowClick(model()->index(0, 0, model()->index(2, 0)));
        test::WindowKey(form(), Qt::Key_F12);
        QCOMPARE(current(), QStringLiteral("Start"));
        test::WindowKey(form(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(current(), QStringLiteral("Cave/start"));
        test::WindowKey(form(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(current(), QStringLiteral("Start/Cave"));
        test::WindowKey(form(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(current(), QStringLiteral("Cave/start"));
        test::WindowKey(form(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(current(), QStringLiteral("Start"));
        test::WindowKey(form(), Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(current(), QStringLiteral("Start"));
    }

    // A deleted node is skipped on the way back.
    void backSkipsDeletedNodes()
    {
        loadExpanded(kQuest);
        windowClick(model()->index(1, 0));
        searchFor(QStringLiteral("descend"));
        QCOMPARE(current(), QStringLiteral("Start/Cave"));
        activateMain();
        test::WindowKey(form(), Qt::Key_F12);
        QCOMPARE(current(), QStringLiteral("Cave"));
        windowClick(model()->index(1, 0, model()->index(0, 0)));
        QCOMPARE(current(), QStringLiteral("Start/Cave"));
        form()->BitBtn3->click();
        windowClick(model()->index(2, 0));
        test::WindowKey(form(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(current(), QStringLiteral("Hall"));
    }

    // A location with several targets offers a menu, chosen with the keys; a missing target is named
    // in a message box and nothing moves.
    void followFromALocation()
    {
        loadExpanded(kQuest);
        windowClick(model()->index(2, 0));
        QTimer::singleShot(100, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QCOMPARE(menu->actions().size(), 2);
            QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("hall"));
            QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Start"));
            QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
            QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
        });
        test::WindowKey(form(), Qt::Key_F12);
        QTRY_COMPARE(current(), QStringLiteral("Start"));

        windowClick(model()->index(1, 0));
        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen, form());
        test::WindowKey(form(), Qt::Key_F12);
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("Нет локации с меткой \"Nowhere\""));
        QCOMPARE(current(), QStringLiteral("Hall"));
    }

    // A location whose code leads nowhere offers its buttons' targets in the same menu; with nowhere
    // to go, a message says so.
    void followALocationByItsButtons()
    {
        loadExpanded("0|Start|pln Hello\r\n1|Hall|Go on||\r\n1|Cave|Down||\r\n0|Hall|pln Hall\r\n0|Cave|\r\n");
        windowClick(model()->index(0, 0));
        QTimer::singleShot(100, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QCOMPARE(menu->objectName(), QStringLiteral("FollowMenu"));
            QCOMPARE(menu->actions().size(), 2);
            QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Hall"));
            QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Cave"));
            QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
            QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
        });
        test::WindowKey(form(), Qt::Key_F12);
        QTRY_COMPARE(current(), QStringLiteral("Cave"));

        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen, form());
        test::WindowKey(form(), Qt::Key_F12);
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("Переход"));
        QCOMPARE(seen.text, QStringLiteral("Из локации \"Cave\" некуда перейти: в её коде нет goto, proc и btn, "
                                           "и кнопок у неё нет."));
        QCOMPARE(current(), QStringLiteral("Cave"));
    }

    // A label line in a location's code is a label a player jumps to: F12 on a goto to it goes to its
    // location, and Shift+F12 there lists the goto.
    void followAGotoToALabelLineInCode()
    {
        loadExpanded("0|Start|pln a@@goto den\r\n0|Hall|pln x@@ :Den@@pln y\r\n0|Den|\r\n");
        windowClick(model()->index(0, 0));
        test::WindowKey(form(), Qt::Key_F12);
        QCOMPARE(current(), QStringLiteral("Hall"));
        QCOMPARE(selected(), QStringLiteral("Hall"));
        QCOMPARE(preview(), QStringLiteral("pln x\n :Den\npln y"));
        test::WindowKey(form(), Qt::Key_F12, Qt::ShiftModifier);
        QVERIFY(referencesWindow()->isVisible());
        QCOMPARE(referencesWindow()->ReferencesList->count(), 1);
        QCOMPARE(referencesWindow()->ReferencesList->item(0)->text(), QStringLiteral("Локация \"Start\": goto den"));
    }

    // Shift+F12 lists what leads to a location; Enter on an entry goes there; the list follows edits.
    void everythingThatLeadsHere()
    {
        loadExpanded(kQuest);
        windowClick(model()->index(1, 0));
        test::WindowKey(form(), Qt::Key_F12, Qt::ShiftModifier);
        ReferencesWindow* window = referencesWindow();
        QVERIFY(window->isVisible());
        const auto entries = [window] {
            QStringList texts;
            for (int row = 0; row < window->ReferencesList->count(); ++row)
                texts << window->ReferencesList->item(row)->text();
            return texts;
        };
        QCOMPARE(entries(), (QStringList{QStringLiteral("Локация \"Start\": goto Hall"),
                                         QStringLiteral("Кнопка \"Go on\" в локации \"Start\""),
                                         QStringLiteral("Локация \"Cave\": goto hall&proc Start&goto HALL")}));
        QCOMPARE(window->ReferencesSummary->text(), QStringLiteral("Ведут в \"Hall\": 3"));
        window->ReferencesList->setCurrentRow(1);
        test::WindowKey(window, Qt::Key_Return);
        QCOMPARE(current(), QStringLiteral("Start/Hall"));
        // The button deleted: the list follows.
        form()->BitBtn3->click();
        QTRY_COMPARE(entries().size(), 2);
        // A location nothing leads to says so.
        windowClick(model()->index(0, 0));
        activateMain();
        test::WindowKey(form(), Qt::Key_F12, Qt::ShiftModifier);
        QCOMPARE(entries(), (QStringList{QStringLiteral("Локация \"Cave\": goto hall&proc Start&goto HALL"),
                                         QStringLiteral("Кнопка \"Back\" в локации \"Cave\"")}));
        windowClick(model()->index(0, 0, model()->index(2, 0)));
        form()->BitBtn3->click();
        QTRY_COMPARE(entries(), (QStringList{QStringLiteral("Локация \"Cave\": goto hall&proc Start&goto HALL")}));
        load("0|Start|\r\n0|Lonely|\r\n");
        windowClick(model()->index(1, 0));
        activateMain();
        test::WindowKey(form(), Qt::Key_F12, Qt::ShiftModifier);
        QCOMPARE(entries(), QStringList());
        QCOMPARE(window->ReferencesSummary->text(), QStringLiteral("Сюда ничего не ведёт: \"Lonely\"."));
    }

    // After a Load the summaries of what leads where are made while the editor waits for input, so
    // that the first Shift+F12 costs no more than the next; the list it gives is the same.
    void summariesAreMadeWhileTheEditorWaits()
    {
        QByteArray project;
        for (int row = 0; row < 3000; ++row)
            project += "0|Room" + QByteArray::number(row) + "|goto Room" + QByteArray::number((row + 1) % 3000) +
                       "\r\n1|Room0|Back||\r\n";
        load(project);
        QTRY_VERIFY(quest().SummariseMore(0));
        windowClick(model()->index(0, 0));
        test::WindowKey(form(), Qt::Key_F12, Qt::ShiftModifier);
        QCOMPARE(referencesWindow()->ReferencesList->count(), 3001);
    }

    // Shift+F2 renames a location and rewrites every reference to it, and no other byte of the file;
    // one undo takes it all back, one redo brings it again.
    void renameEverywhereByteForByte()
    {
        const QByteArray original = "0|Start|pln Hall@@goto hall &pln x@@if a then proc  HALL  else btn Hall,Hall\r\n"
                                    "1| Hall |To the Hall|hall>1|goto Hall&p Hall\r\n"
                                    "1|Cave|Go & goto hall||\r\n"
                                    "0|Hall|goto Hall\r\n"
                                    "1|hall|Stay||\r\n"
                                    "0|Cave|pln no hall here@@goto Halls|kept|x\r\n"
                                    "1|Halls|Hall||\r\n";
        const QByteArray expected =
            "0|Start|pln Hall@@goto Tower &pln x@@if a then proc  Tower  else btn Tower,Hall\r\n"
            "1| Tower |To the Hall|hall>1|goto Tower&p Hall\r\n"
            "1|Cave|Go & goto Tower||\r\n"
            "0|Tower|goto Tower\r\n"
            "1|Tower|Stay||\r\n"
            "0|Cave|pln no hall here@@goto Halls|kept|x\r\n"
            "1|Halls|Hall||\r\n";
        load(original);
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), original);
        windowClick(model()->index(1, 0));
        test::WhenModal(
            [](QWidget* top) {
                auto* dialog = qobject_cast<RenameDialog*>(top);
                QVERIFY(dialog != nullptr);
                QCOMPARE(dialog->NewLabel->text(), QStringLiteral("Hall"));
                QCOMPARE(dialog->NewLabel->selectedText(), QStringLiteral("Hall"));
                // Keys go to the field once the dialog has the keyboard, as a person waits to see it.
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                QTRY_VERIFY(dialog->NewLabel->hasFocus());
                test::WindowType(dialog, "Tower");
                test::WindowKey(dialog, Qt::Key_Return);
            },
            form());
        test::WindowKey(form(), Qt::Key_F2, Qt::ShiftModifier);
        QTRY_COMPARE(current(), QStringLiteral("Tower"));
        activateMain();
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), expected);
        QCOMPARE(preview(), QStringLiteral("goto Tower"));
        test::WindowKey(form(), Qt::Key_Z, Qt::ControlModifier);
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), original);
        test::WindowKey(form(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), expected);
    }

    void renameEverywhereRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("another location's label")
            << "Cave" << QStringLiteral("Локация с меткой \"Cave\" уже существует!");
        QTest::newRow("another location's label in other letters")
            << " cAVE" << QStringLiteral("Локация с меткой \" cAVE\" уже существует!");
        // Its own label would come before the line and take what leads to it.
        QTest::newRow("a label line in a location's code")
            << "den" << QStringLiteral("Локация с меткой \"den\" уже существует!");
        QTest::newRow("empty") << "" << QStringLiteral("Метка не может быть пустой.");
        QTest::newRow("blank") << "  " << QStringLiteral("Метка не может быть пустой.");
        QTest::newRow("a character the code page lacks") << QStringLiteral("Hall\u20AC\u4E00") << QString();
    }

    // A refused label leaves the dialog open with the text as typed; Cancel then changes nothing.
    void renameEverywhereRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QByteArray project = "0|Start|goto Hall\r\n0|Hall|pln x@@:Den\r\n0|Cave|\r\n";
        load(project);
        windowClick(model()->index(1, 0));
        bool stillOpen = false;
        QString shown;
        QString kept;
        test::WhenModal(
            [&](QWidget* top) {
                auto* dialog = qobject_cast<RenameDialog*>(top);
                QVERIFY(dialog != nullptr);
                dialog->NewLabel->setText(typed);
                test::WhenModal(
                    [&](QWidget* box) {
                        auto* messageBox = qobject_cast<QMessageBox*>(box);
                        QVERIFY(messageBox != nullptr);
                        shown = messageBox->text();
                        messageBox->accept();
                    },
                    dialog);
                test::WindowKey(dialog, Qt::Key_Return);
                stillOpen = dialog->isVisible();
                kept = dialog->NewLabel->text();
                dialog->RenameCancel->click();
            },
            form());
        test::WindowKey(form(), Qt::Key_F2, Qt::ShiftModifier);
        QTRY_VERIFY(stillOpen);
        QCOMPARE(kept, typed);
        if (!message.isEmpty())
            QCOMPARE(shown, message);
        else
            QVERIFY(!shown.isEmpty());
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), project);
    }

    // F2 still renames the node alone.
    void inPlaceRenameStaysNodeOnly()
    {
        load("0|Start|goto Hall\r\n0|Hall|\r\n");
        windowClick(model()->index(1, 0));
        test::WindowKey(form(), Qt::Key_F2);
        test::WindowType(form(), "Tower");
        test::WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(!form()->TV->Editing());
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), QByteArray("0|Start|goto Hall\r\n0|Tower|\r\n"));
    }
};

QTEST_MAIN(FindTest)
#include "FindTest.moc"
