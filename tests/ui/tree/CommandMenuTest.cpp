// SPDX-License-Identifier: GPL-3.0-or-later
// The tree's menu lists the commands that apply to the node under it, with their keys, and the one
// chosen acts on that node; right click, the menu key and Shift+F10 open it, through the window system.
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/find/ReferencesWindow.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace talewright;

namespace {

// Start's code and its one button both name Hall, so two things lead to the location Hall; the
// button's own text is also Hall, which matters wherever only text is compared.
const QByteArray kQuest = "0|Start|pln Hello@@goto Hall\r\n"
                          "1|Hall|Go on||\r\n"
                          "0|Hall|pln Hall\r\n";

// The entries of the open menu as the author reads them, "name<Tab>keys".
QStringList Entries(const QMenu* menu)
{
    // An action with no shortcut gives its text alone; one with a shortcut adds a tab and the keys
    // in the platform's native text, so the expected strings match what the menu draws.
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        entries << (keys.isEmpty() ? action->text() : action->text() + QLatin1Char('\t') + keys);
    }
    return entries;
}

} // namespace

class CommandMenuTest : public test::MainWindowFixture {
    Q_OBJECT

public:
    // The fixture is told that prepare makes the folder current, which prepare does before
    // anything else.
    CommandMenuTest() : MainWindowFixture(Folder::MadeCurrentByPrepare) {}

private:
    void prepare() override
    {
        QDir::setCurrent(folder().path());
        form()->BitBtn6->click();
        // The references window is closed and the form activated and awaited, so the keys and
        // clicks sent through the window system reach the tree.
        if (auto* references = form()->findChild<ReferencesWindow*>(QStringLiteral("ReferencesWindow")))
            references->close();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }
    QString current() const
    {
        // Only text is compared, so a button and a location of the same name read the same.
        const Node* node = quest().CurrentNode();
        return node == nullptr ? QString() : QString::fromLatin1(node->Text().c_str());
    }
    // Opens the menu on the row as asked; step runs with the menu open and answers it.
    void openMenu(const QString& how, const QModelIndex& row, std::function<void(QMenu*)> step)
    {
        // The check is queued before the menu opens, because opening it may not return until it
        // closes; after 100 ms the active popup must be the command menu, and step has to close it
        // or the wait below fails.
        QTimer::singleShot(100, [step] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QCOMPARE(menu->objectName(), QStringLiteral("CommandMenu"));
            step(menu);
        });
        // A right click first scrolls the row into view, so the centre of its rectangle is on
        // screen; for the keys, the row is made current and focused instead, and anything other
        // than "menu key" means Shift+F10.
        if (how == QStringLiteral("right click")) {
            form()->TV->scrollTo(row);
            test::WindowMouse::Click(form()->TV->viewport(), form()->TV->visualRect(row).center(), Qt::RightButton);
        } else {
            form()->TV->setCurrentIndex(row);
            form()->TV->setFocus();
            test::WindowKey(form(), how == QStringLiteral("menu key") ? Qt::Key_Menu : Qt::Key_F10,
                            how == QStringLiteral("menu key") ? Qt::NoModifier : Qt::ShiftModifier);
        }
        // Waiting until no popup is left makes sure step's answer has been handled before the test
        // checks anything.
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }

private slots:
    void menuListsTheNodesCommandsWithTheirKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click") << "right click";
        QTest::newRow("menu key") << "menu key";
        QTest::newRow("Shift+F10") << "Shift+F10";
    }

    // What the menu offers depends on the node; closing it changes nothing.
    void menuListsTheNodesCommandsWithTheirKeys()
    {
        QFETCH(QString, how);
        loadExpanded(kQuest);
        windowClick(indexAt(1));
        QStringList entries;
        // The button row offers nine entries; the location row below adds three: New button, What
        // leads here and Rename everywhere, twelve in all.
        openMenu(how, indexAt(0, 0), [&entries](QMenu* menu) {
            entries = Entries(menu);
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
        });
        QCOMPARE(entries, (QStringList{QStringLiteral("Новая локация…"), QStringLiteral("Удалить"),
                                       QStringLiteral("Импорт URQ…\tCtrl+O"), QStringLiteral("Показать\tSpace"), QStringLiteral("Изменить…\tEnter"),
                                       QStringLiteral("Переименовать\tF2"), QStringLiteral("Перейти\tF12"),
                                       QStringLiteral("Играть с этой локации\tCtrl+F5"),
                                       QStringLiteral("Карта\tCtrl+M")}));
        // The location Hall was clicked and the button under the menu is also named Hall, so this
        // compare holds for either node.
        QCOMPARE(current(), QStringLiteral("Hall"));

        openMenu(how, indexAt(0), [&entries](QMenu* menu) {
            entries = Entries(menu);
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
        });
        QCOMPARE(entries, (QStringList{QStringLiteral("Новая локация…"), QStringLiteral("Новая кнопка…"),
                                       QStringLiteral("Удалить"), QStringLiteral("Импорт URQ…\tCtrl+O"),
                                       QStringLiteral("Показать\tSpace"),
                                       QStringLiteral("Изменить…\tEnter"), QStringLiteral("Переименовать\tF2"),
                                       QStringLiteral("Перейти\tF12"), QStringLiteral("Что ведёт сюда\tShift+F12"),
                                       QStringLiteral("Переименовать везде…\tShift+F2"),
                                       QStringLiteral("Играть с этой локации\tCtrl+F5"),
                                       QStringLiteral("Карта\tCtrl+M")}));
        QCOMPARE(current(), QStringLiteral("Hall"));
    }

    // The chosen command acts on the node the menu was opened on, made current as a click makes it.
    void chosenCommandActsOnTheNode()
    {
        loadExpanded(kQuest);
        windowClick(indexAt(0, 0));
        // Making the entry active and then pressing Return chooses it the way a keyboard user
        // would.
        openMenu(QStringLiteral("right click"), indexAt(1), [](QMenu* menu) {
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Что ведёт сюда"))
                    menu->setActiveAction(action);
            QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
        });
        QCOMPARE(current(), QStringLiteral("Hall"));
        auto* references = form()->findChild<ReferencesWindow*>(QStringLiteral("ReferencesWindow"));
        QTRY_VERIFY(references->isVisible());
        // The count of 2 is the goto in Start's code plus the button whose label is Hall.
        QCOMPARE(references->ReferencesSummary->text(), QStringLiteral("Ведут в \"Hall\": 2"));
    }
};

QTEST_MAIN(CommandMenuTest)
#include "CommandMenuTest.moc"
