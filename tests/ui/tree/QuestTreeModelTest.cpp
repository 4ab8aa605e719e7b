// SPDX-License-Identifier: GPL-3.0-or-later
// The tree model answers "has buttons" for top-level rows from a list of its own; that list must
// follow every change of the quest.
#include "ui/document/QuestDocument.h"
#include "ui/tree/QuestTreeModel.h"
#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "model/References.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace talewright;

namespace {

// Every row's answer, as "0", "1" per top-level row and "b" per button with children.
QString Answers(const QuestTreeModel& model, const Quest& quest)
{
    QString answers;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex location = model.index(row, 0);
        answers += model.hasChildren(location) ? QLatin1Char('1') : QLatin1Char('0');
        if (model.hasChildren(location) != (quest.TopLevel(static_cast<std::size_t>(row))->ChildCount() > 0))
            answers += QLatin1Char('!');
        for (int child = 0; child < model.rowCount(location); ++child)
            if (model.hasChildren(model.index(child, 0, location)))
                answers += QLatin1Char('b');
    }
    return answers;
}

// Whether one of the dataChanged signals spied covers index.
bool Told(const QSignalSpy& spy, const QModelIndex& index)
{
    for (const QList<QVariant>& signal : spy) {
        const QModelIndex first = signal.at(0).value<QModelIndex>();
        const QModelIndex last = signal.at(1).value<QModelIndex>();
        if (first.parent() == index.parent() && first.row() <= index.row() && index.row() <= last.row())
            return true;
    }
    return false;
}

} // namespace

class QuestTreeModelTest : public QObject {
    Q_OBJECT

private slots:
    void hasChildrenFollowsEveryChange()
    {
        QuestDocument document;
        Quest& quest = document.Quest();
        quest.AppendLocation("L1", "");
        quest.AppendButton("L2", "t||");
        quest.AppendLocation("L2", "");
        QuestTreeModel model(document, nullptr);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(Answers(model, quest), QStringLiteral("10"));
        QVERIFY(model.hasChildren());

        quest.SetCurrent(quest.TopLevel(1));
        Node* added = quest.AddLocation("N", "");
        QCOMPARE(Answers(model, quest), QStringLiteral("100"));

        Node* button = quest.AddButton("L1", "go||");
        QCOMPARE(Answers(model, quest), QStringLiteral("110"));

        quest.SetCurrent(button);
        quest.DeleteCurrent();
        QCOMPARE(Answers(model, quest), QStringLiteral("100"));

        quest.SetCurrent(quest.TopLevel(0));
        quest.DeleteCurrent();
        QCOMPARE(Answers(model, quest), QStringLiteral("00"));
        QCOMPARE(quest.TopLevel(0), added);

        quest.SetCurrent(added);
        quest.AddButton("L2", "back||");
        quest.AddButton("L2", "again||");
        quest.SetCurrent(added->Child(0));
        quest.DeleteCurrent();
        QCOMPARE(Answers(model, quest), QStringLiteral("10"));

        LoadProjectText(quest, "1|T|t||\r\n0|A|\r\n0|B|\r\n1|C|c||\r\n");
        QCOMPARE(Answers(model, quest), QStringLiteral("001"));

        quest.Clear();
        QCOMPARE(Answers(model, quest), QString());
        QVERIFY(!model.hasChildren());
    }

    // A location counts its buttons that lead nowhere and shows it in its colour and description.
    void aChangedButtonTellsItsLocation()
    {
        QuestDocument document;
        Quest& quest = document.Quest();
        quest.AppendLocation("Hall", "");
        Node* button = quest.AppendButton("Nowhere", "Go||");
        quest.AppendLocation("Cave", "");
        QuestTreeModel model(document, nullptr);
        const QModelIndex hall = model.index(0, 0);
        QCOMPARE(hall.data(QuestTreeModel::BrokenButtonsRole).toInt(), 1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        quest.SetText(button, "Cave");

        QCOMPARE(hall.data(QuestTreeModel::BrokenButtonsRole).toInt(), 0);
        QVERIFY(Told(changed, model.index(0, 0, hall)));
        QVERIFY(Told(changed, hall));
    }

    // A view redraws the rows a change covers and no others; a range of one top-level row leaves
    // its buttons as they were drawn.
    void manyChangesTellOfTheButtonsOfASingleLocation()
    {
        QuestDocument document;
        Quest& quest = document.Quest();
        Node* hall = quest.AppendLocation("Hall", "goto Hall");
        quest.AppendButton("Hall", "Stay||");
        QuestTreeModel model(document, nullptr);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *hall, "Tower");
        quest.ExchangeNodes(changes);

        const QModelIndex location = model.index(0, 0);
        QCOMPARE(model.index(0, 0, location).data().toString(), QStringLiteral("Tower"));
        QVERIFY(Told(changed, location));
        QVERIFY(Told(changed, model.index(0, 0, location)));
    }

    // A view searches all its rows for a row it does not show: a change told for the buttons of each
    // collapsed location made a rename in a huge quest take minutes.
    void manyChangesOverManyLocationsAreToldAsOne()
    {
        QuestDocument document;
        Quest& quest = document.Quest();
        Node* hall = quest.AppendLocation("Hall", "");
        for (int i = 0; i < 50; ++i) {
            quest.AppendLocation("Room" + std::to_string(i), "goto Hall");
            quest.AppendButton("Hall", "Back||");
        }
        QuestTreeModel model(document, nullptr);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        std::vector<Quest::TNodeChange> changes = RenameEverywhere(quest, *hall, "Tower");
        quest.ExchangeNodes(changes);

        QCOMPARE(changed.size(), 1);
        const auto first = changed.at(0).at(0).value<QModelIndex>();
        const auto last = changed.at(0).at(1).value<QModelIndex>();
        QCOMPARE(first, model.index(0, 0));
        QCOMPARE(last, model.index(50, 0));
    }
};

QTEST_GUILESS_MAIN(QuestTreeModelTest)
#include "QuestTreeModelTest.moc"
