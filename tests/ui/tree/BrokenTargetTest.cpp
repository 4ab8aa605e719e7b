// SPDX-License-Identifier: GPL-3.0-or-later
// The tree marks every button and location that leads to a label no location has, and only those;
// the marks follow every change of the quest, and a screen reader hears why.
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cmath>

using namespace talewright;

namespace {

// What of a widget was painted, to see that a change reaches the screen by itself.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class BrokenTargetTest : public test::MainWindowFixture {
    Q_OBJECT

private:
    void prepare() override { form()->BitBtn6->click(); }
    QuestTreeModel* model() const { return form()->TreeModel(); }
    // Every node in tree order as "text" or "  text", with " !" when it is marked.
    QStringList marks() const
    {
        QStringList shown;
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QModelIndex location = model()->index(row, 0);
            shown << Mark(location, QString());
            for (int child = 0; child < model()->rowCount(location); ++child)
                shown << Mark(model()->index(child, 0, location), QStringLiteral("  "));
        }
        return shown;
    }
    // The colours a row is drawn in.
    QSet<QRgb> colours(const QModelIndex& index) const
    {
        const QImage row = form()->TV->viewport()->grab(form()->TV->visualRect(index)).toImage();
        QSet<QRgb> seen;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x)
                seen.insert(row.pixel(x, y));
        return seen;
    }
    // Whether the row's text is drawn in the colour: small letters are all smoothed edges, so a pixel
    // counts when it lies between the white background and the colour, not on the grey of plain text.
    bool tinted(const QModelIndex& index, QColor colour) const
    {
        const double want[] = {255.0 - colour.red(), 255.0 - colour.green(), 255.0 - colour.blue()};
        const double wantLength = std::sqrt(want[0] * want[0] + want[1] * want[1] + want[2] * want[2]);
        for (const QRgb pixel : colours(index)) {
            const double got[] = {255.0 - qRed(pixel), 255.0 - qGreen(pixel), 255.0 - qBlue(pixel)};
            const double length = std::sqrt(got[0] * got[0] + got[1] * got[1] + got[2] * got[2]);
            if (length < 80)
                continue;
            const double cosine = (got[0] * want[0] + got[1] * want[1] + got[2] * want[2]) / (length * wantLength);
            if (cosine > 0.99)
                return true;
        }
        return false;
    }
    // What the description says of the row's marks; whether it is the current node is told apart.
    static QString description(const QModelIndex& index)
    {
        QStringList words = index.data(Qt::AccessibleDescriptionRole).toString().split(QStringLiteral("; "));
        words.removeAll(QStringLiteral("текущий"));
        return words.join(QStringLiteral("; "));
    }
    static QString Mark(const QModelIndex& index, const QString& indent)
    {
        return indent + index.data().toString() +
               (index.data(QuestTreeModel::BrokenTargetRole).toBool() ? QStringLiteral(" !") : QString());
    }

private slots:
    void loadedQuestShowsEveryBrokenTargetAndOnlyThose()
    {
        // Labels match with blanks around them ignored and letters in any case, Cyrillic too.
        loadExpanded("0|Start|goto forest &pln x@@if hall then proc \xCF\xE5\xF9\xE5\xF0\xE0 else btn Loop,Go\r\n"
                     "1| FOREST |In||\r\n"
                     "1|Nowhere|Lost||\r\n"
                     "0|Forest|pln trees\r\n"
                     "0|\xEF\xE5\xF9\xE5\xF0\xE0|\r\n"
                     "0|Loop|goto nowhere@@proc hall\r\n"
                     "1|||\r\n");
        QCOMPARE(marks(), (QStringList{"Start", "   FOREST ", "  Nowhere !", "Forest", "пещера", "Loop !", "   !"}));
    }

    void marksFollowEveryCommand()
    {
        loadExpanded("0|Start|goto Cave\r\n1|Hall|Go||\r\n0|Hall|\r\n");
        QCOMPARE(marks(), (QStringList{"Start !", "  Hall", "Hall"}));
        PaintedRegion screen(form()->TV->viewport());

        // NewLoc adds the missing label, before the current node (the last one loaded): the
        // location's mark goes at once.
        test::WhenShown(Forms().Form3, [] {
            Forms().Form3->Edit1->setText(QStringLiteral("cave"));
            Forms().Form3->cmdOK->click();
        });
        form()->BitBtn1->click();
        QCOMPARE(marks(), (QStringList{"Start", "  Hall", "cave", "Hall"}));

        // Renaming a location in place breaks every target that named it.
        windowClick(model()->index(2, 0));
        test::WindowKey(form(), Qt::Key_F2);
        test::WindowType(form(), "Tower");
        QCoreApplication::processEvents();
        screen.painted = QRegion();
        test::WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(!form()->TV->Editing());
        QCOMPARE(marks(), (QStringList{"Start", "  Hall !", "cave", "Tower"}));
        // The button's row is repainted with its new mark, though only the location changed.
        const QRect buttonRow = form()->TV->visualRect(model()->index(0, 0, model()->index(0, 0)));
        QTRY_VERIFY(screen.painted.contains(buttonRow.center()));

        // The button's target changed in its dialog mends it.
        windowClick(model()->index(0, 0, model()->index(0, 0)));
        test::WhenShown(Forms().Form2, [] {
            Forms().Form2->Edit1->setText(QStringLiteral("TOWER"));
            Forms().Form2->cmdOK->click();
        });
        form()->TVDblClick();
        QCOMPARE(marks(), (QStringList{"Start", "  TOWER", "cave", "Tower"}));

        // Delete takes a label away; undo brings it back, redo takes it again. The row that leads
        // to it is drawn again with its mark.
        windowClick(model()->index(1, 0));
        QCoreApplication::processEvents();
        screen.painted = QRegion();
        form()->BitBtn3->click();
        QCOMPARE(marks(), (QStringList{"Start !", "  TOWER", "Tower"}));
        QTRY_VERIFY(screen.painted.contains(form()->TV->visualRect(model()->index(0, 0)).center()));
        form()->Undo();
        QCOMPARE(marks(), (QStringList{"Start", "  TOWER", "cave", "Tower"}));
        form()->Redo();
        QCOMPARE(marks(), (QStringList{"Start !", "  TOWER", "Tower"}));

        // A location's code changed in its dialog.
        windowClick(model()->index(0, 0));
        test::WhenShown(Forms().Form3, [] {
            Forms().Form3->LB->clear();
            Forms().Form3->cmdOK->click();
        });
        form()->TVDblClick();
        QCOMPARE(marks(), (QStringList{"Start", "  TOWER", "Tower"}));

        // New and its undo.
        form()->BitBtn6->click();
        QCOMPARE(marks(), QStringList());
        form()->Undo();
        QCOMPARE(marks(), (QStringList{"Start", "  TOWER", "Tower"}));
    }

    // A label line in a location's code is a label a player jumps to: nothing that leads there is
    // marked, and a later location with its label is warned of. The rows change as the line goes.
    void labelLinesInCodeCount()
    {
        loadExpanded("0|Start|goto Den@@goto Pit\r\n0|Hall|:Den@@:p@@_it\r\n0|PIT|\r\n");
        const QString warning = QStringLiteral("Метка уже есть у локации выше: сюда не попасть");
        QCOMPARE(marks(), (QStringList{"Start", "Hall", "PIT"}));
        QCOMPARE(description(model()->index(2, 0)), warning);
        PaintedRegion screen(form()->TV->viewport());
        windowClick(model()->index(1, 0));
        QCoreApplication::processEvents();
        screen.painted = QRegion();
        test::WhenShown(Forms().Form3, [] {
            Forms().Form3->LB->clear();
            Forms().Form3->cmdOK->click();
        });
        form()->TVDblClick();
        QCOMPARE(marks(), (QStringList{"Start !", "Hall", "PIT"}));
        QCOMPARE(description(model()->index(2, 0)), QString());
        QTRY_VERIFY(screen.painted.contains(form()->TV->visualRect(model()->index(0, 0)).center()));
        QTRY_VERIFY(screen.painted.contains(form()->TV->visualRect(model()->index(2, 0)).center()));
    }

    // Two locations with the same label: the label stays until the last of them goes.
    void labelCountsLocationsNotNames()
    {
        loadExpanded("0|A|goto b\r\n0|B|\r\n0|b|\r\n");
        windowClick(model()->index(1, 0));
        form()->BitBtn3->click();
        QCOMPARE(marks(), (QStringList{"A", "b"}));
        windowClick(model()->index(1, 0));
        form()->BitBtn3->click();
        QCOMPARE(marks(), (QStringList{"A !"}));
    }

    void screenReaderHearsWhy()
    {
        loadExpanded("0|Start|goto Cave&goto Pit&goto Cave\r\n1|Hall|Go||\r\n0|Pit|\r\n");
        form()->TV->expandAll();
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(form()->TV);
        QVERIFY(tree != nullptr && tree->tableInterface() != nullptr);
        QAccessibleTableInterface* table = tree->tableInterface();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Description), QStringLiteral("Нет локации с меткой \"Cave\""));
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Description), QStringLiteral("Нет локации с меткой \"Hall\""));
        // After Load the last location is current, and is heard so.
        QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Description), QStringLiteral("текущий"));
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Hall"));
    }

    // Code is read as a player reads it: the blanks after an "&" are taken off, and a button's extra
    // commands, and any text after an "&" in its title, run too.
    void marksReadCodeAsAPlayerDoes_data()
    {
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("blank after ampersand")
            << QByteArray("0|Start|pln a & goto Missing\r\n") << QStringList{"Start !"};
        QTest::newRow("blank after ampersand, label there")
            << QByteArray("0|Start|pln a & goto  start \r\n") << QStringList{"Start"};
        QTest::newRow("button commands")
            << QByteArray("0|Start|\r\n1|Start|Go||pln x & goto Missing\r\n1|Start|Stay||goto start\r\n")
            << QStringList{"Start", "  Start !", "  Start"};
        QTest::newRow("button commands proc and btn")
            << QByteArray("0|Start|\r\n1|Start|Go||proc Sub\r\n1|Start|Go||btn Far,F\r\n")
            << QStringList{"Start", "  Start !", "  Start !"};
        QTest::newRow("ampersand in a button title")
            << QByteArray("0|Start|\r\n1|Start|Go & goto Missing||\r\n") << QStringList{"Start", "  Start !"};
        QTest::newRow("condition is no command")
            << QByteArray("0|Start|\r\n1|Start|Go|goto Missing|\r\n") << QStringList{"Start", "  Start"};
    }

    void marksReadCodeAsAPlayerDoes()
    {
        QFETCH(QByteArray, project);
        QFETCH(QStringList, marks);
        loadExpanded(project);
        QCOMPARE(this->marks(), marks);
    }

    // A broken button inside a collapsed location is never hidden: the location shows it and says
    // how many of its buttons lead nowhere.
    void collapsedLocationShowsItsBrokenButtons()
    {
        load("0|Start|\r\n1|Nowhere|Lost||\r\n1|Start|Stay||goto Pit\r\n1|Start|Fine||\r\n0|Hall|\r\n"
             "1|Start|Fine||\r\n");
        const QColor red(0xB0, 0x00, 0x20);
        const QModelIndex start = model()->index(0, 0);
        const QModelIndex hall = model()->index(1, 0);
        QVERIFY(!form()->TV->isExpanded(start));
        QVERIFY(tinted(start, red));
        QVERIFY(!tinted(hall, red));
        QCOMPARE(description(start), QStringLiteral("Кнопок, ведущих в никуда: 2"));
        QCOMPARE(description(hall), QString());
        // Opened, the buttons show their own marks and the location's is gone.
        windowClick(start);
        test::WindowKey(form(), Qt::Key_Right);
        QTRY_VERIFY(form()->TV->isExpanded(start));
        QTRY_VERIFY(!tinted(start, red));
        QCOMPARE(description(start), QString());
        QVERIFY(tinted(model()->index(0, 0, start), red));
        QVERIFY(tinted(model()->index(1, 0, start), red));
        QVERIFY(!tinted(model()->index(2, 0, start), red));
        // Closed again, it shows them again.
        test::WindowKey(form(), Qt::Key_Left);
        QTRY_VERIFY(!form()->TV->isExpanded(start));
        QTRY_VERIFY(tinted(start, red));
    }

    // A player always goes to the first of two locations it cannot tell apart: the later one is
    // warned of, in its own colour, and the warning follows the locations above it.
    void laterLocationWithTheSameLabelIsWarnedOf()
    {
        loadExpanded("0|Hall|goto hall\r\n0|Start|\r\n0| hALL |\r\n0|\xC7\xE0\xEB|\r\n0|\xE7\xC0\xCB|\r\n");
        const QColor amber(0x8A, 0x5A, 0x00);
        const QString warning = QStringLiteral("Метка уже есть у локации выше: сюда не попасть");
        QCOMPARE(description(model()->index(0, 0)), QString());
        QCOMPARE(description(model()->index(2, 0)), warning);
        QCOMPARE(description(model()->index(3, 0)), QString());
        QCOMPARE(description(model()->index(4, 0)), warning);
        QVERIFY(!tinted(model()->index(0, 0), amber));
        QVERIFY(tinted(model()->index(2, 0), amber));
        QVERIFY(tinted(model()->index(4, 0), amber));
        // A warning, not a dead end: no red, and nothing refused.
        QVERIFY(!model()->index(2, 0).data(QuestTreeModel::BrokenTargetRole).toBool());

        // The first one deleted, the other becomes the one a player reaches, and is drawn so.
        PaintedRegion screen(form()->TV->viewport());
        windowClick(model()->index(0, 0));
        QCoreApplication::processEvents();
        screen.painted = QRegion();
        form()->BitBtn3->click();
        QCOMPARE(description(model()->index(1, 0)), QString());
        QTRY_VERIFY(!tinted(model()->index(1, 0), amber));

        // Renamed in place to the label of a location above it, a location is warned of at once.
        windowClick(model()->index(2, 0));
        test::WindowKey(form(), Qt::Key_F2);
        test::WindowType(form(), "start");
        test::WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(!form()->TV->Editing());
        QCOMPARE(model()->index(2, 0).data().toString(), QStringLiteral("start"));
        QCOMPARE(description(model()->index(2, 0)), warning);
        QTRY_VERIFY(tinted(model()->index(2, 0), amber));
        // And the location above, renamed away, takes the warning off it.
        windowClick(model()->index(0, 0));
        test::WindowKey(form(), Qt::Key_F2);
        test::WindowType(form(), "Porch");
        QCoreApplication::processEvents();
        screen.painted = QRegion();
        test::WindowKey(form(), Qt::Key_Return);
        QTRY_VERIFY(!form()->TV->Editing());
        QCOMPARE(description(model()->index(2, 0)), QString());
        QTRY_VERIFY(screen.painted.contains(form()->TV->visualRect(model()->index(2, 0)).center()));
        QVERIFY(!tinted(model()->index(2, 0), amber));
    }

    // A mark changes how a node is drawn, and nothing else: not its text, size or tool tip.
    void markChangesOnlyTheColour()
    {
        loadExpanded("0|Start|\r\n1|Nowhere|Lost||\r\n1|Start|Back||\r\n");
        form()->TV->expandAll();
        const QModelIndex broken = model()->index(0, 0, model()->index(0, 0));
        const QModelIndex fine = model()->index(1, 0, model()->index(0, 0));
        QCOMPARE(form()->TV->visualRect(broken).size(), form()->TV->visualRect(fine).size());
        QVERIFY(!broken.data(Qt::ToolTipRole).isValid());
        QVERIFY(!broken.data(Qt::FontRole).isValid());
        const QRgb warning = QColor(0xB0, 0x00, 0x20).rgb();
        QVERIFY(colours(broken).contains(warning));
        QVERIFY(!colours(fine).contains(warning));
        windowClick(broken);
        // Selected, the row keeps its warning as the highlight itself.
        QVERIFY(colours(broken).contains(warning));
    }
};

QTEST_MAIN(BrokenTargetTest)
#include "BrokenTargetTest.moc"
