// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogSteps.h"
#include "ExampleQuest.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/dialogs/Unit4.h"
#include "ui/dialogs/Unit5.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <string_view>

using namespace talewright;

namespace {

// Drives the quest editor's main window through Qt Test and checks its start-up, layout, tab
// order, tree model, preview, file round trips and error boxes. Every slot works on the fixture's
// form, and prepare runs before each one to reset the folder, the quest and the preview, so no
// test sees another's files or text. Files go in through writeFile and the Load button, and come
// out through the Save and Export buttons and readFile, so each round trip is compared byte for
// byte with kProject and kScript. Message boxes are caught through test::AcceptMessageBox into a
// SeenMessageBox, whose shown, caption, icon and text fields the failure tests then check.
QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The example quest's two files, as the window reads and writes them.
const QByteArray kProject = Bytes(kExampleProject);
const QByteArray kScript = Bytes(kExampleScript);

} // namespace

// Qt Test runs each private slot as a test case and feeds each one the rows of the slot with the
// same name plus _data.
class MainWindowTest : public test::MainWindowFixture {
    Q_OBJECT

public:
    // Each test empties the folder first.
    MainWindowTest() : MainWindowFixture(Folder::MadeCurrentByPrepare) {}

private:
    // Makes the fixture folder current so that relative names such as 1.urq land there. It then
    // deletes every file and subfolder in it, which also removes folders left by the makeFolder
    // rows. Clicking BitBtn6 (New) empties the quest, and RE is cleared here because New keeps the
    // preview, as newClearsTheQuestButKeepsThePreview shows.
    void prepare() override
    {
        QVERIFY(QDir::setCurrent(folder().path()));
        // NoDotAndDotDot keeps . and .. out of the loop, so only the folder's contents are
        // removed, never the folder itself or its parent.
        for (const QString& name : QDir(folder().path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFileInfo entry(folder().filePath(name));
            if (entry.isDir())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        form()->BitBtn6->click();
        form()->RE->clear();
    }
    // Splits on \n only, so an empty preview gives {""} rather than an empty list, which is what
    // the row "location without code" expects.
    QStringList previewLines() const { return preview().split(QLatin1Char('\n')); }

private slots:
    // Forms() holds the windows made at start-up. The four dialogs must be children of Form1, and
    // the quest starts empty with no current node.
    void startUpCreatesEveryWindowOnce()
    {
        const TForms& forms = Forms();
        QVERIFY(forms.Form1 != nullptr);
        QCOMPARE(forms.Form2->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form3->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form4->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form5->parentWidget(), forms.Form1);
        QCOMPARE(forms.Form1->windowTitle(), QStringLiteral("Редактор Talewright"));
        QVERIFY(forms.Form1->Quest().Empty());
        QVERIFY(forms.Form1->Quest().CurrentNode() == nullptr);
    }

    // Each row gives an object name, a button caption (empty for controls that aren't buttons) and
    // a geometry in parent coordinates. The buttons are 75 wide and start 80 pixels apart (216,
    // 296, …), and Export is widened to 97 so that it ends at 793, the client width.
    void controlsStandWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("tree") << "TV" << QString() << QRect(0, 0, 209, 553);
        QTest::newRow("NewLoc") << "BitBtn1"
                                << "NewLoc" << QRect(216, 0, 75, 25);
        QTest::newRow("NewBtn") << "BitBtn2"
                                << "NewBtn" << QRect(296, 0, 75, 25);
        QTest::newRow("Delete") << "BitBtn3"
                                << "Delete" << QRect(376, 0, 75, 25);
        QTest::newRow("New") << "BitBtn6"
                             << "New" << QRect(456, 0, 75, 25);
        QTest::newRow("Load") << "BitBtn5"
                              << "Load" << QRect(536, 0, 75, 25);
        QTest::newRow("Save") << "BitBtn4"
                              << "Save" << QRect(616, 0, 75, 25);
        QTest::newRow("Export") << "BitBtn7"
                                << "Export to URQ" << QRect(696, 0, 97, 25);
        QTest::newRow("preview") << "RE" << QString() << QRect(216, 32, 577, 553);
        QTest::newRow("tool bar") << "ToolBar1" << QString() << QRect(0, 553, 793, 34);
    }

    // mapTo adds the 8-pixel frame, so BitBtn1's geometry at (216,0) maps to (224,8) in the form.
    // A caption must fit with 8 pixels to spare, for example within 67 of NewLoc's 75. Controls
    // without a caption (TV, RE, ToolBar1) must carry an accessible name instead.
    void controlsStandWhereTheyBelong()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        auto* control = form()->findChild<QWidget*>(name);
        QVERIFY2(control != nullptr, qPrintable(name));
        QCOMPARE(control->geometry(), geometry);
        // Positions count inside the 8-pixel border.
        QCOMPARE(control->mapTo(form(), QPoint(0, 0)), geometry.topLeft() + QPoint(8, 8));
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
            QVERIFY2(button->fontMetrics().horizontalAdvance(caption) <= button->width() - 8, qPrintable(caption));
        }
        QVERIFY(!control->accessibleName().isEmpty() || !caption.isEmpty());
    }

    // The client area is 793 by 587, where 587 is the tool bar's bottom edge (553 + 34). Adding an
    // 8-pixel border on each side gives 809 by 603.
    void windowOpensWithItsClientAreaAndToolButtons()
    {
        QCOMPARE(form()->size(), QSize(793 + 16, 587 + 16));
        QCOMPARE(form()->pos(), QPoint(189, 103));
        for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3"}) {
            auto* button = form()->findChild<QToolButton*>(QString::fromLatin1(name));
            QVERIFY2(button != nullptr, name);
            QCOMPARE(button->size(), QSize(34, 34));
        }
    }

    // Growing the window by 100 by 50 makes the tree 553 + 50 = 603 tall, moves the tool bar down
    // to 603 and widens it to 793 + 100 = 893, while the preview and buttons keep their geometry.
    // Resizing back matters because prepare doesn't restore the size for later tests.
    void resizingStretchesOnlyTreeAndToolBar()
    {
        const QSize original = form()->size();
        form()->resize(original + QSize(100, 50));
        QCOMPARE(form()->TV->geometry(), QRect(0, 0, 209, 603));
        QCOMPARE(form()->ToolBar1->geometry(), QRect(0, 603, 893, 34));
        QCOMPARE(form()->RE->geometry(), QRect(216, 32, 577, 553));
        QCOMPARE(form()->BitBtn7->geometry(), QRect(696, 0, 97, 25));
        form()->resize(original);
        QCOMPARE(form()->TV->geometry(), QRect(0, 0, 209, 553));
    }

    // Order follows the names' numbers, not screen position: BitBtn4 (Save) comes before BitBtn5
    // (Load) and BitBtn6 (New), though on screen they sit right to left.
    void tabOrderFollowsTheButtonsNumbers()
    {
        const QStringList named = {QStringLiteral("TV"),      QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
                                   QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5"),
                                   QStringLiteral("BitBtn6"), QStringLiteral("BitBtn7"), QStringLiteral("RE"),
                                   QStringLiteral("ToolBar1")};
        QCOMPARE(test::TabOrder(form(), named), named);
    }

    // Tab walks the stops in their order; the tool bar is one stop, its idle buttons none.
    void tabKeyVisitsTheStopsInOrder()
    {
        form()->activateWindow();
        form()->TV->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Starting at TV, ten Tabs give eleven entries, and the last one wraps back to TV.
        for (int i = 0; i < 10; ++i) {
            test::WindowKey(form(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"TV", "BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6",
                                       "BitBtn7", "RE", "ToolBar1", "TV"}));
    }

    // QAbstractItemModelTester checks signals from its construction on. The first load happens
    // before the tester exists; New then clears the model and a second load fills it again under
    // its checks. Any violation fails the test through QtTest reporting.
    void treeModelPassesQtsChecks()
    {
        loadExpanded(kProject);
        QAbstractItemModelTester tester(form()->TreeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        form()->BitBtn6->click();
        loadExpanded(kProject);
    }

    void treeViewSettings()
    {
        QuestTreeView* tree = form()->TV;
        QCOMPARE(tree->indentation(), 19);
        QVERIFY(tree->rootIsDecorated());
        QVERIFY(tree->itemsExpandable());
        QCOMPARE(tree->dragDropMode(), QAbstractItemView::NoDragDrop);
        // The tree answers the menu itself, with the commands of the node under it.
        QCOMPARE(tree->contextMenuPolicy(), Qt::DefaultContextMenu);
        // EditKeyPressed lets the edit key open the in-place editor that the edit tests use.
        QVERIFY(tree->editTriggers().testFlag(QAbstractItemView::EditKeyPressed));
        loadExpanded(kProject);
        QVERIFY(!form()->TreeModel()->data(indexAt(0), Qt::ToolTipRole).isValid());
    }

    // A level-0 line becomes a top-level node, and a level-1 line becomes a child of the top-level
    // node before it. So the first location, L1, holds L2 and L3, and the second top-level L2 has
    // no rows.
    void loadShowsTheFileAsATree()
    {
        loadExpanded(kProject);
        QuestTreeModel* model = form()->TreeModel();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->rowCount(indexAt(0)), 2);
        QCOMPARE(model->rowCount(indexAt(1)), 0);
        QCOMPARE(indexAt(0).data().toString(), QStringLiteral("L1"));
        QCOMPARE(indexAt(0, 0).data().toString(), QStringLiteral("L2"));
        QCOMPARE(indexAt(0, 1).data().toString(), QStringLiteral("L3"));
        QCOMPARE(indexAt(1).data().toString(), QStringLiteral("L2"));
        // Loading refreshes nothing and makes the last location current.
        QCOMPARE(form()->RE->toPlainText(), QString());
        QCOMPARE(form()->Quest().CurrentNode(), form()->Quest().TopLevel(1));
    }

    // A button value of -1 selects the location itself; any other value is the row of a child
    // under it. Location code stores line breaks as @@, so "a@@@@b" previews as a, an empty line
    // and b, and "a@@b|c" shows only what comes before the bar. A child previews as "btn
    // label,title", with trimmed commands joined by & and "if … then" added only when the
    // condition isn't blank.
    void clickShowsThePreview_data()
    {
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("preview");
        QTest::newRow("location with code") << kProject << 0 << -1 << QStringList{"C1", "C2"};
        QTest::newRow("location without code") << kProject << 1 << -1 << QStringList{""};
        QTest::newRow("empty middle line") << QByteArray("0|L|a@@@@b\r\n") << 0 << -1 << QStringList{"a", "", "b"};
        QTest::newRow("code before a bar only") << QByteArray("0|L|a@@b|c\r\n") << 0 << -1 << QStringList{"a", "b"};
        QTest::newRow("button without condition") << kProject << 0 << 0 << QStringList{"btn L2,T1"};
        QTest::newRow("button with condition and commands")
            << kProject << 0 << 1 << QStringList{"if K then btn L3,T2&M"};
        QTest::newRow("condition of spaces, commands trimmed")
            << QByteArray("0|L|\r\n1|T|Title|   | pln x \r\n") << 0 << 0 << QStringList{"btn T,Title&pln x"};
        QTest::newRow("Cyrillic texts") << QByteArray("0|\xCB\xEE\xEA|\xCF\xF0\xE8\xE2\xE5\xF2\r\n") << 0 << -1
                                        << QStringList{QStringLiteral("Привет")};
    }

    // The node behind the clicked index must become current.
    void clickShowsThePreview()
    {
        QFETCH(QByteArray, project);
        QFETCH(int, location);
        QFETCH(int, button);
        QFETCH(QStringList, preview);
        loadExpanded(project);
        const QModelIndex index = indexAt(location, button);
        click(index);
        QCOMPARE(previewLines(), preview);
        QCOMPARE(form()->Quest().CurrentNode(), QuestTreeModel::NodeOf(index));
    }

    // With nothing loaded, the click at (20,20) hits no item, so the preview keeps its text and no
    // node becomes current.
    void clickInAnEmptyTreeChangesNothing()
    {
        form()->RE->setPlainText(QStringLiteral("kept"));
        QTest::mouseClick(form()->TV->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(form()->RE->toPlainText(), QStringLiteral("kept"));
        QVERIFY(form()->Quest().CurrentNode() == nullptr);
    }

    // Only a left click changes the current node and the preview. The Down key moves the view's
    // index to L1's first child without touching either. A right click on the second location then
    // leaves even the view's index on that child.
    void keyboardAndRightButtonRunNothing()
    {
        loadExpanded(kProject);
        click(indexAt(0));
        Node* clicked = form()->Quest().CurrentNode();
        QCOMPARE(previewLines(), (QStringList{"C1", "C2"}));

        form()->TV->setFocus();
        QTest::keyClick(form()->TV, Qt::Key_Down);
        QCOMPARE(form()->TV->currentIndex(), indexAt(0, 0));
        QCOMPARE(form()->Quest().CurrentNode(), clicked);
        QCOMPARE(previewLines(), (QStringList{"C1", "C2"}));

        click(indexAt(1), Qt::RightButton);
        QCOMPARE(form()->TV->currentIndex(), indexAt(0, 0));
        QCOMPARE(form()->Quest().CurrentNode(), clicked);
        QCOMPARE(previewLines(), (QStringList{"C1", "C2"}));
    }

    // New empties the model and the current node but leaves RE alone.
    void newClearsTheQuestButKeepsThePreview()
    {
        loadExpanded(kProject);
        click(indexAt(0));
        form()->BitBtn6->click();
        QCOMPARE(form()->TreeModel()->rowCount(), 0);
        QVERIFY(form()->Quest().CurrentNode() == nullptr);
        QCOMPARE(previewLines(), (QStringList{"C1", "C2"}));
    }

    // The input mixes LF, CR and CRLF line ends, a leading space before a level, a level-2 line
    // and a last line with no ending. Load then Save must still write exactly kProject. Removing
    // 1.urq before saving proves Save creates the file anew. Export after New writes only
    // "end\r\n", and a reload restores the script, so Export follows the quest in memory.
    void saveAndExportWriteTheFilesByteForByte()
    {
        writeFile(QStringLiteral("1.urq"), "0|L1|C1@@C2\n1|L2|T1||\n 1|L3|T2|K|M\r2|skipped|\r\n0|L2");
        form()->BitBtn5->click();
        QFile::remove(QStringLiteral("1.urq"));
        form()->BitBtn4->click();
        form()->BitBtn7->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), kProject);
        QCOMPARE(readFile(QStringLiteral("1.qst")), kScript);

        form()->BitBtn6->click();
        form()->BitBtn7->click();
        QCOMPARE(readFile(QStringLiteral("1.qst")), QByteArray("end\r\n"));
        form()->BitBtn5->click();
        form()->BitBtn7->click();
        QCOMPARE(readFile(QStringLiteral("1.qst")), kScript);
    }

    // Collects every byte from 1 to 255 except '|', CR and LF, which the file uses as separators:
    // 252 bytes in all. The tree must show 252 characters, one per byte, and Save must write the
    // same bytes back.
    void everyCodePageByteComesBackUnchanged()
    {
        QByteArray label;
        for (int byte = 1; byte < 256; ++byte)
            if (byte != '|' && byte != '\r' && byte != '\n')
                label.append(static_cast<char>(byte));
        const QByteArray project = "0|" + label + "|\r\n";
        loadExpanded(project);
        QCOMPARE(indexAt(0).data().toString().size(), label.size());
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), project);
    }

    // cleanPath makes the expected path match the one in the message. Loading replaces the quest
    // but keeps the locations read before a bad line, so A and B give 2 and A alone gives 1. When
    // the file can't be opened or created, the test's single "Before" location stays.
    void failuresShowTheErrorBox_data()
    {
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<QString>("makeFolder");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("locationsAfter");
        const QString here = QDir::cleanPath(folder().path());
        QTest::newRow("missing project") << QByteArray() << QString() << "BitBtn5"
                                         << "Cannot open file \"" + here + "/1.urq\". No such file or directory." << 1;
        QTest::newRow("bad level keeps what was read")
            << QByteArray("0|A|\r\n0|B|\r\nx|C|\r\n0|D|\r\n") << QString() << "BitBtn5"
            << "'x' is not a valid integer value." << 2;
        QTest::newRow("empty line") << QByteArray("0|A|\r\n\r\n0|B|\r\n") << QString() << "BitBtn5"
                                    << "'' is not a valid integer value." << 1;
        QTest::newRow("project in place of a folder")
            << QByteArray() << "1.urq"
            << "BitBtn4"
            << "Cannot create file \"" + here + "/1.urq\". Is a directory." << 1;
        QTest::newRow("script in place of a folder")
            << QByteArray() << "1.qst"
            << "BitBtn7"
            << "Cannot create file \"" + here + "/1.qst\". Is a directory." << 1;
    }

    // A folder with the target file's name makes creating the file fail. After the critical box,
    // the tree must hold the expected number of locations, the folder must have no leftover file
    // named 1.*.*, and the window must still be shown.
    void failuresShowTheErrorBox()
    {
        QFETCH(QByteArray, project);
        QFETCH(QString, makeFolder);
        QFETCH(QString, button);
        QFETCH(QString, message);
        QFETCH(int, locationsAfter);
        // A quest in memory, so that a failure that wrongly cleared it would show.
        loadExpanded("0|Before|\r\n");
        // Removed so that the missing-project row finds no file and a makeFolder row can put a
        // folder in its place.
        QFile::remove(QStringLiteral("1.urq"));
        if (!project.isEmpty())
            writeFile(QStringLiteral("1.urq"), project);
        if (!makeFolder.isEmpty())
            QVERIFY(QDir().mkdir(makeFolder));

        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen);
        form()->findChild<QPushButton*>(button)->click();

        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("talewright_main_window_tests"));
        QCOMPARE(seen.icon, static_cast<int>(QMessageBox::Critical));
        QCOMPARE(seen.text, message);
        QCOMPARE(form()->TreeModel()->rowCount(), locationsAfter);
        QVERIFY(QDir(folder().path()).entryList({QStringLiteral("1.*.*")}, QDir::Files).isEmpty());
        QVERIFY(form()->isVisible());
    }

    // Renaming L3 changes only that node's label: the preview and the current node stay the same.
    // Save writes the label in the file's code page and keeps its leading and trailing spaces.
    void inPlaceEditChangesOnlyTheNodesText()
    {
        loadExpanded(kProject);
        click(indexAt(0));
        const QString preview = form()->RE->toPlainText();
        Node* current = form()->Quest().CurrentNode();

        form()->TV->edit(indexAt(0, 1));
        auto* editor = form()->TV->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(QStringLiteral("  Новая метка "));
        QTest::keyClick(editor, Qt::Key_Return);

        QTRY_COMPARE(indexAt(0, 1).data().toString(), QStringLiteral("  Новая метка "));
        QCOMPARE(form()->RE->toPlainText(), preview);
        QCOMPARE(form()->Quest().CurrentNode(), current);
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")),
                 QByteArray(
                     "0|L1|C1@@C2\r\n1|L2|T1||\r\n1|  \xCD\xEE\xE2\xE0\xFF \xEC\xE5\xF2\xEA\xE0 |T2|K|M\r\n0|L2|\r\n"));
    }

    // named is the part the refusal message must contain: the character that can't be encoded, a
    // marker for a line break, the bar in guillemets, or "or" for a double bar.
    void inPlaceEditRefusesWhatTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("named");
        QTest::newRow("not in the code page") << QStringLiteral("метка 中") << QStringLiteral("中");
        QTest::newRow("line feed") << QStringLiteral("C1\nC2") << QStringLiteral("(LF)");
        QTest::newRow("carriage return") << QStringLiteral("C1\r\nC2") << QStringLiteral("(CR)");
        // The file's field separator: the label would come back cut there.
        QTest::newRow("bar") << QStringLiteral("Start|1") << QStringLiteral("«|»");
        QTest::newRow("double bar") << QStringLiteral("a || b") << QStringLiteral("or");
    }

    // Pasted into the in-place editor, as a text copied from the preview arrives.
    void inPlaceEditRefusesWhatTheFileCannotHold()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, named);
        loadExpanded(kProject);
        form()->TV->edit(indexAt(1));
        auto* editor = form()->TV->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        // Select all, then Ctrl+V through the window, replaces the label with the clipboard text.
        // The editor must accept it unchanged, so the refusal comes only when it is committed.
        editor->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        test::WindowKey(form(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor->text(), pasted);
        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen);
        // Return commits the edit. The box text must match RefusedTextMessage for a field, the
        // node keeps L2, and Save still writes kProject unchanged.
        test::WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.text, RefusedTextMessage(pasted, TTextPlace::Field));
        QVERIFY2(seen.text.contains(named), qPrintable(seen.text));
        QCOMPARE(form()->Quest().TopLevel(1)->Text(), std::string("L2"));
        form()->BitBtn4->click();
        QCOMPARE(readFile(QStringLiteral("1.urq")), kProject);
    }

    // Esc closes the editor without committing; the QPointer turns null once the editor is
    // deleted. A later commit of text that can't be encoded is refused with a box naming the
    // character, and both the model's text and the node's own text stay L2.
    void inPlaceEditCancelledByEscOrRefusedWhenUnencodable()
    {
        loadExpanded(kProject);
        form()->TV->edit(indexAt(1));
        auto* editor = form()->TV->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(QStringLiteral("changed"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QPointer<QLineEdit> closing(editor);
        QTRY_VERIFY(closing.isNull());
        QCOMPARE(indexAt(1).data().toString(), QStringLiteral("L2"));

        form()->TV->edit(indexAt(1));
        editor = form()->TV->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(QStringLiteral("метка 中"));
        test::SeenMessageBox seen;
        test::AcceptMessageBox(seen);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(seen.shown);
        QVERIFY2(seen.text.contains(QStringLiteral("中")), qPrintable(seen.text));
        QCOMPARE(indexAt(1).data().toString(), QStringLiteral("L2"));
        QCOMPARE(form()->Quest().TopLevel(1)->Text(), std::string("L2"));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include supplies Q_OBJECT's
// generated code for a class declared in a .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
