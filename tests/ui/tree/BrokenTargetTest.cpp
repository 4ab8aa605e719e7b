// The tree marks every button and location that leads to a label no location has, and only those;
// the marks follow every change of the quest, and a screen reader hears why.
#include "DialogSteps.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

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
        QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Description), QString());
        QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Hall"));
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
        const auto colours = [&](const QModelIndex& index) {
            const QImage row = form()->TV->viewport()->grab(form()->TV->visualRect(index)).toImage();
            QSet<QRgb> seen;
            for (int y = 0; y < row.height(); ++y)
                for (int x = 0; x < row.width(); ++x)
                    seen.insert(row.pixel(x, y));
            return seen;
        };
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
