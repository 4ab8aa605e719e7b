// SPDX-License-Identifier: GPL-3.0-or-later
// The node the commands act on is shown in the tree at all times, whichever command made it current,
// and a screen reader hears which it is.
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "WindowInput.h"
#include "model/Quest.h"
#include "ui/dialogs/Unit3.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace talewright;

class CurrentNodeTest : public test::MainWindowFixture {
    Q_OBJECT

public:
    CurrentNodeTest() : MainWindowFixture(Folder::MadeCurrentByPrepare) {}

private:
    void prepare() override
    {
        QVERIFY(QDir::setCurrent(folder().path()));
        form()->BitBtn6->click();
        form()->TV->clearSelection();
        form()->RE->clear();
    }
    // The rows a screen reader hears as current, by their names.
    QStringList heardAsCurrent() const
    {
        QStringList names;
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(form()->TV);
        QAccessibleTableInterface* table = tree != nullptr ? tree->tableInterface() : nullptr;
        if (table == nullptr)
            return {QStringLiteral("no table")};
        for (int row = 0; row < table->rowCount(); ++row) {
            QAccessibleInterface* cell = table->cellAt(row, 0);
            if (cell->text(QAccessible::Description).contains(QStringLiteral("текущий")))
                names << cell->text(QAccessible::Name);
        }
        return names;
    }
    // The rows drawn as current.
    QStringList drawnAsCurrent() const
    {
        QStringList names;
        for (QModelIndex row = form()->TV->model()->index(0, 0); row.isValid(); row = form()->TV->indexBelow(row))
            if (row.data(QuestTreeModel::CurrentRole).toBool())
                names << row.data().toString();
        return names;
    }
    // A desktop gives the main window back its keys when a dialog closes.
    void undo()
    {
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        test::WindowKey(form(), Qt::Key_Z, Qt::ControlModifier);
    }
    void newLocation(const QString& label)
    {
        test::WhenModal(
            [label](QWidget* top) {
                auto* dialog = qobject_cast<TForm3*>(top);
                QVERIFY(dialog != nullptr);
                dialog->Edit1->setText(label);
                dialog->cmdOK->click();
            },
            form());
        test::WindowMouse::Click(form()->BitBtn1, form()->BitBtn1->rect().center());
    }

private slots:
    // NewLoc without a click makes each new location current: the tree says so at once.
    void newLocationsAreSeenAsCurrent()
    {
        for (const QString& label : {QStringLiteral("start"), QStringLiteral("second"), QStringLiteral("third")}) {
            newLocation(label);
            QTRY_COMPARE(heardAsCurrent(), QStringList{label});
            QCOMPARE(drawnAsCurrent(), QStringList{label});
        }
        // What the commands do stays: each new location went before the one current then.
        QCOMPARE(shownTree(), (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("start")}));
    }

    // Load makes the file's last location current; a click, another; undo brings the one before back.
    void loadClickAndUndoAreSeen()
    {
        newLocation(QStringLiteral("mine"));
        load("0|Start|goto End\r\n0|Middle|\r\n0|End|\r\n");
        QTRY_COMPARE(heardAsCurrent(), QStringList{QStringLiteral("End")});
        windowClick(indexAt(0));
        QTRY_COMPARE(heardAsCurrent(), QStringList{QStringLiteral("Start")});
        QCOMPARE(drawnAsCurrent(), QStringList{QStringLiteral("Start")});
        undo();
        QCOMPARE(shownTree(), QStringList{QStringLiteral("mine")});
        QTRY_COMPARE(heardAsCurrent(), QStringList{QStringLiteral("mine")});
        undo();
        QTRY_COMPARE(heardAsCurrent(), QStringList());
        QCOMPARE(drawnAsCurrent(), QStringList());
    }
};

QTEST_MAIN(CurrentNodeTest)
#include "CurrentNodeTest.moc"
