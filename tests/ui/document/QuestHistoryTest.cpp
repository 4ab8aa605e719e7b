// SPDX-License-Identifier: GPL-3.0-or-later
// The history against random sequences of every kind of change: undoing all of them gives back the
// first quest byte for byte with its current node, redoing all of them the last, and at every point
// the tree model shows exactly the quest.
#include "ui/document/QuestHistory.h"
#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/document/QuestDocument.h"
#include "ui/tree/QuestTreeModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <random>
#include <string>

using namespace talewright;

namespace {

// What Save writes, and which node is current (its position; -1 for none).
struct QuestState {
    std::string bytes;
    long long current = -1;
    bool operator==(const QuestState&) const = default;
};

QuestState StateOf(const Quest& quest)
{
    const Node* current = quest.CurrentNode();
    return {ProjectText(quest), current != nullptr ? static_cast<long long>(quest.PositionOf(current)) : -1};
}

// The tree as the model shows it, in the project file's form, so it compares with the quest's bytes.
std::string ShownAsProject(const QuestTreeModel& model)
{
    std::string shown;
    const auto add = [&](const QModelIndex& index, const char* level) {
        const Node* node = QuestTreeModel::NodeOf(index);
        shown += level + ToQuestText(index.data().toString()).value() + "|" + node->Data() + "\r\n";
    };
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex location = model.index(row, 0);
        add(location, "0|");
        for (int child = 0; child < model.rowCount(location); ++child)
            add(model.index(child, 0, location), "1|");
    }
    return shown;
}

class RandomEditor {
public:
    RandomEditor(Quest& quest, QuestHistory& history, unsigned seed) : quest_(quest), history_(history), random_(seed)
    {
    }

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

    std::string Text()
    {
        static const char* const pieces[] = {"a", "B", "\xE0\xE1", " ", "|", "@@", "&", "goto x", ""};
        std::string text;
        for (int i = Below(4); i > 0; --i)
            text += pieces[Below(static_cast<int>(std::size(pieces)))];
        return text;
    }

    // A node of the quest, or none.
    Node* AnyNode()
    {
        const int count = static_cast<int>(quest_.Count());
        const int pick = Below(count + 1);
        return pick == count ? nullptr : quest_.NodeAt(static_cast<std::size_t>(pick));
    }

    std::string ProjectText()
    {
        std::string text;
        for (int line = Below(6); line > 0; --line) {
            static const char* const levels[] = {"0", "1", "1", "0", "2", "x"};
            text += levels[Below(static_cast<int>(std::size(levels)))];
            text += "|" + Text() + "|" + Text() + "\r\n";
        }
        return text;
    }

    // One change through the history, as the window's commands make them; returns whether it
    // replaced the quest. A change that changes nothing records no step.
    bool Change()
    {
        switch (Below(8)) {
        case 0:
            history_.AddLocation(Text(), Text());
            break;
        case 1:
            history_.AddButton(Text(), Text() + "|" + Text() + "|" + Text());
            break;
        case 2:
            history_.DeleteCurrent();
            break;
        case 3: {
            Node* node = AnyNode();
            history_.SetNode(node, node != nullptr && Below(4) == 0 ? node->Text() : Text(), Text());
            break;
        }
        case 4:
            history_.SetText(AnyNode(), Text());
            break;
        case 5:
            if (quest_.Empty())
                return false;
            history_.Replace(std::make_unique<Quest>());
            return true;
        default: {
            auto loaded = std::make_unique<Quest>();
            try {
                LoadProjectText(*loaded, ProjectText());
            } catch (const std::exception&) {
                // A Load that stopped at a bad level keeps what it read.
            }
            history_.Replace(std::move(loaded));
            return true;
        }
        }
        // The preview's click on the selected node may change the current node before the step ends.
        if (Below(4) == 0)
            quest_.SetCurrent(AnyNode());
        return false;
    }

private:
    Quest& quest_;
    QuestHistory& history_;
    std::mt19937 random_;
};

} // namespace

class QuestHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void randomSequencesUndoAndRedoExactly()
    {
        for (unsigned seed = 1; seed <= 300; ++seed) {
            QuestDocument document;
            Quest& quest = document.Quest();
            LoadProjectText(quest, "0|L1|C1@@C2\r\n1|L2|T1||\r\n1|L3|T2|K|M\r\n0|L2|\r\n");
            QuestTreeModel model(document, nullptr);
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QuestHistory& history = document.History();
            RandomEditor editor(quest, history, seed);
            const std::string startBytes = ProjectText(quest);
            // The quest before and after each step the history keeps; done of them are done.
            struct Step {
                QuestState before;
                QuestState after;
                bool replaces = false;
            };
            std::deque<Step> steps;
            std::size_t done = 0;
            bool dropped = false;
            int recorded = 0;
            connect(&history, &QuestHistory::StepRecorded, this, [&recorded] { ++recorded; });
            const auto expect = [&](const QuestState& expected, const char* when) {
                QVERIFY2(StateOf(quest) == expected,
                         qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(QLatin1String(when))));
                QCOMPARE(ShownAsProject(model), expected.bytes);
            };
            for (int operation = 0; operation < 30 && !QTest::currentTestFailed(); ++operation) {
                // A click now and then, which changes the current node but is no step.
                if (editor.Below(3) == 0)
                    quest.SetCurrent(editor.AnyNode());
                const QuestState before = StateOf(quest);
                const int kind = editor.Below(10);
                if (kind == 0 || kind == 1) {
                    const bool possible = kind == 0 ? done > 0 : done < steps.size();
                    kind == 0 ? history.Undo() : history.Redo();
                    if (!possible)
                        expect(before, "with nothing to undo or redo");
                    else if (kind == 0)
                        expect(steps[--done].before, "after an undo");
                    else
                        expect(steps[done++].after, "after a redo");
                    continue;
                }
                const int recordedBefore = recorded;
                const bool replaces = editor.Change();
                history.CloseStep();
                if (recorded == recordedBefore) {
                    // A change that changes nothing is no step.
                    QCOMPARE(ProjectText(quest), before.bytes);
                    continue;
                }
                QVERIFY(!history.CanRedo());
                steps.resize(done);
                steps.push_back({before, StateOf(quest), replaces});
                done = steps.size();
                // A third replaced quest drops the oldest steps up to the first replaced one.
                const auto replaced =
                    std::count_if(steps.begin(), steps.end(), [](const Step& step) { return step.replaces; });
                if (replaced > QuestHistory::kReplacedQuestsKept) {
                    const auto first =
                        std::find_if(steps.begin(), steps.end(), [](const Step& step) { return step.replaces; });
                    done -= static_cast<std::size_t>(first - steps.begin()) + 1;
                    steps.erase(steps.begin(), first + 1);
                    dropped = true;
                }
                QCOMPARE(history.StepCount(), static_cast<int>(steps.size()));
                QCOMPARE(ShownAsProject(model), ProjectText(quest));
            }
            while (history.CanUndo() && !QTest::currentTestFailed()) {
                history.Undo();
                expect(steps[--done].before, "undoing to the start");
            }
            QCOMPARE(done, std::size_t{0});
            if (!dropped && !steps.empty())
                QCOMPARE(ProjectText(quest), startBytes);
            while (history.CanRedo() && !QTest::currentTestFailed()) {
                history.Redo();
                expect(steps[done++].after, "redoing to the end");
            }
            QCOMPARE(done, steps.size());
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_GUILESS_MAIN(QuestHistoryTest)
#include "QuestHistoryTest.moc"
