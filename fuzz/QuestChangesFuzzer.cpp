// SPDX-License-Identifier: GPL-3.0-or-later
// Steps on one quest as the window makes them, through the undo history and with the tree's model
// listening: add, delete, change, replace, undo and redo, with the current node moving between
// them. After every step the label table, the marks and the label references must be what a plain
// reading of the quest gives (the label lines in code counted as labels), and every undo and redo must
// bring back the bytes and the current node of the state it returns to.
#include "files/ProjectFile.h"
#include "files/QuestError.h"
#include "model/Quest.h"
#include "model/References.h"
#include "script/CodeLine.h"
#include "urq/LabelReferences.h"
#include "ui/CodePage.h"
#include "ui/document/QuestDocument.h"
#include "ui/document/QuestHistory.h"
#include "ui/tree/QuestTreeModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace talewright;

// The reading of a player, against the one before it (TALEWRIGHT_FUZZ_READ_AS_PLAYER=OFF): a command
// after "&" trimmed before it is recognised, a button's target up to its first "," and the commands of
// its title and extra commands read, the later of two locations that players cannot tell apart
// marked, and a collapsed location counting its buttons that lead nowhere.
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

// The label one command leads to: goto, proc or btn, in any case of its letters, then a space or
// the end of the command, whose rest is the target (btn's up to the first ",").
std::optional<std::string> TargetOf(std::string_view command)
{
    // A player takes the blanks off the front of a command and keeps those at its end, so "goto<tab>"
    // before an "&" is no goto.
    if (kReadAsPlayer)
        while (!command.empty() && IsBlank(command.front()))
            command.remove_prefix(1);
    // Before the player's reading, a command was not trimmed first.
    const std::size_t space = command.find(' ');
    std::string_view word = command.substr(0, space);
    if (!kReadAsPlayer)
        word = TrimBlanks(word);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : command.substr(space + 1);
    if (IsWord(word, "goto") || IsWord(word, "proc"))
        return std::string(rest);
    if (IsWord(word, "btn"))
        return std::string(rest.substr(0, rest.find(',')));
    return std::nullopt;
}

// In order: a location's, those of the commands of its code lines; a button's, its target and those of
// the commands it runs when its location is shown. Its exported statement is
// "btn target,title&commands", so the target ends at the first "," and what follows an "&" in the
// title runs too.
std::vector<std::string> ReadTargets(const Node& node)
{
    std::vector<std::string> targets;
    const auto read = [&targets](std::string_view commands) {
        for (const std::string_view command : CutAt(commands, "&"))
            if (std::optional<std::string> target = TargetOf(command))
                targets.push_back(std::move(*target));
    };
    const std::vector<std::string_view> fields = CutAt(node.Data(), "|");
    if (node.Level() != 0) {
        if (!kReadAsPlayer) {
            targets.push_back(node.Text());
            return targets;
        }
        const std::string_view text = node.Text();
        targets.emplace_back(text.substr(0, text.find(',')));
        if (const std::size_t amp = fields[0].find('&'); amp != std::string_view::npos)
            read(fields[0].substr(amp + 1));
        if (fields.size() > 2)
            read(fields[2]);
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

bool IsPlayersBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\xA0';
}

// The labels of the label lines in a location's code, as written after ":": the code lines Export writes
// (those not all blanks) on lines of their own, block comments ("/*", a byte or more, the nearest "*/")
// cut out, then the lines cut at every line break, each without the blanks a player strips in front, the
// empty ones gone and a "_" line (not "__") glued onto the one before.
std::vector<std::string> CodeLabels(const Node& location)
{
    std::string text;
    for (const std::string_view line : CutAt(CutAt(location.Data(), "|")[0], "@@"))
        if (!TrimBlanks(line).empty())
            text += std::string(line) + "\r\n";
    for (std::size_t open = text.find("/*"); open != std::string::npos; open = text.find("/*", open)) {
        const std::size_t close = text.find("*/", open + 3);
        if (close == std::string::npos)
            break;
        text.erase(open, close + 2 - open);
    }
    std::vector<std::string> statements;
    std::string line;
    const auto take = [&] {
        std::size_t blanks = 0;
        while (blanks < line.size() && IsPlayersBlank(line[blanks]))
            ++blanks;
        line.erase(0, blanks);
        if (line.empty())
            return;
        if (line[0] == '_' && (line.size() == 1 || line[1] != '_')) {
            if (!statements.empty())
                statements.back() += line.substr(1);
        } else {
            statements.push_back(line);
        }
        line.clear();
    };
    for (const char c : text) {
        if (c == '\r' || c == '\n')
            take();
        else
            line += c;
    }
    take();
    std::vector<std::string> labels;
    for (const std::string& statement : statements)
        if (statement[0] == ':')
            labels.push_back(statement.substr(1));
    return labels;
}

// The quest as a player reads it: the keys of the labels in the order of the script, each location's label
// then those of its code, with the row of the location that holds each.
class PlainReading {
public:
    explicit PlainReading(const Quest& quest)
    {
        for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
            const Node& location = *quest.TopLevel(row);
            keys_.push_back(Key(location.Text()));
            rows_.push_back(row);
            for (const std::string& label : CodeLabels(location)) {
                keys_.push_back(Key(label));
                rows_.push_back(row);
                codeLabels_.push_back(label);
            }
        }
    }

    std::size_t Count(std::string_view target) const
    {
        const QString key = Key(target);
        return static_cast<std::size_t>(std::count(keys_.begin(), keys_.end(), key));
    }

    // Whether a label above this location's own has a key players cannot tell from its label.
    bool Unreachable(std::size_t row) const
    {
        const auto own = std::find(rows_.begin(), rows_.end(), row) - rows_.begin();
        return std::find(keys_.begin(), keys_.begin() + own, keys_[static_cast<std::size_t>(own)]) !=
               keys_.begin() + own;
    }

    // The row of the location a player goes to for the target: the one that holds the first of its label.
    std::optional<std::size_t> First(std::string_view target) const
    {
        const auto found = std::find(keys_.begin(), keys_.end(), Key(target));
        if (found == keys_.end())
            return std::nullopt;
        return rows_[static_cast<std::size_t>(found - keys_.begin())];
    }

    const std::vector<std::string>& LabelsInCode() const { return codeLabels_; }

    // Each target that leads nowhere once, as it is written less its blanks, in the order they come.
    std::vector<std::string> Missing(const Node& node) const
    {
        std::vector<std::string> missing;
        for (const std::string& target : ReadTargets(node)) {
            std::string shown(TrimBlanks(target));
            if (Count(target) == 0 && std::find(missing.begin(), missing.end(), shown) == missing.end())
                missing.push_back(std::move(shown));
        }
        return missing;
    }

private:
    std::vector<QString> keys_;
    std::vector<std::size_t> rows_;
    std::vector<std::string> codeLabels_;
};

// The words of a row: whether it is the current node, each target that leads nowhere, then, on a
// collapsed location, how many of its buttons do, and whether a location above has its label.
QString ExpectedDescription(const PlainReading& reading, const Node& node, bool collapsed, bool current)
{
    QStringList reasons;
    if (current)
        reasons << QStringLiteral("текущий");
    for (const std::string& target : reading.Missing(node))
        reasons << QStringLiteral("Нет локации с меткой \"") + FromQuestText(target) + QStringLiteral("\"");
    if (!kReadAsPlayer)
        return reasons.join(QStringLiteral("; "));
    std::size_t brokenButtons = 0;
    for (std::size_t child = 0; child < node.ChildCount(); ++child)
        brokenButtons += reading.Missing(*node.Child(child)).empty() ? 0 : 1;
    if (collapsed && brokenButtons > 0)
        reasons << QStringLiteral("Кнопок, ведущих в никуда: ") + QString::number(brokenButtons);
    if (node.Level() == 0 && reading.Unreachable(node.Row()))
        reasons << QStringLiteral("Метка уже есть у локации выше: сюда не попасть");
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

using Collapsed = std::function<bool(const Node&)>;

void CheckLabelsAndMarks(const Quest& quest, const QuestTreeModel& model, const Collapsed& collapsed)
{
    const PlainReading reading(quest);
    std::vector<std::string> probes = {"", " "};
    quest.ForEach([&](const Node& node) {
        if (node.Level() == 0)
            AddProbes(probes, node.Text());
        for (const std::string& target : ReadTargets(node))
            AddProbes(probes, target);
    });
    for (const std::string& label : reading.LabelsInCode())
        AddProbes(probes, label);
    for (const std::string& probe : probes) {
        const std::optional<std::size_t> first = reading.First(probe);
        Require(model.LabelExists(probe) == first.has_value(),
                "the label table answers a target as a count over the locations does");
        if (kReadAsPlayer)
            Require(model.TargetLocation(probe) == (first ? quest.TopLevel(*first) : nullptr),
                    "a target leads to the first location with its label");
    }

    quest.ForEach([&](const Node& node) {
        const std::vector<std::string> missing = reading.Missing(node);
        const QModelIndex index = model.IndexOf(&node);
        Require(model.HasBrokenTarget(&node) == !missing.empty(),
                "a node is marked exactly when the plain reading finds a target that leads nowhere");
        Require(model.data(index, QuestTreeModel::BrokenTargetRole).toBool() == !missing.empty(),
                "a row's mark is the node's");
        Require(model.BrokenTargets(&node) == missing, "the missing targets are those the plain reading misses");
        if (kReadAsPlayer) {
            const bool unreachable = node.Level() == 0 && reading.Unreachable(node.Row());
            Require(model.IsUnreachable(&node) == unreachable &&
                        model.data(index, QuestTreeModel::UnreachableRole).toBool() == unreachable,
                    "a location is unreachable exactly when one above has its label");
            int brokenButtons = 0;
            for (std::size_t child = 0; child < node.ChildCount(); ++child)
                brokenButtons += reading.Missing(*node.Child(child)).empty() ? 0 : 1;
            Require(model.BrokenButtonCount(&node) == brokenButtons &&
                        model.data(index, QuestTreeModel::BrokenButtonsRole).toInt() == brokenButtons,
                    "a location counts its buttons that lead nowhere");
        }
        Require(model.data(index, Qt::AccessibleDescriptionRole).toString() ==
                    ExpectedDescription(reading, node, collapsed(node), &node == quest.CurrentNode()),
                "a row's description says what its marks mean");
    });
}

// The references the editor reads from each node are what the plain reading finds, in order.
void CheckReferences(const Quest& quest)
{
    quest.ForEach([&](const Node& node) {
        std::vector<std::string> given;
        const auto take = [&given](std::string_view target) { given.emplace_back(TrimBlanks(target)); };
        if (kReadAsPlayer)
            ForEachNodeReference(node.Level(), node.Text(), node.Data(), take);
        else if (node.Level() == 0)
            ForEachLabelReference(node.Data(), take);
        else
            return;
        std::vector<std::string> read;
        for (const std::string& target : ReadTargets(node))
            read.emplace_back(TrimBlanks(target));
        Require(given == read, "a node's references are its target and the goto, proc and btn it runs, in order");
    });
}

// Everything that leads to each location, and what each node leads to, as the editor lists them for
// going there and back: the places the plain reading finds, in tree order, each naming the label
// where the node's text or data holds it.
void CheckWhatLeadsWhere(const Quest& quest)
{
    const PlainReading reading(quest);
    quest.ForEach([&](const Node& node) {
        std::vector<std::string> distinct;
        std::vector<QString> keys;
        for (const std::string& target : ReadTargets(node)) {
            if (std::find(keys.begin(), keys.end(), Key(target)) != keys.end())
                continue;
            keys.push_back(Key(target));
            distinct.emplace_back(TrimBlanks(target));
        }
        const std::vector<std::string_view> given = TargetsOf(node);
        Require(given.size() == distinct.size() && std::equal(given.begin(), given.end(), distinct.begin()),
                "a node leads to each of its targets once, spelt as first written");
        if (node.Level() != 0)
            return;

        Require(IsFirstWithLabel(quest, node) == !reading.Unreachable(node.Row()),
                "a location is the first with its label when no label above has it");
        // What leads to its own label, or to a label line of its code, when a player goes there first.
        std::vector<std::pair<const Node*, std::string>> expected;
        quest.ForEach([&](const Node& from) {
            for (const std::string& target : ReadTargets(from))
                if (reading.First(target) == node.Row())
                    expected.emplace_back(&from, TrimBlanks(target));
        });
        const std::vector<TReference> references = ReferencesTo(quest, node);
        Require(references.size() == expected.size(), "every place that leads to a location is listed, once");
        for (std::size_t i = 0; i < references.size(); ++i) {
            const TReference& place = references[i];
            Require(place.From == expected[i].first, "the places are listed in tree order");
            const std::string& held = place.InData ? place.From->Data() : place.From->Text();
            Require(place.Offset <= held.size() && place.Length <= held.size() - place.Offset &&
                        held.compare(place.Offset, place.Length, expected[i].second) == 0,
                    "a place names the label where the node holds it");
        }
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
    QString text;
};

struct RecordedStep {
    State before;
    State after;
    bool replaces = false;
};

class Session {
public:
    Session() : model_(document_, nullptr)
    {
        QObject::connect(&history_, &QuestHistory::StepRecorded, [this] { recorded_ = true; });
        const auto relaidOut = [this] { relaidOut_ = true; };
        QObject::connect(&model_, &QAbstractItemModel::rowsInserted, relaidOut);
        QObject::connect(&model_, &QAbstractItemModel::rowsRemoved, relaidOut);
        QObject::connect(&model_, &QAbstractItemModel::modelReset, relaidOut);
        QObject::connect(&model_, &QAbstractItemModel::layoutChanged, relaidOut);
        // A change of more than one row draws the whole tree again.
        QObject::connect(&model_, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             if (first != last)
                                 relaidOut_ = true;
                             repainted_.push_back(QuestTreeModel::NodeOf(first));
                         });
        QObject::connect(&model_, &QuestTreeModel::LabelsCameOrWent, [this](const std::vector<std::string>& labels) {
            announced_.insert(announced_.end(), labels.begin(), labels.end());
        });
        model_.SetExpandedQuery([this](const QModelIndex& index) { return IsExpanded(index); });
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
        case 0: {
            // A click on a node, or (high bit) a location opened or closed as the tree's arrow does.
            const std::uint8_t byte = input.Byte();
            if (byte < 0x80)
                document_.SetCurrent(NodeFrom(byte));
            else if (const Node* node = NodeFrom(byte & 0x7F); node != nullptr && node->Level() == 0)
                ToggleExpanded(node);
            break;
        }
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
            // A rename in place, or (high bit) a location renamed everywhere that leads to it.
            const std::uint8_t byte = input.Byte();
            Node* node = NodeFrom(byte & 0x7F);
            std::string text = input.Text();
            if (byte < 0x80 || node == nullptr || node->Level() != 0)
                Change(
                    input, [&] { history_.SetText(node, std::move(text)); }, false);
            else
                Change(
                    input, [&] { RenameEverywhere(*node, text); }, false);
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

    // As the window does it: a label another location has, or a label line of any code, as players tell
    // labels apart, is refused, and the same label changes nothing.
    void RenameEverywhere(Node& location, const std::string& label)
    {
        for (std::size_t row = 0; row < quest_.TopLevelCount(); ++row)
            if (quest_.TopLevel(row) != &location && Key(quest_.TopLevel(row)->Text()) == Key(label))
                return;
        const PlainReading reading(quest_);
        for (const std::string& taken : reading.LabelsInCode())
            if (Key(taken) == Key(label))
                return;
        if (label != location.Text())
            history_.SetNodes(talewright::RenameEverywhere(quest_, location, label));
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
            document_.SetCurrent(NodeFrom(static_cast<std::uint8_t>(click / 2)));
        document_.EndStep();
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

    // Kept as the tree view keeps them: a location taken out, or a quest replaced, closes.
    bool IsExpanded(const QModelIndex& index) const
    {
        return index.isValid() && std::find(expanded_.begin(), expanded_.end(), index) != expanded_.end();
    }

    void ToggleExpanded(const Node* location)
    {
        const QModelIndex index = model_.IndexOf(location);
        const auto found = std::find(expanded_.begin(), expanded_.end(), index);
        if (found != expanded_.end())
            expanded_.erase(found);
        else
            expanded_.emplace_back(index);
        // The view draws the row again itself.
        repainted_.push_back(location);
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
        CheckLabelsAndMarks(quest_, model_, [this](const Node& node) { return !IsExpanded(model_.IndexOf(&node)); });
        CheckReferences(quest_);
        if (kReadAsPlayer)
            CheckWhatLeadsWhere(quest_);
        CheckRepaints();
    }

    // The window repaints, of the rows that stay, those whose data changed and those that lead to a
    // label that came or went: every row whose text, mark or description changed must be among them.
    void CheckRepaints()
    {
        std::vector<Shown> shown;
        quest_.ForEach([&](const Node& node) {
            const QModelIndex index = model_.IndexOf(&node);
            shown.push_back({&node, model_.data(index, QuestTreeModel::BrokenTargetRole).toBool(),
                             model_.data(index, Qt::AccessibleDescriptionRole).toString(),
                             model_.data(index, Qt::DisplayRole).toString()});
        });
        if (!relaidOut_) {
            Require(shown.size() == shown_.size(), "no row comes or goes without the model saying so");
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const Node* node = shown[i].node;
                Require(node == shown_[i].node, "no row moves without the model saying so");
                if (shown[i].marked == shown_[i].marked && shown[i].description == shown_[i].description &&
                    shown[i].text == shown_[i].text)
                    continue;
                const auto repainted = [this](const Node* row) {
                    return std::find(repainted_.begin(), repainted_.end(), row) != repainted_.end();
                };
                Require(repainted(node) || QuestTreeModel::LeadsToAny(node, announced_),
                        "a row whose text or mark changed is repainted");
            }
        }
        shown_ = std::move(shown);
        relaidOut_ = false;
        repainted_.clear();
        announced_.clear();
    }

    QuestDocument document_;
    Quest& quest_ = document_.Quest();
    QuestTreeModel model_;
    // Fatal on any break of the item model's rules, such as a row that comes without its signals.
    QAbstractItemModelTester tester_{&model_, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QuestHistory& history_ = document_.History();
    std::vector<RecordedStep> steps_;
    std::size_t done_ = 0;
    State start_;
    bool recorded_ = false;
    // What the rows showed after the last check, and what the model said since.
    std::vector<Shown> shown_;
    bool relaidOut_ = false;
    std::vector<const Node*> repainted_;
    std::vector<std::string> announced_;
    std::vector<QPersistentModelIndex> expanded_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StepReader input(data, size);
    Session session;
    session.Run(input);
    return 0;
}
