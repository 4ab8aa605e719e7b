// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the main window with the close box, as the window system reports it: work that differs
// from what was last saved or loaded is never lost without a question, and nothing is asked when
// there is none. The title tells which it is.
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit3.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace talewright;

namespace {

const QString kTitle = QStringLiteral("Редактор Talewright");
const QString kUnsavedTitle = QStringLiteral("*Редактор Talewright");

// What the close question showed, and the button it was answered with.
struct SeenQuestion {
    bool shown = false;
    QString caption;
    QString text;
    QStringList buttons;
};

} // namespace

class ClosingTest : public test::MainWindowFixture {
    Q_OBJECT

private:
    void prepare() override
    {
        QDir().rmdir(QStringLiteral("1.urq"));
        // An empty file loaded: an empty quest that is all saved.
        writeFile(QStringLiteral("1.urq"), QByteArray());
        form()->BitBtn5->click();
        reopen();
    }
    void check() override { QVERIFY(form()->isVisible()); }

    // The window shown again after a close that was let through.
    void reopen()
    {
        if (!form()->isVisible()) {
            form()->show();
            QVERIFY(QTest::qWaitForWindowExposed(form()));
        }
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    // Answers the close question with the button of that caption, noting what it showed.
    static void answerQuestion(SeenQuestion& seen, const QString& answer)
    {
        test::WhenModal([&seen, answer](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box == nullptr)
                return;
            seen.shown = true;
            seen.caption = box->windowTitle();
            seen.text = box->text();
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                seen.buttons << button->text();
                if (button->text() == answer)
                    chosen = button;
            }
            if (chosen != nullptr)
                chosen->click();
            else
                box->reject();
        });
    }

    void closeBox() { test::WindowClose(form()); }
    // Keys go to the active window; with no window manager here, closing a dialog activates
    // nothing, where a desktop gives the activation back to the main window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QApplication::activeModalWidget() == nullptr && !form()->isActiveWindow()) {
            form()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form()));
        }
        test::WindowKey(form(), key, modifiers);
    }
    void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    // A change made with the window's own buttons: the clicked location deleted.
    void deleteLocation(int row)
    {
        windowClick(indexAt(row));
        form()->BitBtn3->click();
    }
    void newLocation(const QString& label)
    {
        test::WhenShown(Forms().Form3, [label] {
            Forms().Form3->Edit1->setText(label);
            Forms().Form3->cmdOK->click();
        });
        form()->BitBtn1->click();
    }

private slots:
    void nothingIsAskedWhenNothingIsUnsaved_data()
    {
        QTest::addColumn<bool>("saveAChange");
        QTest::addColumn<bool>("undoAChange");
        QTest::newRow("just loaded") << false << false;
        QTest::newRow("saved after a change") << true << false;
        QTest::newRow("undone back to the load") << false << true;
        QTest::newRow("undone back to the save") << true << true;
    }

    void nothingIsAskedWhenNothingIsUnsaved()
    {
        QFETCH(bool, saveAChange);
        QFETCH(bool, undoAChange);
        load("0|A|a\r\n0|B|b\r\n");
        if (saveAChange) {
            deleteLocation(0);
            form()->BitBtn4->click();
        }
        if (undoAChange) {
            deleteLocation(0);
            undo();
        }
        QCOMPARE(form()->windowTitle(), kTitle);
        test::NoModalAbove noQuestion(nullptr);
        closeBox();
        QVERIFY(!form()->isVisible());
        QCOMPARE(test::UnexpectedWindows(), QStringList());
        reopen();
    }

    void closingWithUnsavedWorkAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::newRow("Сохранить") << "Сохранить" << true << QByteArray("0|B|b\r\n");
        QTest::newRow("Не сохранять") << "Не сохранять" << true << QByteArray("0|A|a\r\n0|B|b\r\n");
        QTest::newRow("Отмена") << "Отмена" << false << QByteArray("0|A|a\r\n0|B|b\r\n");
    }

    void closingWithUnsavedWorkAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QFETCH(QByteArray, fileAfter);
        load("0|A|a\r\n0|B|b\r\n");
        deleteLocation(0);
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);

        SeenQuestion seen;
        answerQuestion(seen, answer);
        closeBox();
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, kTitle);
        QCOMPARE(seen.text, QStringLiteral("Сохранить изменения в \"1.urq\"?"));
        QCOMPARE(seen.buttons.size(), 3);
        for (const QString& caption :
             {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"), QStringLiteral("Отмена")})
            QVERIFY2(seen.buttons.contains(caption), qPrintable(seen.buttons.join(u',')));
        QCOMPARE(form()->isVisible(), !closes);
        QCOMPARE(readFile(QStringLiteral("1.urq")), fileAfter);
        QCOMPARE(ProjectText(quest()), std::string("0|B|b\r\n"));
        reopen();
        // After a save nothing is unsaved any more; otherwise the change still is.
        QCOMPARE(form()->windowTitle(), answer == QStringLiteral("Сохранить") ? kTitle : kUnsavedTitle);
    }

    // A save that fails shows its error, and the window stays with the work in it.
    void failedSaveKeepsTheWindowOpen()
    {
        load("0|A|a\r\n");
        deleteLocation(0);
        QVERIFY(QFile::remove(QStringLiteral("1.urq")));
        QVERIFY(QDir().mkdir(QStringLiteral("1.urq")));
        SeenQuestion seen;
        test::SeenMessageBox error;
        test::WhenModal([&](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (box == nullptr)
                return;
            seen.shown = true;
            test::AcceptMessageBox(error, box);
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Сохранить"))
                    button->click();
        });
        closeBox();
        QVERIFY(seen.shown);
        QVERIFY(error.shown);
        QVERIFY2(error.text.startsWith(QStringLiteral("Cannot create file")), qPrintable(error.text));
        QVERIFY(form()->isVisible());
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
        QVERIFY(quest().Empty());
        QVERIFY(QDir().rmdir(QStringLiteral("1.urq")));
    }

    // The asterisk follows the history: back at the saved step the quest counts as saved.
    void titleShowsUnsavedChanges()
    {
        load("0|A|a\r\n0|B|b\r\n");
        QCOMPARE(form()->windowTitle(), kTitle);
        deleteLocation(1);
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
        undo();
        QCOMPARE(form()->windowTitle(), kTitle);
        redo();
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
        form()->BitBtn4->click();
        QCOMPARE(form()->windowTitle(), kTitle);
        undo();
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
        redo();
        QCOMPARE(form()->windowTitle(), kTitle);
        form()->BitBtn6->click();
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
        // A rename in place is a change too.
        undo();
        windowClick(indexAt(0));
        press(Qt::Key_F2);
        test::WindowType(form(), "Z");
        press(Qt::Key_Return);
        QTRY_COMPARE(form()->windowTitle(), kUnsavedTitle);
    }

    // The history drops its oldest steps when it holds too many replaced quests; the saved step
    // keeps its place among the steps left, or, once dropped, nothing left counts as saved.
    void savedStepSurvivesTheDroppingOfOldSteps()
    {
        static_assert(QuestHistory::kReplacedQuestsKept == 2);
        load("0|A|a\r\n");
        newLocation(QStringLiteral("B"));
        form()->BitBtn4->click();
        QCOMPARE(form()->windowTitle(), kTitle);
        // Two more replaced quests: the Load's step is dropped, the saved step stays.
        form()->BitBtn6->click();
        newLocation(QStringLiteral("C"));
        form()->BitBtn6->click();
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
        for (int i = 0; i < 3; ++i)
            undo();
        QCOMPARE(ProjectText(quest()), std::string("0|B|\r\n0|A|a\r\n"));
        QCOMPARE(form()->windowTitle(), kTitle);
        // Undoing past it: unsaved again.
        undo();
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
        redo();
        QCOMPARE(form()->windowTitle(), kTitle);

        // One more replaced quest drops the saved step itself: no step left counts as saved.
        for (int i = 0; i < 3; ++i)
            redo();
        newLocation(QStringLiteral("D"));
        form()->BitBtn6->click();
        while (form()->History()->CanUndo()) {
            QCOMPARE(form()->windowTitle(), kUnsavedTitle);
            undo();
        }
        QVERIFY(ProjectText(quest()) != std::string("0|B|\r\n0|A|a\r\n"));
        QCOMPARE(form()->windowTitle(), kUnsavedTitle);
    }
};

QTEST_MAIN(ClosingTest)
#include "ClosingTest.moc"
