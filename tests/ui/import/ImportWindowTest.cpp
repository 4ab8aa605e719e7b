// SPDX-License-Identifier: GPL-3.0-or-later
// A URQ script brought into the editor the ways a person does it: Ctrl+O and the chooser, the
// command line, a drop; then undone, closed, exported over.
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "ui/import/ScriptImport.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

using namespace talewright;

namespace {

// A script with two locations in CRLF lines, where the first location's btn leads to the second
// one.
const QByteArray kScript = ":start\r\npln Hello\r\nbtn room, Go\r\nend\r\n:room\r\npln Room\r\nend\r\n";
// The expected project text after importing kScript: each location becomes a 0 row, and its btn
// becomes a 1 row of its own that names the target location and keeps the caption text after the
// comma.
const std::string kTree = "0|start|pln Hello\r\n1|room| Go||\r\n0|room|pln Room\r\n";
// The project written as 1.urq before every test; refused or cancelled imports must leave the
// quest reading back as exactly this text.
const QByteArray kProject = "0|old|pln old\r\n";

} // namespace

// Drives the main window the way a user would and checks the quest text, the window title, the
// undo history and the current directory after each way of importing a URQ script.
class ImportWindowTest : public test::MainWindowFixture {
    Q_OBJECT

private:
    // Scripts sit in a subfolder so the tests can tell when the working directory moves from the
    // project folder to the script's folder.
    QString scriptFolder() const { return folder().path() + QStringLiteral("/quest"); }
    QString script(const QByteArray& bytes, const QString& name = QStringLiteral("quest.qst"))
    {
        // The folder is created on every call because prepare removes it.
        QDir().mkpath(scriptFolder());
        const QString path = scriptFolder() + QLatin1Char('/') + name;
        writeFile(path, bytes);
        return path;
    }
    // Each test starts in the fixture folder with no scripts and a fresh 1.urq; the tests then
    // expect the quest to equal kProject, so the BitBtn5 click must leave that project loaded.
    void prepare() override
    {
        QDir::setCurrent(folder().path());
        QDir(scriptFolder()).removeRecursively();
        writeFile(QStringLiteral("1.urq"), kProject);
        form()->BitBtn5->click();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }
    // Fails the test if the fixture's watchdog fired, meaning a modal wait did not end on its own.
    void check() override { QVERIFY(!test::WatchdogFired()); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The form is made active before the key is sent, so the shortcut reaches it even after an
        // earlier dialog held the focus.
        if (!form()->isActiveWindow()) {
            form()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form()));
        }
        test::WindowKey(form(), key, modifiers);
    }

    // Ctrl+O, the file name typed into the chooser with the encoding chosen, Enter; the summary read.
    void chooseWithCtrlO(const QString& path, int encoding, test::SeenMessageBox& seen, QStringList& filters)
    {
        // The handler is registered before the key press because the chooser opens modally inside
        // press; path and encoding are captured by value, while seen and filters are written
        // through references for the caller to check.
        test::WhenModal([&, path, encoding](QWidget* top) {
            auto* dialog = qobject_cast<QFileDialog*>(top);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->objectName(), QStringLiteral("ImportDialog"));
            filters = dialog->nameFilters();
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("ImportEncoding"));
            QVERIFY(combo != nullptr);
            // The encoding combo must start at index 0 before the test picks another entry.
            QCOMPARE(combo->currentIndex(), 0);
            combo->setCurrentIndex(encoding);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setFocus();
            name->setText(path);
            // The summary box appears only after the chooser accepts, so its handler is armed
            // before Return is pressed.
            test::AcceptMessageBox(seen, dialog);
            test::WindowKey(dialog, Qt::Key_Return);
        });
        press(Qt::Key_O, Qt::ControlModifier);
    }

    // Returns true only when the import succeeded and a message box was also shown; that box is
    // accepted automatically.
    bool importQuietly(const QString& path)
    {
        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen);
        const bool imported = ImportScriptFile(*form(), path);
        return imported && seen.shown;
    }

private slots:
    void ctrlOChoosesAScriptAndImportsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("tree");
        // Encoding 0 leaves the choice to the bytes, 1 forces windows-1251 and 2 forces utf-8; the
        // first three rows expect the same tree from differently encoded input.
        QTest::newRow("windows-1251 told by the bytes")
            << QByteArray(":\xEA\xEE\xEC\xED\xE0\r\nend\r\n") << 0 << QByteArray("0|\xEA\xEE\xEC\xED\xE0|\r\n");
        QTest::newRow("utf-8 told by the bytes")
            << QByteArray(":\xD0\xBA\xD0\xBE\xD0\xBC\xD0\xBD\xD0\xB0\nend\n") << 0
            << QByteArray("0|\xEA\xEE\xEC\xED\xE0|\r\n");
        QTest::newRow("utf-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBF:\xD0\xBA\xD0\xBE\xD0\xBC\xD0\xBD\xD0\xB0\nend\n") << 0
            << QByteArray("0|\xEA\xEE\xEC\xED\xE0|\r\n");
        QTest::newRow("windows-1251 chosen for utf-8 bytes")
            << QByteArray(":\xD0\xBA\nend\n") << 1 << QByteArray("0|\xD0\xBA|\r\n");
        QTest::newRow("utf-8 chosen") << QByteArray(":\xD0\xBA\nend\n") << 2 << QByteArray("0|\xEA|\r\n");
    }
    void ctrlOChoosesAScriptAndImportsIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QByteArray, tree);
        const QString path = script(bytes);
        test::SeenMessageBox seen;
        QStringList filters;
        chooseWithCtrlO(path, encoding, seen, filters);
        // QTRY waits because the import and its summary follow the chooser's own modal loop.
        QTRY_VERIFY(seen.shown);
        QCOMPARE(filters, QStringList({QStringLiteral("Сценарии URQ (*.qst)"), QStringLiteral("Все файлы (*)")}));
        // The summary reports the single location found in each script.
        QVERIFY(seen.text.contains(QStringLiteral("локаций 1")));
        QCOMPARE(QByteArray::fromStdString(ProjectText(quest())), tree);
        // Both sides are compared in their resolved form, so links in the temporary path do not
        // cause a mismatch.
        QCOMPARE(QDir::currentPath(), QDir(scriptFolder()).canonicalPath());
        // A leading asterisk in the title marks the imported quest as unsaved.
        QVERIFY(form()->windowTitle().startsWith(QLatin1Char('*')));
    }

    void ctrlOThenCancelChangesNothing()
    {
        // Escape closes the chooser, so no file is read and no history step is recorded.
        test::WhenModal([](QWidget* top) { test::WindowKey(top, Qt::Key_Escape); });
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(QByteArray::fromStdString(ProjectText(quest())), kProject);
        QVERIFY(!form()->History()->Unsaved());
    }

    void commandLineImportsAndWorksInTheScriptsFolder()
    {
        const QString path = script(kScript);
        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen);
        // The first argument is the program name and the second is the script to import.
        ImportFromCommandLine(*form(), {QStringLiteral("talewright"), path});
        QVERIFY(seen.shown);
        QCOMPARE(seen.icon, int(QMessageBox::Information));
        QCOMPARE(ProjectText(quest()), kTree);
        QCOMPARE(QDir::currentPath(), QDir(scriptFolder()).canonicalPath());
        // Save now puts the project beside the script.
        form()->BitBtn4->click();
        QVERIFY(QFile::exists(scriptFolder() + QStringLiteral("/1.urq")));
    }

    void commandLineWithoutAScriptDoesNothing()
    {
        // With only the program name present there is nothing to import.
        ImportFromCommandLine(*form(), {QStringLiteral("talewright")});
        QCOMPARE(QByteArray::fromStdString(ProjectText(quest())), kProject);
    }

    void droppedScriptIsImported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("qst") << QStringLiteral("quest.qst") << true;
        // The extension check ignores case, while the .txt row is refused as soon as the drag
        // enters the window.
        QTest::newRow("upper case") << QStringLiteral("QUEST.QST") << true;
        QTest::newRow("other file") << QStringLiteral("quest.txt") << false;
    }
    void droppedScriptIsImported()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        const QString path = script(kScript, name);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = form()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form(), &enter);
        QCOMPARE(enter.isAccepted(), taken);
        test::SeenMessageBox seen;
        // The box handler is armed only for accepted files, so seen.shown stays false when the
        // drop is ignored.
        if (taken)
            test::AcceptMessageBox(seen);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form(), &drop);
        QCOMPARE(seen.shown, taken);
        // The tree matches kTree exactly when the file was taken, and otherwise the project stays
        // as it was.
        QCOMPARE(ProjectText(quest()) == kTree, taken);
    }

    void undoBringsThePreviousQuestBack()
    {
        QVERIFY(importQuietly(script(kScript)));
        QCOMPARE(ProjectText(quest()), kTree);
        // Ctrl+Z brings back the loaded project and clears the unsaved mark; Ctrl+Shift+Z then
        // redoes the import.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QByteArray::fromStdString(ProjectText(quest())), kProject);
        QVERIFY(!form()->windowTitle().startsWith(QLatin1Char('*')));
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ProjectText(quest()), kTree);
    }

    void closingAfterAnImportAsksFirst()
    {
        QVERIFY(importQuietly(script(kScript)));
        QString asked;
        test::WhenModal([&asked](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            QVERIFY(box != nullptr);
            asked = box->text();
            // Cancel in the save prompt stops the close, so the window stays open and the imported
            // quest is kept.
            box->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        });
        test::WindowClose(form());
        QCOMPARE(asked, QStringLiteral("Сохранить изменения в \"1.urq\"?"));
        QVERIFY(form()->isVisible());
        QCOMPARE(ProjectText(quest()), kTree);
        // The working directory is now the script folder, so a missing 1.urq there shows that
        // nothing was saved.
        QVERIFY(!QFile::exists(scriptFolder() + QStringLiteral("/1.urq")));
    }

    void refusedScriptChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("файл пуст");
        // The explicit length of 10 keeps the NUL byte and the two bytes after it, which a plain
        // char pointer would cut off.
        QTest::newRow("binary") << QByteArray(":a\npln \0\x01\x02", 10) << QStringLiteral("строке 2");
        QTest::newRow("bar") << QByteArray(":a\nend\n:b\npln [[x|a]]\n") << QStringLiteral("строке 4");
        QTest::newRow("not in windows-1251")
            << QByteArray(":\xD0\xBA\npln \xE2\x82\xAC \xE2\x9C\x93\n") << QStringLiteral("строке 2");
    }
    void refusedScriptChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        // The step count and the directory are recorded first to show that a refused import adds
        // no history step and does not change folders.
        const int steps = form()->History()->StepCount();
        const QString before = QDir::currentPath();
        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen);
        QVERIFY(!ImportScriptFile(*form(), script(bytes)));
        QVERIFY(seen.shown);
        QCOMPARE(seen.icon, int(QMessageBox::Critical));
        QVERIFY2(seen.text.contains(says), qPrintable(seen.text));
        QCOMPARE(QByteArray::fromStdString(ProjectText(quest())), kProject);
        QCOMPARE(form()->History()->StepCount(), steps);
        QCOMPARE(QDir::currentPath(), before);
    }

    void unreadableScriptChangesNothing()
    {
        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen);
        // This file is never written, so opening it fails before any parsing starts.
        QVERIFY(!ImportScriptFile(*form(), scriptFolder() + QStringLiteral("/missing.qst")));
        QVERIFY(seen.shown);
        QVERIFY(seen.text.startsWith(QStringLiteral("Cannot open file")));
        QCOMPARE(QByteArray::fromStdString(ProjectText(quest())), kProject);
    }

    void exportAsksBeforeReplacingTheImportedScript()
    {
        // The name 1.qst matches the project name 1.urq, so Export targets the very file that was
        // imported.
        const QString path = script(kScript, QStringLiteral("1.qst"));
        QVERIFY(importQuietly(path));
        QString asked;
        test::WhenModal([&asked](QWidget* top) {
            auto* box = qobject_cast<QMessageBox*>(top);
            QVERIFY(box != nullptr);
            asked = box->objectName();
            box->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        });
        // This first Export hits the imported script and must ask before replacing it; Cancel
        // leaves the file byte for byte as written.
        form()->BitBtn7->click();
        QCOMPARE(asked, QStringLiteral("ReplaceImportedScriptBox"));
        QCOMPARE(readFile(path), kScript);

        // Replace lets the export overwrite the script with the project's own output.
        test::WhenModal([](QWidget* top) { top->findChild<QPushButton*>(QStringLiteral("Replace"))->click(); });
        form()->BitBtn7->click();
        const QByteArray exported = readFile(path);
        QVERIFY(exported != kScript);
        // The output differs from kScript, yet its first location comes back in the same four
        // lines.
        QVERIFY(exported.startsWith(":start\r\npln Hello\r\nbtn room, Go\r\nend\r\n"));
        // Once the author said so, Export writes without asking.
        writeFile(path, kScript);
        form()->BitBtn7->click();
        // No modal handler is registered here, so this export overwrites the file again without
        // asking and restores the exported bytes.
        QCOMPARE(readFile(path), exported);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
