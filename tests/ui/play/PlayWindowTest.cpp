// SPDX-License-Identifier: GPL-3.0-or-later
// The play window as a person uses it: F5 and Ctrl+F5 in the editor, choices by click and digit key,
// Backspace, a typed line, any key, a pause, and the game following every edit of the quest.
#include "ui/play/PlayWindow.h"
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/dialogs/OrderedList.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace talewright;
using test::WindowKey;
using test::WindowMouse::Click;

namespace {

// Three locations that lead to each other; the start gives an item.
const QByteArray kRooms = "0|start|pln Hello@@inv+ key\r\n"
                          "1|room|Go room||\r\n"
                          "1|hall|Go hall||\r\n"
                          "0|room|pln In the room@@x = 5\r\n"
                          "1|start|Back home||\r\n"
                          "0|hall|pln In the hall\r\n"
                          "1|start|Back||\r\n";

// The kinds of change followsEveryEdit makes to the quest after one choice has been played. The
// data table stores them as int and the test turns them back with static_cast.
enum class Edit { DialogEdit, Rename, NewButton, DeleteButton, Undo, Redo, New, Load };

} // namespace

// Drives the editor form and the play window with real key presses and clicks, then reads the
// results back from the play window's widgets and its session. prepare() runs first and resets
// settings, the manifest, the play window and the quest, so one slot cannot leave state behind for
// the next.
class PlayWindowTest : public test::MainWindowFixture {
    Q_OBJECT

private:
    // Looked up by object name on every call, so it returns null until the first F5. A closed
    // window stays a child of the form and is still found; closedWindowFollowsNothing calls
    // Session() on it after close().
    PlayWindow* play() const { return form()->findChild<PlayWindow*>(QStringLiteral("PlayWindow")); }
    // Switches QSettings and standard paths to test locations, then clears the settings this file
    // writes. It removes a manifest an earlier slot may have left, closes the play window and
    // starts an empty quest with BitBtn6, the same button the New row of followsEveryEdit presses.
    void prepare() override
    {
        // The window's place and the folders' modes are kept in settings of the tests' own.
        QStandardPaths::setTestModeEnabled(true);
        // windowOpensBesideTheEditor saves a window position and modeIsChosen saves a mode under
        // this group. Without this removal, the next slot would open the window at the moved place
        // or in the chosen mode.
        QSettings(QStringLiteral("talewright"), QStringLiteral("talewright")).remove(QStringLiteral("PlayWindow"));
        // manifestNamesTheMode writes this file into the quest folder. If it stayed, later slots
        // would start in its mode.
        QFile::remove(QDir(folder().path()).filePath(QStringLiteral("manifest.json")));
        if (play() != nullptr)
            play()->close();
        form()->BitBtn6->click();
        form()->RE->clear();
        activate(form());
        // F5 and Ctrl+F5 are pressed on the form, so the editor's tree must hold the focus and the
        // form must be active.
        form()->TV->setFocus();
    }
    // Shortcuts answer in the active window; with no window manager here nothing gives the activation
    // back when another window goes, as a desktop does.
    void activate(QWidget* window)
    {
        // Asked every time: a window closed just before may still be the one the keys go to.
        QCoreApplication::processEvents();
        // Only asks for activation. Without a window manager it can arrive late, so both waits
        // below must pass before a key is sent.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }
    // Activates the target window before each key, so a shortcut whose context is that window
    // fires even when another window was active just before.
    void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate(window);
        WindowKey(window, key, modifiers);
    }
    // The game runs in slices between events, so the window can show while the game is still
    // Running. The wait lets each check see a settled game. QVERIFY here fails and returns from
    // this helper only; the calling slot keeps running.
    void playFromStart()
    {
        press(form(), Qt::Key_F5);
        QVERIFY(play() != nullptr);
        QVERIFY(play()->isVisible());
        QTRY_VERIFY(state() != play::Waiting::Running);
    }
    // Ctrl+F5 plays from the editor's current location. When a button is current, it plays the
    // location that holds the button.
    void playFromCurrent()
    {
        press(form(), Qt::Key_F5, Qt::ControlModifier);
        QVERIFY(play() != nullptr && play()->isVisible());
        QTRY_VERIFY(state() != play::Waiting::Running);
    }
    // Goes through Session(), which is null once the window is closed, so call it only while the
    // game is open.
    play::Waiting state() const { return play()->Session()->Current().State; }
    QString text() const { return play()->PlayText->toPlainText(); }
    QString status() const { return play()->PlayStatus->text(); }
    // Collects accessible names, not visible texts. A button with an empty title still has a name
    // that says where it leads, as emptyTitleSaysWhereItLeads checks.
    QStringList buttons() const
    {
        QStringList names;
        for (QPushButton* button : play()->ShownButtons())
            names << button->accessibleName();
        return names;
    }
    // Item texts as shown, with a count appended when there is more than one, for example "coin
    // (2)" after inv+ 2,coin.
    QStringList inventory() const
    {
        QStringList items;
        for (int i = 0; i < play()->PlayInventory->count(); ++i)
            items << play()->PlayInventory->item(i)->text();
        return items;
    }
    // MatchRecursive also finds variables inside the collapsed system group. Column 1 holds the
    // value as the window shows it: strings appear quoted (for example "Bob" in quotes) and
    // numbers bare. "(none)" means the variable is not listed.
    QString variable(const QString& name) const
    {
        const QList<QTreeWidgetItem*> found =
            play()->PlayVariables->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? QStringLiteral("(none)") : found.front()->text(1);
    }
    // A bad index fails inside this helper; the calling test then goes on without a click.
    void choose(int index)
    {
        const std::vector<QPushButton*> shown = play()->ShownButtons();
        QVERIFY(index < static_cast<int>(shown.size()));
        // Clicks the button's centre with the mouse, as a person would, rather than calling
        // click().
        Click(shown[static_cast<std::size_t>(index)], shown[static_cast<std::size_t>(index)]->rect().center());
    }
    // Every key meant for the game goes through press(), so the play window is made active first.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { press(play(), key, modifiers); }
    // The quest written out as project text. The slots compare it before and after playing to
    // prove the game leaves the document as it was.
    std::string saved() const { return ProjectText(quest()); }
    // The display text of the first selected index in the tree, or an empty string when nothing is
    // selected.
    QString selected() const
    {
        const QModelIndexList indexes = form()->TV->selectionModel()->selectedIndexes();
        return indexes.isEmpty() ? QString() : indexes.first().data().toString();
    }
    // The point of the first link in the text, in the viewport's coordinates.
    QPoint firstLink() const
    {
        QTextBrowser* view = play()->PlayText;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                if (fragment.fragment().charFormat().isAnchor()) {
                    QTextCursor cursor(view->document());
                    cursor.setPosition(fragment.fragment().position() + 1);
                    return view->cursorRect(cursor).center();
                }
        return {-1, -1};
    }
    // Counts anchor fragments, so a link split into fragments with different formats would count
    // more than once. In linksByMouseAndKeyboard, two single-format links give 2.
    int linkCount() const
    {
        int links = 0;
        for (QTextBlock block = play()->PlayText->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                links += fragment.fragment().charFormat().isAnchor() ? 1 : 0;
        return links;
    }
    // Once a menu pops up, notes its entries and picks the one at row with the keyboard.
    void answerMenu(int row, QStringList* entries)
    {
        auto* timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [timer, row, entries] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            // Stopped and freed after the first menu it sees, so a later menu is left alone.
            timer->stop();
            timer->deleteLater();
            for (QAction* action : menu->actions())
                *entries << action->text();
            for (int i = 0; i <= row; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        timer->start(20);
    }

    // Focus moved with Tab, as a person reaches a control without the mouse.
    void tabTo(QWidget* target)
    {
        for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
    }
    // Writes into the quest folder. A failed open returns from this helper only.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(folder().path()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Uses the same organisation and application names as prepare(), so it reads the values that
    // prepare() clears.
    static QString remembered(const QString& key)
    {
        return QSettings(QStringLiteral("talewright"), QStringLiteral("talewright")).value(key).toString();
    }
    // The pictures in the text: their tooltips, and their sizes.
    QList<QTextImageFormat> pictures() const
    {
        QList<QTextImageFormat> found;
        for (QTextBlock block = play()->PlayText->document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                if (fragment.fragment().charFormat().isImageFormat())
                    found << fragment.fragment().charFormat().toImageFormat();
        return found;
    }

private slots:
    // clickedChild -1 means the location row itself. Rows 0, 1 and 2 are start, room and hall from
    // kRooms, and child 0 of hall is its first button.
    void keysInTheEditorPlayAndChangeNothing_data()
    {
        QTest::addColumn<bool>("fromCurrent");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<int>("clickedChild");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("notShown");
        QTest::newRow("F5 with a location clicked") << false << 1 << -1 << "Hello"
                                                    << "In the room";
        QTest::newRow("Ctrl+F5 on a location") << true << 1 << -1 << "In the room"
                                               << "Hello";
        QTest::newRow("Ctrl+F5 on a button plays its location") << true << 2 << 0 << "In the hall"
                                                                << "Hello";
    }
    // Takes a snapshot of everything the editor shows or could undo before playing: project text,
    // current node, selection, preview, history step count and the undo state. After playing, each
    // must be unchanged.
    void keysInTheEditorPlayAndChangeNothing()
    {
        QFETCH(bool, fromCurrent);
        QFETCH(int, clickedRow);
        QFETCH(int, clickedChild);
        QFETCH(QString, shown);
        QFETCH(QString, notShown);
        loadExpanded(kRooms);
        windowClick(indexAt(clickedRow, clickedChild));
        const std::string before = saved();
        const Node* current = quest().CurrentNode();
        const QString selectedBefore = selected();
        const QString previewBefore = preview();
        // A step added to history would mean playing counted as an edit.
        const int steps = form()->History()->StepCount();
        const bool couldUndo = form()->History()->CanUndo();

        if (fromCurrent)
            playFromCurrent();
        else
            playFromStart();

        QVERIFY(text().contains(shown));
        QVERIFY(!text().contains(notShown));
        // The status shown while the game waits for a choice.
        QVERIFY(status().contains(QStringLiteral("Ждёт выбора")));
        QCOMPARE(saved(), before);
        QCOMPARE(quest().CurrentNode(), current);
        QCOMPARE(selected(), selectedBefore);
        QCOMPARE(preview(), previewBefore);
        QCOMPARE(form()->History()->StepCount(), steps);
        QCOMPARE(form()->History()->CanUndo(), couldUndo);
    }

    // A second F5 must restart in the same window rather than open another one. It clears the log,
    // so Back has nothing to take back and is disabled.
    void f5AgainRestartsInTheOneWindow()
    {
        loadExpanded(kRooms);
        playFromStart();
        choose(0);
        QVERIFY(text().contains(QStringLiteral("In the room")));
        playFromStart();
        QCOMPARE(form()->findChildren<PlayWindow*>().size(), 1);
        QVERIFY(text().contains(QStringLiteral("Hello")));
        QVERIFY(play()->Session()->Log().empty());
        QVERIFY(!play()->PlayBack->isEnabled());
    }

    // Started with Ctrl+F5 on room, so the title names room. F5 inside the play window restarts at
    // room, not at the quest's first location. After one choice back to start, F5 must bring room
    // back.
    void f5InThePlayWindowStartsWhereTheGameStarted()
    {
        loadExpanded(kRooms);
        windowClick(indexAt(1));
        playFromCurrent();
        QVERIFY(play()->windowTitle().contains(QStringLiteral("room")));
        choose(0);
        QVERIFY(text().contains(QStringLiteral("Hello")));
        key(Qt::Key_F5);
        QVERIFY(text().contains(QStringLiteral("In the room")));
        QVERIFY(!text().contains(QStringLiteral("Hello")));
        QVERIFY(play()->Session()->Log().empty());
        // The button does the same.
        choose(0);
        // The restart button behaves like F5: after choosing Back home, it returns to room again.
        Click(play()->PlayRestart, play()->PlayRestart->rect().center());
        QVERIFY(text().contains(QStringLiteral("In the room")));
    }

    // start offers Go room and Go hall in file order. inv+ key runs at once, but x is set only in
    // room.
    void choicesByClickAndDigitKeys()
    {
        loadExpanded(kRooms);
        playFromStart();
        QCOMPARE(buttons(), QStringList({QStringLiteral("Go room"), QStringLiteral("Go hall")}));
        QCOMPARE(play()->ShownButtons().front()->text(), QStringLiteral("Go room"));
        QVERIFY(inventory().contains(QStringLiteral("key")));
        QCOMPARE(variable(QStringLiteral("x")), QStringLiteral("(none)"));

        choose(0);
        QVERIFY(text().contains(QStringLiteral("In the room")));
        QVERIFY(!text().contains(QStringLiteral("Hello")));
        QCOMPARE(buttons(), QStringList({QStringLiteral("Back home")}));
        QCOMPARE(variable(QStringLiteral("x")), QStringLiteral("5"));

        // Digits count the shown buttons from 1. In room, 1 is Back home and leads to start;
        // there, 2 is Go hall.
        key(Qt::Key_1);
        QVERIFY(text().contains(QStringLiteral("Hello")));
        key(Qt::Key_2);
        QVERIFY(text().contains(QStringLiteral("In the hall")));
        // A digit past the buttons shown presses nothing.
        key(Qt::Key_9);
        QVERIFY(text().contains(QStringLiteral("In the hall")));
        // Three entries for the click and the keys 1 and 2; the ignored 9 adds none.
        QCOMPARE(play()->Session()->Log().size(), std::size_t{3});
        QVERIFY(status().contains(QStringLiteral("Ждёт выбора")));
    }

    // Keys 1 then 1 go start→room→start. Backspace takes one step back to room, leaving one entry.
    // The Back button then empties the log, and Back is disabled again.
    void backspaceTakesBackTheLastChoice()
    {
        loadExpanded(kRooms);
        playFromStart();
        QVERIFY(!play()->PlayBack->isEnabled());
        key(Qt::Key_1);
        key(Qt::Key_1);
        QVERIFY(text().contains(QStringLiteral("Hello")));
        key(Qt::Key_Backspace);
        QVERIFY(text().contains(QStringLiteral("In the room")));
        QCOMPARE(play()->Session()->Log().size(), std::size_t{1});
        Click(play()->PlayBack, play()->PlayBack->rect().center());
        QVERIFY(text().contains(QStringLiteral("Hello")));
        QVERIFY(play()->Session()->Log().empty());
        QVERIFY(!play()->PlayBack->isEnabled());
    }

    // input name stops the game in the Input state, shows the line field with the focus, and
    // offers no buttons.
    void typedLineGoesToInput()
    {
        load("0|ask|pln Name?@@input name@@pln Hi, #name$!\r\n");
        playFromStart();
        QCOMPARE(state(), play::Waiting::Input);
        QVERIFY(play()->PlayInput->isVisible());
        QVERIFY(play()->PlayInput->hasFocus());
        QVERIFY(status().contains(QStringLiteral("ввод")));
        QVERIFY(buttons().isEmpty());
        // Enter on an empty line gives nothing.
        key(Qt::Key_Return);
        QCOMPARE(state(), play::Waiting::Input);
        // Backspace and digits belong to the line while it is typed.
        test::WindowType(play(), "Box1");
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        test::WindowType(play(), "b");
        key(Qt::Key_Return);
        QVERIFY(text().contains(QStringLiteral("Hi, Bob!")));
        QVERIFY(!play()->PlayInput->isVisible());
        // Text variables are shown quoted.
        QCOMPARE(variable(QStringLiteral("name")), QStringLiteral("\"Bob\""));

        // Once the line is accepted, the field is hidden and Backspace takes back the input step.
        // The game waits for a line again and the greeting is gone.
        key(Qt::Key_Backspace);
        QCOMPARE(state(), play::Waiting::Input);
        QVERIFY(!text().contains(QStringLiteral("Hi, Bob!")));
        QVERIFY(play()->PlayInput->isVisible());
    }

    // anykey k stops the game after One and waits for any key.
    void anyKeyOrAClickOnTheTextContinues()
    {
        load("0|wait|pln One@@anykey k@@pln Two\r\n");
        playFromStart();
        QCOMPARE(state(), play::Waiting::AnyKey);
        QVERIFY(status().contains(QStringLiteral("клавиш")));
        QVERIFY(!text().contains(QStringLiteral("Two")));
        key(Qt::Key_A);
        QVERIFY(text().contains(QStringLiteral("Two")));
        // The pressed key's code is stored in k; A gives 65.
        QCOMPARE(variable(QStringLiteral("k")), QStringLiteral("65"));

        // Backspace returns to the wait, so the same step can be continued a second way.
        key(Qt::Key_Backspace);
        QCOMPARE(state(), play::Waiting::AnyKey);
        QVERIFY(!text().contains(QStringLiteral("Two")));
        Click(play()->PlayText->viewport(), play()->PlayText->viewport()->rect().center());
        QVERIFY(text().contains(QStringLiteral("Two")));
        // A click is no key: the code of the one before is gone.
        QVERIFY(variable(QStringLiteral("k")) != QStringLiteral("65"));
    }

    // 600000 ms is ten minutes, so only the key or the choice can end the pause within QTRY's
    // wait. 50 ms runs out by itself. In how, 0 means a key, 1 means a choice and 2 means waiting.
    void pauseWaitsWithoutBlocking_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a key cuts it short") << 600000 << 0 << "Two";
        QTest::newRow("a choice cuts it short") << 600000 << 1 << "Skipped";
        QTest::newRow("the time runs out") << 50 << 2 << "Two";
    }
    void pauseWaitsWithoutBlocking()
    {
        QFETCH(int, milliseconds);
        QFETCH(int, how);
        QFETCH(QString, shown);
        // btn q,Skip comes before the pause, so a button is offered during the pause. Choosing it
        // leads to q and its text Skipped.
        load(QStringLiteral("0|p|pln One@@btn q,Skip@@pause %1@@pln Two\r\n0|q|pln Skipped\r\n")
                 .arg(milliseconds)
                 .toLatin1());
        playFromStart();
        // The pause has not ended yet, so the text that follows it is not shown.
        QVERIFY(!text().contains(shown));
        if (how == 0) {
            QCOMPARE(state(), play::Waiting::Pause);
            QVERIFY(status().contains(QStringLiteral("Пауза")));
            key(Qt::Key_X);
        } else if (how == 1) {
            QCOMPARE(state(), play::Waiting::Pause);
            QCOMPARE(buttons(), QStringList({QStringLiteral("Skip")}));
            choose(0);
        }
        QTRY_VERIFY(text().contains(shown));
    }

    // a = a + 1 followed by goto loop never waits for the player. The window must still stop the
    // game while the editor keeps answering.
    void endlessLoopStopsWhileTheEditorAnswers()
    {
        load("0|loop|a = a + 1@@goto loop\r\n0|other|pln Other\r\n");
        // Uses press() rather than playFromStart(), whose wait for the end of Running would block
        // until the game is stopped.
        press(form(), Qt::Key_F5);
        // The game runs in slices between the editor's events.
        windowClick(indexAt(1));
        QCOMPARE(preview(), QStringLiteral("pln Other"));
        // The game is stopped after a limit that can take a while, so the timeout is long. The
        // status names the location where it stopped.
        QTRY_VERIFY_WITH_TIMEOUT(state() == play::Waiting::Stopped, 60000);
        QVERIFY(status().contains(QStringLiteral("«loop»")));
    }

    void missingLabelIsNamed()
    {
        load("0|a|pln A@@goto nowhere\r\n");
        playFromStart();
        // A goto to a missing label is reported with the label's name.
        QVERIFY(status().contains(QStringLiteral("«nowhere»")));
    }

    // The save command keeps a quick save and enables the load button. Loading returns to A with
    // its text and its button, and B is gone.
    void quickSaveIsLoaded()
    {
        load("0|a|pln A@@save@@btn b,Go\r\n0|b|pln B\r\n");
        playFromStart();
        QVERIFY(play()->PlayLoadGame->isEnabled());
        choose(0);
        QVERIFY(text().contains(QStringLiteral("B")));
        Click(play()->PlayLoadGame, play()->PlayLoadGame->rect().center());
        QVERIFY(text().contains(QStringLiteral("A")));
        QVERIFY(!text().contains(QStringLiteral("B")));
        QCOMPARE(buttons(), QStringList({QStringLiteral("Go")}));
    }

    void emptyTitleSaysWhereItLeads()
    {
        // The button line has an empty title, so the visible text is empty and the accessible name
        // names «room».
        loadExpanded("0|a|pln A\r\n1|room|||\r\n0|room|pln R\r\n");
        playFromStart();
        QCOMPARE(play()->ShownButtons().size(), std::size_t{1});
        QCOMPARE(play()->ShownButtons().front()->text(), QString());
        QVERIFY(buttons().front().contains(QStringLiteral("«room»")));
    }

    // Ctrl+L selects the location being played in the editor's tree, here hall after key 2. It
    // sets the current node and the preview, but adds no history step.
    void ctrlLShowsThePlayedLocationInTheEditor()
    {
        loadExpanded(kRooms);
        windowClick(indexAt(0));
        playFromStart();
        key(Qt::Key_2);
        const int steps = form()->History()->StepCount();
        key(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(selected(), QStringLiteral("hall"));
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(2));
        QCOMPARE(preview(), QStringLiteral("pln In the hall"));
        QCOMPARE(form()->History()->StepCount(), steps);
        // After key 1 leads back to start, the button must select start.
        key(Qt::Key_1);
        Click(play()->PlayShowLocation, play()->PlayShowLocation->rect().center());
        QCOMPARE(selected(), QStringLiteral("start"));
    }

    // Following the label link replaces the text with Arrived. Backspace restores the first screen
    // with both links.
    void linksByMouseAndKeyboard()
    {
        // A link to a label clears the screen; one to a command adds to it.
        load("0|a|p Go [[there]] or [[inv+ gem]]\r\n0|there|pln Arrived\r\n");
        playFromStart();
        const QPoint link = firstLink();
        QVERIFY(link.x() >= 0);
        QCOMPARE(linkCount(), 2);
        Click(play()->PlayText->viewport(), link);
        QVERIFY(text().contains(QStringLiteral("Arrived")));
        key(Qt::Key_Backspace);
        QVERIFY(text().contains(QStringLiteral("Go there or inv+ gem")));
        // Tab reaches the links in the text, Enter follows one.
        play()->PlayText->setFocus();
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        QCOMPARE(inventory(), QStringList({QStringLiteral("gem")}));
        // A used link is plain text: only the other one is left to follow.
        QCOMPARE(linkCount(), 1);
    }

    // Labels named use_<item>_<action> become actions in an item's menu. use_coin has no action
    // and is the item's own use. use_inv_look appears in the inventory-wide menu button.
    void inventoryActionsFromItsMenus()
    {
        load("0|start|inv+ lamp@@inv+ 2,coin@@pln Dark\r\n"
             "0|use_lamp_light|pln Lit\r\n"
             "0|use_lamp_drop|inv- lamp\r\n"
             "0|use_coin|pln Shiny\r\n"
             "0|use_inv_look|pln Looked\r\n");
        playFromStart();
        QCOMPARE(inventory(), QStringList({QStringLiteral("lamp"), QStringLiteral("coin (2)")}));
        QVERIFY(play()->PlayInventoryMenu->isVisible());

        // The menu key offers an item's actions.
        QStringList entries;
        play()->PlayInventory->setFocus();
        play()->PlayInventory->setCurrentRow(0);
        // Must be armed before the menu key, because the menu blocks until it is answered. Row 0
        // picks light.
        answerMenu(0, &entries);
        key(Qt::Key_Menu);
        QCOMPARE(entries, QStringList({QStringLiteral("light"), QStringLiteral("drop")}));
        // The action runs after the menu closes, hence the retry.
        QTRY_VERIFY(text().contains(QStringLiteral("Lit")));

        // An item that is its own action is used by Enter.
        play()->PlayInventory->setFocus();
        play()->PlayInventory->setCurrentRow(1);
        key(Qt::Key_Return);
        QVERIFY(text().contains(QStringLiteral("Shiny")));

        entries.clear();
        answerMenu(0, &entries);
        // The inventory button opens the actions that belong to no item; here only look.
        Click(play()->PlayInventoryMenu, play()->PlayInventoryMenu->rect().center());
        QCOMPARE(entries, QStringList({QStringLiteral("look")}));
        QTRY_VERIFY(text().contains(QStringLiteral("Looked")));
    }

    // Each row gives the text, the buttons and the status expected after the change, with the game
    // already one choice in, in room. The rows expect the game to follow the same choice through
    // the changed quest.
    void followsEveryEdit_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("said");
        const QStringList back = {QStringLiteral("Back home")};
        QTest::newRow("a location edited in its dialog")
            << int(Edit::DialogEdit) << "Changed room" << back << "Ждёт выбора";
        // After the rename, start has no label room. The game stays at start, offers only the
        // button whose target still exists, and names «room» in the status.
        QTest::newRow("the location renamed in place: the button's label is missing")
            << int(Edit::Rename) << "Hello" << QStringList({QStringLiteral("Go hall")}) << "«room»";
        QTest::newRow("a new button") << int(Edit::NewButton) << "In the room"
                                      << QStringList({QStringLiteral("Back home"), QStringLiteral("Extra")})
                                      << "Ждёт выбора";
        QTest::newRow("the location's button deleted")
            << int(Edit::DeleteButton) << "In the room" << QStringList() << "Ждёт выбора";
        QTest::newRow("an edit undone") << int(Edit::Undo) << "In the room" << back << "Ждёт выбора";
        QTest::newRow("an edit undone and redone") << int(Edit::Redo) << "Changed room" << back << "Ждёт выбора";
        // After New there is no location. The status names the lost choice «Go room», and the text
        // and buttons are empty.
        QTest::newRow("New: the choice is gone") << int(Edit::New) << "" << QStringList() << "«Go room»";
        // The new quest also has Go room, so the same choice lands in its room.
        QTest::newRow("Load of another quest") << int(Edit::Load) << "Loaded room" << QStringList() << "Ждёт выбора";
    }
    void followsEveryEdit()
    {
        QFETCH(int, edit);
        QFETCH(QString, shown);
        QFETCH(QStringList, offered);
        QFETCH(QString, said);
        loadExpanded(kRooms);
        playFromStart();
        // A failed QVERIFY inside playFromStart only returns from that helper. Stop here so the
        // edits below do not run against a window that never opened.
        if (QTest::currentTestFailed())
            return;
        choose(0);
        QVERIFY(text().contains(QStringLiteral("In the room")));

        // Form3 is shown modally by the double-click, so the answer is registered first through
        // WhenShown. It replaces room's code with one line and confirms.
        const auto editRoomInItsDialog = [this] {
            windowClick(indexAt(1));
            test::WhenShown(Forms().Form3, [] {
                SetListEntries(Forms().Form3->LB, {"pln Changed room"});
                Forms().Form3->cmdOK->click();
            });
            form()->TVDblClick();
        };
        switch (static_cast<Edit>(edit)) {
        case Edit::DialogEdit:
            editRoomInItsDialog();
            break;
        // F2 starts editing room's name in place and the typed text goes into the editor. The wait
        // makes sure the rename is committed before the game is checked.
        case Edit::Rename:
            windowClick(indexAt(1));
            press(form(), Qt::Key_F2);
            test::WindowType(form(), "den");
            WindowKey(form(), Qt::Key_Return);
            QTRY_VERIFY(!form()->TV->Editing());
            break;
        // The new button dialog is answered with target hall and title Extra. BitBtn2 opens it
        // while room is selected, so the button is added to room.
        case Edit::NewButton:
            windowClick(indexAt(1));
            test::WhenShown(Forms().Form2, [] {
                Forms().Form2->Edit1->setText(QStringLiteral("hall"));
                Forms().Form2->Edit2->setText(QStringLiteral("Extra"));
                Forms().Form2->cmdOK->click();
            });
            form()->BitBtn2->click();
            break;
        // Child 0 of room is Back home, its only button, so room has no buttons left.
        case Edit::DeleteButton:
            windowClick(indexAt(1, 0));
            form()->BitBtn3->click();
            break;
        case Edit::Undo:
            // The dialog edit must reach the game before Ctrl+Z undoes it.
            editRoomInItsDialog();
            QVERIFY(text().contains(QStringLiteral("Changed room")));
            press(form(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case Edit::Redo:
            editRoomInItsDialog();
            press(form(), Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(text().contains(QStringLiteral("In the room")));
            press(form(), Qt::Key_Y, Qt::ControlModifier);
            break;
        case Edit::New:
            form()->BitBtn6->click();
            break;
        case Edit::Load:
            load("0|start|pln Loaded start\r\n1|room|Go room||\r\n0|room|pln Loaded room\r\n");
            break;
        }
        // Following an edit restarts the game, so wait for it to settle before reading.
        QTRY_VERIFY(state() != play::Waiting::Running);
        QVERIFY2(text().contains(shown), qPrintable(text() + QStringLiteral(" / ") + status()));
        QCOMPARE(buttons(), offered);
        QVERIFY2(status().contains(said), qPrintable(status()));
        if (static_cast<Edit>(edit) == Edit::New) {
            QVERIFY(status().contains(QStringLiteral("больше нет")));
        }
    }

    // Closing the window drops the session. A later load must not start one, and the next F5 plays
    // the quest as it stands.
    void closedWindowFollowsNothingAndF5PlaysTheQuestAsItIsNow()
    {
        loadExpanded(kRooms);
        playFromStart();
        play()->close();
        QVERIFY(play()->Session() == nullptr);
        load("0|start|pln Fresh\r\n");
        QVERIFY(play()->Session() == nullptr);
        playFromStart();
        QVERIFY(text().contains(QStringLiteral("Fresh")));
    }
    void modeIsChosenInTheWindowAndKeptForTheFolder()
    {
        // The second line prints urq_mode, so the text shows which mode the game runs in. The
        // first line shows whether ";" stays in the text: in urqw it does.
        loadExpanded("0|start|pln a ; b@@pln mode #urq_mode$\r\n");
        const std::string project = saved();
        playFromStart();
        QCOMPARE(play()->PlayMode->currentText(), QStringLiteral("urqw"));
        QVERIFY(text().contains(QStringLiteral("a ; b")));
        // The combo box is reached by Tab and changed by an arrow key. Down moves from urqw to
        // ripurq, and the game restarts in that mode.
        tabTo(play()->PlayMode);
        key(Qt::Key_Down);
        QTRY_VERIFY(text().contains(QStringLiteral("mode ripurq")));
        QVERIFY(!text().contains(QStringLiteral("; b")));
        // The next game in this folder starts in the mode chosen; the quest's files say nothing of it.
        play()->close();
        playFromStart();
        QCOMPARE(play()->PlayMode->currentText(), QStringLiteral("ripurq"));
        QVERIFY(text().contains(QStringLiteral("mode ripurq")));
        // The mode is kept in the settings for this folder only. Neither the project text nor a
        // manifest file changes.
        QCOMPARE(saved(), project);
        QVERIFY(!QFile::exists(QDir(folder().path()).filePath(QStringLiteral("manifest.json"))));
    }

    void manifestNamesTheMode()
    {
        // The manifest's urq_mode chooses the starting mode; the other keys are not checked here.
        writeFile(QStringLiteral("manifest.json"),
                  R"({"urq_mode": "dosurq", "game_encoding": "cp1251", "urqw_title": "T"})");
        loadExpanded("0|start|pln a ; b@@pln mode #urq_mode$\r\n");
        playFromStart();
        QCOMPARE(play()->PlayMode->currentText(), QStringLiteral("dosurq"));
        QVERIFY(text().contains(QStringLiteral("mode dosurq")));
        // Another mode may be tried; the manifest still speaks for the folder.
        tabTo(play()->PlayMode);
        key(Qt::Key_Up);
        QTRY_VERIFY(text().contains(QStringLiteral("mode ripurq")));
        // The settings key is the group path plus the percent-encoded current directory. It stays
        // empty, because a mode tried by hand is not stored while the manifest names one.
        QVERIFY(remembered(QStringLiteral("PlayWindow/modes/") +
                           QString::fromLatin1(QUrl::toPercentEncoding(QDir::currentPath())))
                    .isEmpty());
        play()->close();
        playFromStart();
        QCOMPARE(play()->PlayMode->currentText(), QStringLiteral("dosurq"));
    }

    void picturesShowInTheText_data()
    {
        // shown is the expected number of pictures and said is the expected status text, empty
        // when no notice about pictures may appear. caption is empty in every row.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("said");
        QTest::newRow("present") << QByteArray("image pic.png") << 1 << QString() << QString();
        // A backslash path with a different letter case must find pics/small.png.
        QTest::newRow("subfolder, Windows path, other case")
            << QByteArray("image pics\\Small.PNG") << 1 << QString() << QString();
        // A name without an extension finds pic.png.
        QTest::newRow("bare name") << QByteArray("image = \"pic\"") << 1 << QString() << QString();
        QTest::newRow("missing") << QByteArray("image nope.png") << 0 << QString()
                                 << QStringLiteral("Нет картинки «nope.png»");
        QTest::newRow("zero") << QByteArray("image=0") << 0 << QString() << QString();
        QTest::newRow("empty") << QByteArray("image = \"\"") << 0 << QString() << QString();
        QTest::newRow("not a picture") << QByteArray("image fake.png") << 0 << QString()
                                       << QStringLiteral("Нет картинки «fake.png»");
        QTest::newRow("leaves the folder")
            << QByteArray("image ../outside.png") << 0 << QString() << QStringLiteral("Нет картинки «../outside.png»");
        QTest::newRow("absolute path") << QByteArray("image /tmp/outside.png") << 0 << QString()
                                       << QStringLiteral("Нет картинки «/tmp/outside.png»");
    }
    // Creates, for every row, a 2000-pixel-wide picture that must be scaled to the view, a small
    // one in a subfolder, a text file named like a picture, and copies outside the folder.
    void picturesShowInTheText()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, shown);
        QFETCH(QString, caption);
        QFETCH(QString, said);
        QImage wide(2000, 100, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(QDir(folder().path()).filePath(QStringLiteral("pic.png"))));
        QVERIFY(QDir(folder().path()).mkpath(QStringLiteral("pics")));
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QVERIFY(small.save(QDir(folder().path()).filePath(QStringLiteral("pics/small.png"))));
        writeFile(QStringLiteral("fake.png"), "not a picture");
        QVERIFY(wide.save(QStringLiteral("/tmp/outside.png")));
        QVERIFY(wide.save(QDir(folder().path()).filePath(QStringLiteral("../outside.png"))));

        loadExpanded("0|start|pln x\r\n");
        // Replaces start's code with the row's command followed by pln after, so the text after
        // the picture is always checked.
        quest().SetNode(quest().TopLevel(0), "start", code.toStdString() + "@@pln after");
        playFromStart();
        const QList<QTextImageFormat> found = pictures();
        QCOMPARE(static_cast<int>(found.size()), shown);
        // Neither the command's argument nor a bracket from it may leak into the text.
        QVERIFY(!text().contains(QLatin1Char('[')));
        QVERIFY(!text().contains(QLatin1Char('0')));
        QVERIFY(text().contains(QStringLiteral("after")));
        if (shown == 1) {
            const QTextImageFormat picture = found.front();
            // The wide picture is drawn no wider than the viewport and never at zero width.
            QVERIFY(picture.width() <= play()->PlayText->viewport()->width());
            QVERIFY(picture.width() > 0);
            QCOMPARE(picture.toolTip(), caption);
            QCOMPARE(picture.property(QTextFormat::ImageAltText).toString(), caption);
            // The picture's name must refer to an image resource that was registered with the
            // document.
            QVERIFY(
                !play()->PlayText->document()->resource(QTextDocument::ImageResource, QUrl(picture.name())).isNull());
        }
        if (said.isEmpty())
            QVERIFY2(!status().contains(QStringLiteral("картинк")), qPrintable(status()));
        else
            QVERIFY2(status().contains(said), qPrintable(status()));
        QFile::remove(QDir(folder().path()).filePath(QStringLiteral("../outside.png")));
        QFile::remove(QStringLiteral("/tmp/outside.png"));
    }

    void soundsAreNamedInTheStatus()
    {
        load("0|start|music theme.mp3@@play door.wav@@pln x\r\n");
        playFromStart();
        // Sounds are not played. Both are named in the status in the order they ran.
        QVERIFY2(status().contains(QStringLiteral("«theme.mp3», «door.wav»")), qPrintable(status()));
    }

    // The game refuses a line containing a character it cannot keep. The field holds the whole
    // line and the notice names the character.
    void refusedLineIsSaidWholeOnTheField()
    {
        load("0|ask|input name@@pln Hi, #name$!\r\n");
        playFromStart();
        QCOMPARE(state(), play::Waiting::Input);
        test::WindowType(play(), "Bo");
        // A character Windows-1251 lacks, as a keyboard layout types it.
        const QString smile(QChar(0x263A));
        // Sent as text with Key_unknown, as a keyboard layout delivers a character that has no key
        // code of its own.
        QTest::sendKeyEvent(QTest::Click, play()->windowHandle(), Qt::Key_unknown, smile, Qt::NoModifier);
        QTRY_COMPARE(play()->PlayInput->text(), QStringLiteral("Bo") + smile);
        key(Qt::Key_Return);
        // Enter does not accept the line; the game still waits for input.
        QCOMPARE(state(), play::Waiting::Input);
        QLabel* note = play()->findChild<QLabel*>(QStringLiteral("PlayInputRefused"));
        QVERIFY(note != nullptr);
        QVERIFY(note->isVisible());
        QVERIFY(note->text().contains(smile));
        // The notice wraps, so a long refused line is shown whole on the field.
        QVERIFY(note->wordWrap());
        // The description and the tooltip also carry the notice, for screen readers and mouse
        // users.
        QVERIFY(play()->PlayInput->accessibleDescription().contains(smile));
        QVERIFY(play()->PlayInput->toolTip().contains(smile));
        // Mending the line takes the notice away.
        key(Qt::Key_Backspace);
        QVERIFY(!note->isVisible());
        QVERIFY(!play()->PlayInput->accessibleDescription().contains(smile));
        key(Qt::Key_Return);
        QVERIFY(text().contains(QStringLiteral("Hi, Bo!")));
    }

    void windowOpensBesideTheEditor_data()
    {
        // editor is the form's geometry before playing. shrunk says whether the play window must
        // be narrower than 460 pixels to fit.
        QTest::addColumn<QRect>("editor");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("room on the right") << QRect(0, 0, 300, 400) << false;
        QTest::newRow("room on the left") << QRect(500, 0, 290, 400) << false;
        QTest::newRow("shrunk to fit") << QRect(0, 0, 366, 400) << true;
        QTest::newRow("no room on either side: the editor steps aside") << QRect(250, 0, 300, 400) << false;
    }
    void windowOpensBesideTheEditor()
    {
        QFETCH(QRect, editor);
        QFETCH(bool, shrunk);
        const QRect before = form()->geometry();
        form()->setGeometry(editor);
        loadExpanded(kRooms);
        playFromStart();
        // The frame geometry is checked, so the title bar must clear the editor too.
        const QRect placed = play()->frameGeometry();
        QCOMPARE(play()->width() < 460, shrunk);
        // The window may not overlap the editor, and it must lie on the screen's available area.
        QVERIFY(!placed.intersects(form()->frameGeometry()));
        QVERIFY(form()->screen()->availableGeometry().contains(placed));
        // Where the author puts it, the window opens again, also in the next run (the settings).
        const QPoint moved = placed.topLeft() + QPoint(0, 50);
        // Moves the window 50 pixels down. After closing, the next F5 must put it back there from
        // the settings.
        play()->windowHandle()->setFramePosition(moved);
        QTRY_COMPARE(play()->frameGeometry().topLeft(), moved);
        test::WindowClose(play());
        QVERIFY(!play()->isVisible());
        playFromStart();
        QCOMPARE(play()->frameGeometry().topLeft(), moved);
        // Restores the form so later slots start from the geometry the fixture gave it.
        form()->setGeometry(before);
    }

    void variablesOfTheQuestFirstAndEditedAsAStep()
    {
        // btn start, Again leads back to start, which sets x = 1 again.
        load("0|start|x = 1@@pln x is #x$@@btn start, Again\r\n");
        playFromStart();
        QTreeWidget* list = play()->PlayVariables;
        // The quest's own variables come first. The last top-level row is the system group,
        // collapsed, holding names such as urq_mode and tokens_delim.
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("x"));
        QTreeWidgetItem* system = list->topLevelItem(list->topLevelItemCount() - 1);
        QCOMPARE(system->text(0), QStringLiteral("Системные"));
        QVERIFY(!system->isExpanded());
        QStringList systemNames;
        for (int i = 0; i < system->childCount(); ++i)
            systemNames << system->child(i)->text(0);
        QVERIFY(systemNames.contains(QStringLiteral("urq_mode")));
        QVERIFY(systemNames.contains(QStringLiteral("tokens_delim")));
        // No quest variable is listed at the top level under a system name.
        for (int i = 0; i + 1 < list->topLevelItemCount(); ++i)
            QVERIFY(!systemNames.contains(list->topLevelItem(i)->text(0)));

        // A click on the value, F2, a new value and Enter.
        const QRect cell = list->visualItemRect(list->topLevelItem(0));
        // Clicks 10 pixels into the value column of x's row, so F2 edits the value and not the
        // name.
        Click(list->viewport(), QPoint(list->columnViewportPosition(1) + 10, cell.center().y()));
        key(Qt::Key_F2);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
        // Ctrl+A selects the old value so the typed 7 replaces it.
        key(Qt::Key_A, Qt::ControlModifier);
        test::WindowType(play(), "7");
        key(Qt::Key_Return);
        QTRY_COMPARE(variable(QStringLiteral("x")), QStringLiteral("7"));
        // The edit is one SetVariable step in the log, so Backspace can take it back.
        QCOMPARE(play()->Session()->Log().size(), std::size_t(1));
        QCOMPARE(play()->Session()->Log().back().Type, play::Action::Kind::SetVariable);
        choose(0);
        QVERIFY(text().contains(QStringLiteral("x is 1")));
        // Backspace takes back the choice, then the change.
        key(Qt::Key_Backspace);
        QCOMPARE(variable(QStringLiteral("x")), QStringLiteral("7"));
        key(Qt::Key_Backspace);
        QCOMPARE(variable(QStringLiteral("x")), QStringLiteral("1"));
        QVERIFY(play()->Session()->Log().empty());
    }
};

QTEST_MAIN(PlayWindowTest)
#include "PlayWindowTest.moc"
