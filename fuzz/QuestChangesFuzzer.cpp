// SPDX-License-Identifier: GPL-3.0-or-later
// Steps on one quest as the window makes them, through the undo history and with the tree's model
// listening: add, delete, change, replace, undo and redo, with the current node moving between
// them. After every step the label table, the marks and the label references must be what a plain
// reading of the quest gives, and every undo and redo must bring back the bytes and the current
// node of the state it returns to.
#include "files/ProjectFile.h"
#include "files/QuestError.h"
#include "model/Quest.h"
#include "script/CodeLine.h"
#include "script/LabelReferences.h"
#include "ui/CodePage.h"
#include "ui/mainwindow/QuestHistory.h"
#include "ui/tree/QuestTreeModel.h"

#include <QAbstractItemModelTester>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace talewright;

// The reading of a player, against the one before it: a command after "&" trimmed before it is
// recognised, the extra commands of a button read, and the later of two locations that players
// cannot tell apart marked.
constexpr bool kReadAsPlayer = TALEWRIGHT_FUZZ_READ_AS_PLAYER != 0;

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

// A few hundred steps and nodes find what thousands would, at a fraction of the time per input.
constexpr std::size_t kMostSteps = 256;
constexpr std::size_t kMostLoadedNodes = 64;

// Bytes 1 to 8 in a text stand for the pieces of code a quest is made of, so that a one-byte change
// of the input makes or breaks a reference; every other byte is itself.
constexpr std::string_view kTokens[] = {"", "goto ", "proc ", "btn ", " & ", "@@", "|", "if a then ", " else "};

class StepReader {
public:
    StepReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return at_ >= size_; }

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    // Up to the next line feed, which a quest's text never holds.
    std::string Text()
    {
        std::string text;
        while (at_ < size_ && data_[at_] != '\n') {
            const std::uint8_t c = data_[at_++];
            if (c > 0 && c < std::size(kTokens))
                text += kTokens[c];
            else
                text += static_cast<char>(c);
        }
        ++at_;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// ---- The plain reading: what a player makes of the quest, written out the long way. ----

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> CutAt(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    for (std::size_t found = text.find(separator); found != std::string_view::npos; found = text.find(separator)) {
        pieces.push_back(text.substr(0, found));
        text.remove_prefix(found + separator.size());
    }
    pieces.push_back(text);
    return pieces;
}

// Players compare labels trimmed and in lower case; the code page's letters are lowered as Unicode
// lowers them, which no table of ours takes part in.
QString Key(std::string_view label)
{
    return FromQuestText(TrimBlanks(label)).toLower();
}

bool IsWord(std::string_view word, std::string_view lowerKeyword)
{
    if (word.size() != lowerKeyword.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != lowerKeyword[i])
            return false;
    }
    return true;
}

// The label one command leads to: goto, proc or btn, in any case of its letters, then a space.
std::optional<std::string> TargetOf(std::string_view command)
{
    std::string_view word;
    std::string_view rest;
    if (kReadAsPlayer) {
        command = TrimBlanks(command);
        const std::size_t space = command.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        word = command.substr(0, space);
        rest = command.substr(space + 1);
    } else {
        // Untrimmed: the first word is what stands before the first space, less its blanks.
        const std::size_t space = command.find(' ');
        word = TrimBlanks(command.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : command.substr(space + 1);
    }
    if (IsWord(word, "goto") || IsWord(word, "proc"))
        return std::string(rest);
    if (IsWord(word, "btn"))
        return std::string(rest.substr(0, rest.find(',')));
    return std::nullopt;
}

std::vector<std::string> TargetsOf(const Node& node)
{
    std::vector<std::string> targets;
    const auto read = [&targets](std::string_view command) {
        if (std::optional<std::string> target = TargetOf(command))
            targets.push_back(std::move(*target));
    };
    const std::vector<std::string_view> fields = CutAt(node.Data(), "|");
    if (node.Level() != 0) {
        targets.push_back(node.Text());
        if (kReadAsPlayer && fields.size() > 2)
            for (const std::string_view command : CutAt(fields[2], "&"))
                read(command);
        return targets;
    }
    for (const std::string_view line : CutAt(fields[0], "@@")) {
        const TParsedLine parsed = ParseLine(line);
        for (const std::string& command : parsed.Main)
            read(command);
        for (const std::string& command : parsed.Alternative)
            read(command);
    }
    return targets;
}

// The quest as a player reads it: the keys of the locations in order, and how many have each.
class PlainReading {
public:
    explicit PlainReading(const Quest& quest)
    {
        for (std::size_t row = 0; row < quest.TopLevelCount(); ++row)
            keys_.push_back(Key(quest.TopLevel(row)->Text()));
    }

    std::size_t Count(std::string_view target) const
    {
        const QString key = Key(target);
        return static_cast<std::size_t>(std::count(keys_.begin(), keys_.end(), key));
    }

    // Whether a location above this one has a label players cannot tell from its own.
    bool Unreachable(std::size_t row) const
    {
        return std::find(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(row), keys_[row]) !=
               keys_.begin() + static_cast<std::ptrdiff_t>(row);
    }

    // Each target that leads nowhere once, as it is written less its blanks, in the order they come.
    std::vector<std::string> Missing(const Node& node) const
    {
        std::vector<std::string> missing;
        for (const std::string& target : TargetsOf(node)) {
            std::string shown(TrimBlanks(target));
            if (Count(target) == 0 && std::find(missing.begin(), missing.end(), shown) == missing.end())
                missing.push_back(std::move(shown));
        }
        return missing;
    }

private:
    std::vector<QString> keys_;
};

QString ExpectedDescription(const PlainReading& reading, const Node& node)
{
    QStringList reasons;
    for (const std::string& target : reading.Missing(node))
        reasons << QStringLiteral("Нет локации с меткой \"") + FromQuestText(target) + QStringLiteral("\"");
    return reasons.join(QStringLiteral("; "));
}

// Targets near a label that a table keyed wrongly would answer wrongly: its case turned, blanks
// around it, a byte more or less.
void AddProbes(std::vector<std::string>& probes, std::string_view label)
{
    probes.emplace_back(label);
    const QString shown = FromQuestText(label);
    for (const QString& turned : {shown.toUpper(), shown.toLower()})
        if (std::optional<std::string> bytes = ToQuestText(turned))
            probes.push_back(std::move(*bytes));
    probes.push_back(" \t" + std::string(label) + "\r ");
    probes.push_back(std::string(label) + "x");
    if (!label.empty())
        probes.emplace_back(label.substr(0, label.size() - 1));
}

// ---- The checks after every step. ----

void CheckStructure(const Quest& quest, const QuestTreeModel& model)
{
    Require(model.rowCount() == static_cast<int>(quest.TopLevelCount()), "the model has a row per location");
    Require(model.hasChildren() == (quest.TopLevelCount() > 0),
            "the root has children exactly when there are locations");
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        const Node* location = quest.TopLevel(row);
        const QModelIndex index = model.index(static_cast<int>(row), 0);
        Require(QuestTreeModel::NodeOf(index) == location && !model.parent(index).isValid(),
                "a location's row is the location, under the root");
        Require(model.hasChildren(index) == (location->ChildCount() > 0),
                "a location has children exactly when it has buttons");
        Require(model.rowCount(index) == static_cast<int>(location->ChildCount()), "a row per button");
        for (std::size_t child = 0; child < location->ChildCount(); ++child) {
            const QModelIndex button = model.index(static_cast<int>(child), 0, index);
            Require(QuestTreeModel::NodeOf(button) == location->Child(child) && model.parent(button) == index,
                    "a button's row is the button, under its location");
        }
    }
}

void CheckLabelsAndMarks(const Quest& quest, const QuestTreeModel& model)
{
    const PlainReading reading(quest);
    std::vector<std::string> probes = {"", " "};
    quest.ForEach([&](const Node& node) {
        if (node.Level() == 0)
            AddProbes(probes, node.Text());
        for (const std::string& target : TargetsOf(node))
            AddProbes(probes, target);
    });
    for (const std::string& probe : probes)
        Require(model.LabelExists(probe) == (reading.Count(probe) > 0),
                "the label table answers a target as a count over the locations does");

    quest.ForEach([&](const Node& node) {
        const std::vector<std::string> missing = reading.Missing(node);
        const bool marked = !missing.empty() || (kReadAsPlayer && node.Level() == 0 && reading.Unreachable(node.Row()));
        const QModelIndex index = model.IndexOf(&node);
        Require(model.HasBrokenTarget(&node) == marked, "a node is marked exactly when the plain reading marks it");
        Require(model.data(index, QuestTreeModel::BrokenTargetRole).toBool() == marked, "a row's mark is the node's");
        Require(model.BrokenTargets(&node) == missing, "the missing targets are those the plain reading misses");
        Require(model.data(index, Qt::AccessibleDescriptionRole).toString() == ExpectedDescription(reading, node),
                "a row's description names each missing target");
    });
}

// What ForEachLabelReference gives for each location is what the plain reading finds in its code.
void CheckReferences(const Quest& quest)
{
    quest.ForEach([&](const Node& node) {
        if (node.Level() != 0)
            return;
        std::vector<std::string> given;
        ForEachLabelReference(node.Data(),
                              [&given](std::string_view target) { given.emplace_back(TrimBlanks(target)); });
        std::vector<std::string> read;
        for (const std::string& target : TargetsOf(node))
            read.emplace_back(TrimBlanks(target));
        Require(given == read, "a location's references are the goto, proc and btn of its code lines, in order");
    });
}

// ---- The history, as a list of the states each step went from and to. ----

struct State {
    std::string bytes;
    std::optional<std::size_t> current;
    bool operator==(const State&) const = default;
};

State Capture(const Quest& quest)
{
    State state{ProjectText(quest), std::nullopt};
    if (quest.CurrentNode() != nullptr)
        state.current = quest.PositionOf(quest.CurrentNode());
    return state;
}

// What a row shows of a node's mark.
struct Shown {
    const Node* node;
    bool marked;
    QString description;
};

struct RecordedStep {
    State before;
    State after;
    bool replaces = false;
};

class Session {
public:
    Session() : model_(quest_, nullptr), history_(quest_, nullptr)
    {
        QObject::connect(&history_, &QuestHistory::StepRecorded, [this] { recorded_ = true; });
        const auto relaidOut = [this] { relaidOut_ = true; };
        QObject::connect(&model_, &QAbstractItemModel::rowsInserted, relaidOut);
        QObject::connect(&model_, &QAbstractItemModel::rowsRemoved, relaidOut);
        QObject::connect(&model_, &QAbstractItemModel::modelReset, relaidOut);
        QObject::connect(&model_, &QAbstractItemModel::layoutChanged, relaidOut);
        QObject::connect(&model_, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             for (int row = first.row(); row <= last.row(); ++row)
                                 repainted_.push_back(QuestTreeModel::NodeOf(first.siblingAtRow(row)));
                         });
        QObject::connect(&model_, &QuestTreeModel::LabelsCameOrWent, [this](const std::vector<std::string>& labels) {
            announced_.insert(announced_.end(), labels.begin(), labels.end());
        });
        start_ = Capture(quest_);
    }

    void Run(StepReader& input)
    {
        for (std::size_t step = 0; step < kMostSteps && !input.AtEnd(); ++step) {
            Step(input);
            Check();
        }
        UndoAll();
        Check();
    }

private:
    Node* NodeFrom(std::uint8_t byte) const { return quest_.NodeAt(byte % (quest_.Count() + 1)); }

    void Step(StepReader& input)
    {
        switch (input.Byte() % 10) {
        case 0:
            quest_.SetCurrent(NodeFrom(input.Byte()));
            break;
        case 1: {
            std::string label = input.Text();
            std::string code = input.Text();
            Change(
                input, [&] { history_.AddLocation(std::move(label), std::move(code)); }, false);
            break;
        }
        case 2: {
            std::string target = input.Text();
            std::string data = input.Text();
            Change(
                input, [&] { history_.AddButton(std::move(target), std::move(data)); }, false);
            break;
        }
        case 3:
            Change(
                input, [&] { history_.DeleteCurrent(); }, false);
            break;
        case 4: {
            Node* node = NodeFrom(input.Byte());
            std::string text = input.Text();
            std::string data = input.Text();
            Change(
                input, [&] { history_.SetNode(node, std::move(text), std::move(data)); }, false);
            break;
        }
        case 5: {
            Node* node = NodeFrom(input.Byte());
            std::string text = input.Text();
            Change(
                input, [&] { history_.SetText(node, std::move(text)); }, false);
            break;
        }
        case 6: {
            std::unique_ptr<Quest> other = ReadQuest(input);
            Change(
                input, [&] { history_.Replace(std::move(other)); }, true);
            break;
        }
        case 7:
            Undo();
            break;
        case 8:
            Redo();
            break;
        default:
            UndoAll();
            Check();
            while (done_ < steps_.size())
                Redo();
            break;
        }
    }

    // New, or a Load of the nodes that follow: a level (as written, or taken from the input), a
    // text and data each.
    static std::unique_ptr<Quest> ReadQuest(StepReader& input)
    {
        auto quest = std::make_unique<Quest>();
        const std::size_t nodes = input.Byte() % kMostLoadedNodes;
        if (nodes == 0)
            return quest;
        std::string file;
        for (std::size_t i = 0; i < nodes; ++i) {
            const std::uint8_t level = input.Byte();
            file += level % 3 == 2 ? input.Text() : std::to_string(level % 3);
            file += "|" + input.Text() + "|" + input.Text() + "\r\n";
        }
        try {
            LoadProjectText(*quest, file);
        } catch (const QuestError&) {
            // A Load that stops at a bad level still replaces the quest with the nodes before it.
        }
        return quest;
    }

    // A command of the window: the change, the node clicked while its dialog closed (maybe), and
    // the end of the step.
    template <typename Make> void Change(StepReader& input, Make make, bool replaces)
    {
        const State before = Capture(quest_);
        recorded_ = false;
        make();
        const std::uint8_t click = input.Byte();
        if (click % 2 != 0)
            quest_.SetCurrent(NodeFrom(static_cast<std::uint8_t>(click / 2)));
        history_.CloseStep();
        if (!recorded_) {
            Require(!replaces && ProjectText(quest_) == before.bytes, "a command that records no step changes nothing");
            return;
        }
        steps_.resize(done_);
        steps_.push_back({before, Capture(quest_), replaces});
        if (replaces)
            ForgetOldReplacedQuests();
        done_ = steps_.size();
    }

    void ForgetOldReplacedQuests()
    {
        const auto replacing =
            std::count_if(steps_.begin(), steps_.end(), [](const RecordedStep& s) { return s.replaces; });
        if (replacing <= QuestHistory::kReplacedQuestsKept)
            return;
        const auto first = std::find_if(steps_.begin(), steps_.end(), [](const RecordedStep& s) { return s.replaces; });
        steps_.erase(steps_.begin(), first + 1);
        start_ = steps_.front().before;
    }

    void Undo()
    {
        const State was = Capture(quest_);
        history_.Undo();
        if (done_ == 0) {
            Require(Capture(quest_) == was, "an undo with nothing to undo changes nothing");
            return;
        }
        --done_;
        Require(Capture(quest_) == steps_[done_].before,
                "an undo brings back the bytes and the current node before the step");
    }

    void Redo()
    {
        const State was = Capture(quest_);
        history_.Redo();
        if (done_ == steps_.size()) {
            Require(Capture(quest_) == was, "a redo with nothing to redo changes nothing");
            return;
        }
        Require(Capture(quest_) == steps_[done_].after,
                "a redo brings back the bytes and the current node after the step");
        ++done_;
    }

    void UndoAll()
    {
        while (done_ > 0)
            Undo();
        Require(!history_.CanUndo(), "nothing is left to undo");
        Require(Capture(quest_).bytes == start_.bytes, "undoing everything gives the starting bytes");
    }

    void Check()
    {
        Require(history_.CanUndo() == (done_ > 0) && history_.CanRedo() == (done_ < steps_.size()) &&
                    history_.StepCount() == static_cast<int>(steps_.size()),
                "the history holds the steps made, and knows which are undone");
        CheckStructure(quest_, model_);
        CheckLabelsAndMarks(quest_, model_);
        CheckReferences(quest_);
        CheckRepaints();
    }

    // The window repaints, of the rows that stay, those whose data changed and those that lead to a
    // label that came or went: every row whose mark or description changed must be among them.
    void CheckRepaints()
    {
        std::vector<Shown> shown;
        quest_.ForEach([&](const Node& node) {
            const QModelIndex index = model_.IndexOf(&node);
            shown.push_back({&node, model_.data(index, QuestTreeModel::BrokenTargetRole).toBool(),
                             model_.data(index, Qt::AccessibleDescriptionRole).toString()});
        });
        if (!relaidOut_) {
            Require(shown.size() == shown_.size(), "no row comes or goes without the model saying so");
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const Node* node = shown[i].node;
                Require(node == shown_[i].node, "no row moves without the model saying so");
                if (shown[i].marked == shown_[i].marked && shown[i].description == shown_[i].description)
                    continue;
                Require(std::find(repainted_.begin(), repainted_.end(), node) != repainted_.end() ||
                            QuestTreeModel::LeadsToAny(node, announced_),
                        "a row whose mark changed is repainted");
            }
        }
        shown_ = std::move(shown);
        relaidOut_ = false;
        repainted_.clear();
        announced_.clear();
    }

    Quest quest_;
    QuestTreeModel model_;
    // Fatal on any break of the item model's rules, such as a row that comes without its signals.
    QAbstractItemModelTester tester_{&model_, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QuestHistory history_;
    std::vector<RecordedStep> steps_;
    std::size_t done_ = 0;
    State start_;
    bool recorded_ = false;
    // What the rows showed after the last check, and what the model said since.
    std::vector<Shown> shown_;
    bool relaidOut_ = false;
    std::vector<const Node*> repainted_;
    std::vector<std::string> announced_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StepReader input(data, size);
    Session session;
    session.Run(input);
    return 0;
}
