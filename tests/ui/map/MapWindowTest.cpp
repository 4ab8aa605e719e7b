// SPDX-License-Identifier: GPL-3.0-or-later
// The map window: what it draws for a quest, and that it is the editor, not a picture.
#include "MainWindowFixture.h"
#include "DialogSteps.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit3.h"
#include "ui/map/MapItems.h"
#include "ui/map/MapWindow.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/play/PlayWindow.h"
#include "ui/tree/QuestTreeModel.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <set>

using namespace talewright;
using test::WindowMouse::Click;
using test::WindowMouse::DoubleClickWithoutLastRelease;
using test::WindowMouse::Release;

namespace {

// Start leads to Hall by goto and by a button, Hall to Pit by proc and nowhere by goto; Cave leads
// back to Start by btn; the second "hall" is never reached.
const QByteArray kQuest = "0|Start|pln Hello there@@goto Hall\r\n"
                          "1|Hall|Walk in||\r\n"
                          "0|Hall|pln A hall@@proc Pit&goto Nowhere\r\n"
                          "0|Cave|pln Dark@@btn Start,Back\r\n"
                          "0|hall|pln Never\r\n"
                          "0|Pit|\r\n";

QString KindWord(Qt::PenStyle style, double width)
{
    switch (style) {
    case Qt::DashLine:
        return QStringLiteral("goto");
    case Qt::DotLine:
        return QStringLiteral("proc");
    case Qt::DashDotLine:
        return QStringLiteral("link");
    default:
        return width < 1 ? QStringLiteral("btn") : QStringLiteral("button");
    }
}

} // namespace

class MapWindowTest : public test::MainWindowFixture {
    Q_OBJECT

public:
    MapWindowTest() : MainWindowFixture(Folder::MadeCurrentByPrepare) {}

private:
    void prepare() override
    {
        QDir::setCurrent(folder().path());
        map()->SetLayoutProgram(QStringLiteral(TALEWRIGHT_MAP_LAYOUT_PROGRAM));
        form()->BitBtn6->click();
        map()->SetWhole(false);
        map()->SetDepth(2);
        map()->close();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }
    MapWindow* map() const { return form()->findChild<MapWindow*>(QStringLiteral("MapWindow")); }
    // Loads the quest, clicks the location in the tree and opens the map with Ctrl+M.
    void openAt(int row)
    {
        load(kQuest);
        windowClick(indexAt(row));
        test::WindowKey(form(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(map()->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(map()));
        QTRY_VERIFY(!map()->LayingOut());
    }
    MapBoxItem* box(const QString& label) const
    {
        for (MapBoxItem* item : map()->Boxes())
            if (item->Label() == label)
                return item;
        return nullptr;
    }
    QSet<QString> labels() const
    {
        QSet<QString> shown;
        for (MapBoxItem* item : map()->Boxes())
            shown << item->Label();
        return shown;
    }
    // Each drawn arrow as "from kind to title", sorted; repeats kept.
    QStringList arrows() const
    {
        QStringList words;
        const auto& graph = map()->Graph();
        for (MapArrowItem* item : map()->Arrows()) {
            const TMapArrow& arrow = graph.Arrows[item->Index()];
            words << QStringLiteral("%1 %2 %3 %4")
                         .arg(map()->Boxes()[arrow.From]->Label(), KindWord(item->Style(), item->pen().widthF()),
                              map()->Boxes()[arrow.To]->Label(), item->Title())
                         .trimmed();
        }
        words.sort();
        return words;
    }
    // Locations enough for a whole map laid out beside the window: each leads to the next two.
    static QByteArray chain(int locations)
    {
        QByteArray project;
        for (int i = 0; i < locations; ++i)
            project += QStringLiteral("0|L%1|pln Room %1@@goto L%2@@proc L%3\r\n")
                           .arg(i)
                           .arg((i + 1) % locations)
                           .arg((i + 2) % locations)
                           .toLatin1();
        return project;
    }
    QPoint pointOf(MapBoxItem* item) const { return map()->View->mapFromScene(item->scenePos()); }
    void settle() { QTRY_VERIFY(!map()->LayingOut()); QCoreApplication::processEvents(); }

private slots:
    void drawsEveryArrowOnceWithItsKind()
    {
        openAt(0);
        QVERIFY(!map()->isModal());
        QCOMPARE(labels(), (QSet<QString>{"Start", "Hall", "Pit", "Nowhere", "Cave"}));
        QCOMPARE(arrows(), (QStringList{"Cave btn Start", "Hall goto Nowhere", "Hall proc Pit",
                                        "Start button Hall Walk in", "Start goto Hall"}));
        // The missing label is a stub, and the broken arrow says so.
        QVERIFY(box("Nowhere")->Name().startsWith(QStringLiteral("Нет локации Nowhere")));
        QVERIFY(box("Start")->Name().contains(QStringLiteral("начало игры")));
        QVERIFY(box("Hall")->Name().contains(QStringLiteral("ведут сюда: 2, ведут отсюда: 2")));
        QVERIFY(box("Hall")->Current() == false && box("Start")->Current());

        map()->MapWhole->click();
        settle();
        QCOMPARE(labels(), (QSet<QString>{"Start", "Hall", "Pit", "Nowhere", "Cave", "hall"}));
        QVERIFY(box("hall")->Name().contains(QStringLiteral("недостижима")));
        QVERIFY(!box("Hall")->Name().contains(QStringLiteral("недостижима")));
        QCOMPARE(arrows().size(), 5);
    }

    // A button's title stands above its arrow, in room the layout leaves between the layers.
    void titlesHaveRoomBetweenTheBoxes()
    {
        load("0|Start|pln Hi\r\n1|Hall|Walk along the long and winding corridor into the hall||\r\n"
             "0|Hall|pln A hall\r\n");
        windowClick(indexAt(0));
        test::WindowKey(form(), Qt::Key_M, Qt::ControlModifier);
        settle();
        QCOMPARE(map()->Arrows().size(), std::size_t{1});
        const QFontMetricsF metrics(map()->View->font());
        const double title = MapArrowItem::TitleWidth(map()->Graph().Arrows[0], metrics);
        QVERIFY(title > 100);
        const QRectF from = box("Start")->sceneBoundingRect();
        const QRectF to = box("Hall")->sceneBoundingRect();
        QVERIFY2(to.left() - from.right() >= title, qPrintable(QString::number(to.left() - from.right())));
    }

    void boxesNeverOverlap()
    {
        QByteArray project;
        for (int i = 0; i < 60; ++i)
            project += QStringLiteral("0|L%1|pln Room %1@@goto L%2@@proc L%3\r\n1|L0|Back||\r\n")
                           .arg(i).arg(i + 1).arg((i * 7) % 60).toLatin1();
        load(project);
        test::WindowKey(form(), Qt::Key_M, Qt::ControlModifier);
        map()->MapWhole->click();
        settle();
        const auto& items = map()->Boxes();
        QCOMPARE(items.size(), std::size_t{61});
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                QVERIFY2(!items[i]->mapRectToScene(items[i]->boundingRect().adjusted(4, 4, -4, -4))
                              .intersects(items[j]->mapRectToScene(items[j]->boundingRect().adjusted(4, 4, -4, -4))),
                         qPrintable(items[i]->Label() + QLatin1Char(' ') + items[j]->Label()));
    }

    // A click on a box does what a click on its node in the tree does; a double-click opens its dialog.
    void clickAndDoubleClickDoWhatTheTreeDoes()
    {
        openAt(0);
        Click(map()->View->viewport(), pointOf(box("Hall")));
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(1));
        QCOMPARE(preview(), QStringLiteral("pln A hall\nproc Pit&goto Nowhere"));
        // The map now stands around Hall.
        QVERIFY(box("Hall")->Current());

        TForm3* dialog = Forms().Form3;
        const QPoint at = pointOf(box("Pit"));
        bool shown = false;
        test::WhenShown(dialog, [&] {
            shown = true;
            Release(map()->View->viewport(), at);
            QCOMPARE(dialog->Edit1->text(), QStringLiteral("Pit"));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        DoubleClickWithoutLastRelease(map()->View->viewport(), at);
        QVERIFY(shown);
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(4));
    }

    // The keys: along the arrows with Left and Right, Enter opens, + and − change the depth.
    void keysMoveAlongArrowsAndChangeDepth()
    {
        openAt(0);
        QCOMPARE(map()->Depth(), 2);
        // The keyboard starts on the current location.
        QCOMPARE(map()->Boxes()[map()->FocusedBox()]->Label(), QStringLiteral("Start"));
        test::WindowKey(map(), Qt::Key_Right);
        QCOMPARE(map()->Boxes()[map()->FocusedBox()]->Label(), QStringLiteral("Hall"));
        QCOMPARE(map()->View->accessibleDescription(), box("Hall")->Name());
        test::WindowKey(map(), Qt::Key_Left);
        QCOMPARE(map()->Boxes()[map()->FocusedBox()]->Label(), QStringLiteral("Start"));
        test::WindowKey(map(), Qt::Key_Left);
        QCOMPARE(map()->Boxes()[map()->FocusedBox()]->Label(), QStringLiteral("Cave"));
        // Space is a click; the tree's current node follows.
        test::WindowKey(map(), Qt::Key_Space);
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(2));

        test::WindowKey(map(), Qt::Key_Minus);
        QCOMPARE(map()->Depth(), 1);
        QCOMPARE(labels(), (QSet<QString>{"Cave", "Start"}));
        test::WindowKey(map(), Qt::Key_Plus);
        QCOMPARE(map()->Depth(), 2);
        QCOMPARE(labels(), (QSet<QString>{"Cave", "Start", "Hall", "Nowhere"}));

        bool shown = false;
        test::WhenShown(Forms().Form3, [&] {
            shown = true;
            QCOMPARE(Forms().Form3->Edit1->text(), QStringLiteral("Cave"));
            Forms().Form3->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        test::WindowKey(map(), Qt::Key_Return);
        QVERIFY(shown);
    }

    // Every change is on the map at the next turn of the event loop; undo and redo too.
    void followsEditsUndoAndRedo()
    {
        openAt(0);
        const QPointF startAt = box("Start")->scenePos();
        // A change of words moves nothing.
        form()->History()->SetNode(quest().TopLevel(0), "Start", "pln Good day@@goto Hall");
        QCoreApplication::processEvents();
        QCOMPARE(box("Start")->scenePos(), startAt);
        QCOMPARE(box("Start")->Name(), QStringLiteral("Локация Start; ведут сюда: 1, ведут отсюда: 2; начало игры"));

        form()->History()->SetNode(quest().TopLevel(0), "Start", "pln Good day@@goto Hall@@goto Cellar");
        QCoreApplication::processEvents();
        QVERIFY(arrows().contains(QStringLiteral("Start goto Cellar")));
        // Undo and redo from the map.
        test::WindowKey(map(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(!arrows().contains(QStringLiteral("Start goto Cellar")));
        test::WindowKey(map(), Qt::Key_Y, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(arrows().contains(QStringLiteral("Start goto Cellar")));

        // A rename in the tree: Pit's old label is now missing.
        form()->TreeModel()->setData(indexAt(4), QStringLiteral("Abyss"));
        QCoreApplication::processEvents();
        QVERIFY(box("Pit") != nullptr && box("Pit")->Name().startsWith(QStringLiteral("Нет локации")));

        form()->BitBtn6->click();
        QCoreApplication::processEvents();
        QVERIFY(map()->Boxes().empty());
        QCOMPARE(map()->MapStatus->text(), QStringLiteral("В квесте нет локаций."));
    }

    // With the play window open, the location being played is highlighted and the way taken drawn.
    void showsTheGameBeingPlayed()
    {
        load("0|Start|pln Hi\r\n1|Room|Enter||\r\n0|Room|pln In\r\n");
        windowClick(indexAt(0));
        test::WindowKey(form(), Qt::Key_M, Qt::ControlModifier);
        settle();
        QVERIFY(!box("Start")->Played());
        QCoreApplication::processEvents();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        QTRY_COMPARE(QApplication::activeWindow(), form());
        test::WindowKey(form(), Qt::Key_F5);
        auto* play = form()->findChild<PlayWindow*>(QStringLiteral("PlayWindow"));
        QTRY_VERIFY(play->isVisible());
        QTRY_VERIFY(box("Start")->Played());
        QVERIFY(!map()->Arrows()[0]->Taken());
        QVERIFY(QTest::qWaitForWindowActive(play));
        QTRY_COMPARE(QApplication::activeWindow(), play);
        test::WindowKey(play, Qt::Key_1);
        QTRY_VERIFY(box("Room")->Played());
        QVERIFY(!box("Start")->Played());
        QVERIFY(map()->Arrows()[0]->Taken());
        play->close();
        QVERIFY(!box("Room")->Played());
        QVERIFY(!map()->Arrows()[0]->Taken());
    }

    // A screen reader walks the view's children: every box, then every arrow, each with its name and role.
    void screenReaderWalksBoxesAndArrows()
    {
        openAt(0);
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(map()->View);
        QVERIFY(view != nullptr);
        const int boxes = static_cast<int>(map()->Boxes().size());
        QCOMPARE(view->childCount(), boxes + static_cast<int>(map()->Arrows().size()));
        QStringList heard;
        for (int i = 0; i < view->childCount(); ++i) {
            QAccessibleInterface* child = view->child(i);
            QVERIFY(child != nullptr && child->isValid());
            QCOMPARE(child->parent(), view);
            QCOMPARE(view->indexOfChild(child), i);
            QCOMPARE(child->role(), i < boxes ? QAccessible::Button : QAccessible::Graphic);
            QVERIFY(view->rect().contains(child->rect().center()) || child->state().offscreen);
            heard << child->text(QAccessible::Name);
        }
        QVERIFY(heard.contains(QStringLiteral("Локация Hall; ведут сюда: 2, ведут отсюда: 2")));
        QVERIFY(heard.contains(QStringLiteral("Нет локации Nowhere; ведут сюда: 1")));
        QVERIFY(heard.contains(QStringLiteral("goto из Hall в Nowhere; такой локации нет")));
        QVERIFY(heard.contains(QStringLiteral("кнопка \"Walk in\" из Start в Hall")));
        QCOMPARE(heard.indexOf(QRegularExpression(QStringLiteral("^Локация Start;.*"))), 0);
        // A box's description is its first text line; under the pointer is the box drawn there.
        QAccessibleInterface* hall = view->child(static_cast<int>(map()->Graph().BoxOf(quest().TopLevel(1))));
        QCOMPARE(hall->text(QAccessible::Description), QStringLiteral("A hall"));
        QCOMPARE(view->childAt(hall->rect().center().x(), hall->rect().center().y()), hall);

        // The keyboard's box has the focus. (Without a screen reader the platform sends no events, so
        // the reader's side is what it asks: which child has the focus.)
        QVERIFY(!hall->state().focused);
        test::WindowKey(map(), Qt::Key_Right);
        QCOMPARE(view->focusChild(), hall);
        QVERIFY(hall->state().focused);

        // Pressing a box does what a click does; the map then stands around it, its children anew.
        hall->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(quest().CurrentNode(), quest().TopLevel(1));
        QVERIFY(box("Hall")->Current());
        QCOMPARE(view->childCount(), static_cast<int>(map()->Boxes().size() + map()->Arrows().size()));
        QAccessibleInterface* current = view->child(static_cast<int>(map()->Graph().BoxOf(quest().TopLevel(1))));
        QCOMPARE(current->text(QAccessible::Name), box("Hall")->Name());
        QVERIFY(current->state().selected);
    }

    // A large map is laid out by a program of its own beside the editor; the map stays usable meanwhile.
    void largeMapIsLaidOutBesideTheEditor()
    {
        openAt(0);
        load(chain(200));
        map()->MapWhole->click();
        QVERIFY(map()->LayingOut());
        QVERIFY(map()->LayoutProcess() != nullptr);
        QVERIFY(map()->MapProgress->isVisible());
        settle();
        QCOMPARE(map()->Boxes().size(), std::size_t{200});
        QCOMPARE(map()->Arrows().size(), std::size_t{400});
        QVERIFY(map()->LayoutProcess() == nullptr);
        QVERIFY(!map()->MapCancel->isVisible());
        // Each box stands apart from the one it leads to.
        for (const TMapArrow& arrow : map()->Graph().Arrows)
            QVERIFY(map()->Boxes()[arrow.From]->scenePos() != map()->Boxes()[arrow.To]->scenePos());
    }

    // "Отмена" ends the layout's process at once; the map shown before stays, and works.
    void cancelEndsTheLayoutAtOnce()
    {
        openAt(0);
        const QSet<QString> before = labels();
        // A program that never answers stands for a layout that takes long.
        map()->SetLayoutProgram(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
        load(chain(200));
        map()->MapWhole->click();
        QVERIFY(map()->LayingOut());
        QVERIFY(map()->LayoutProcess() != nullptr);
        QTRY_VERIFY(map()->LayoutProcess()->processId() > 0);
        const QString process = QStringLiteral("/proc/%1").arg(map()->LayoutProcess()->processId());
        QVERIFY(QFileInfo::exists(process));
        Click(map()->MapCancel, map()->MapCancel->rect().center());
        QCOMPARE(map()->MapStatus->text(), QStringLiteral("Раскладка отменена."));
        QVERIFY(!map()->LayingOut());
        QVERIFY(!map()->MapProgress->isVisible());
        QTRY_VERIFY(!QFileInfo::exists(process));
        QCOMPARE(labels(), before);
        QVERIFY(map()->isVisible() && map()->isEnabled());

        // The next large map is laid out again, by the program installed.
        map()->SetLayoutProgram(QStringLiteral(TALEWRIGHT_MAP_LAYOUT_PROGRAM));
        map()->MapWhole->click();
        map()->MapWhole->click();
        settle();
        QCOMPARE(map()->Boxes().size(), std::size_t{200});
    }

    // Without its layout program the map is still laid out, on a thread of the editor.
    void aMissingLayoutProgramLeavesTheLayoutToAThread()
    {
        map()->SetLayoutProgram(folder().filePath(QStringLiteral("no-such-program")));
        load(chain(200));
        test::WindowKey(form(), Qt::Key_M, Qt::ControlModifier);
        map()->MapWhole->click();
        settle();
        QCOMPARE(map()->Boxes().size(), std::size_t{200});
    }

    void savesSvgAndPng()
    {
        openAt(0);
        const QString svg = folder().filePath(QStringLiteral("map.svg"));
        const QString png = folder().filePath(QStringLiteral("map.png"));
        QVERIFY(map()->SaveTo(svg));
        QVERIFY(map()->SaveTo(png));
        QVERIFY(readFile(svg).contains("<svg"));
        QVERIFY(readFile(svg).contains("Hall"));
        QVERIFY(readFile(png).startsWith("\x89PNG"));
    }
};

QTEST_MAIN(MapWindowTest)
#include "MapWindowTest.moc"
