// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Player.h"

#include "model/Quest.h"
#include "script/Fields.h"
#include "urq/Blanks.h"
#include "urq/ExportLayout.h"
#include "urq/Labels.h"
#include "urq/ScriptReading.h"

#include <algorithm>
#include <unordered_map>

namespace talewright::play {

namespace {

// A prepared script held whole: from a .qst text, or from the export of a quest that needs the
// whole-text preparation (then every line keeps the row of the location it came from).
class TextScript final : public Script {
public:
    TextScript(std::string text, const std::vector<std::size_t>* locationStarts)
    {
        ScriptReading reading = ReadScript(text);
        // The source text is released here because every line is read from the prepared copy that
        // is moved into storage_ on the next line.
        text = std::string();
        storage_ = std::move(reading.Prepared);
        lines_.reserve(reading.Statements.size());
        for (std::size_t line = 0; line < reading.Statements.size(); ++line) {
            const ScriptStatement& statement = reading.Statements[line];
            lines_.emplace_back(statement.Begin, statement.Size);
            if (locationStarts != nullptr) {
                // upper_bound finds the first location start past the statement's source offset,
                // so the row is the one before it. With starts {0, 40, 95}, an offset of 50 lands
                // on 95 and gives row 1; an offset before the first start gives row 0. The starts
                // must be ascending.
                const auto it = std::upper_bound(locationStarts->begin(), locationStarts->end(), statement.Source);
                rows_.push_back(
                    it == locationStarts->begin() ? 0 : static_cast<std::size_t>(it - locationStarts->begin() - 1));
            }
            if (!statement.IsLabel)
                continue;
            // labelLines_ and labels_ grow together and in line order, which LocationLabelOf
            // relies on to pair a line index with its label text.
            labelLines_.push_back(line);
            labels_.emplace_back(TrimJs(View(line).substr(1)));
            // Only the first statement of a label is checked, so a label that repeats adds its
            // use_ key once.
            if (statement.FirstOfLabel) {
                std::string key = PlayerLabelKey(View(line).substr(1));
                if (key.compare(0, 4, "use_") == 0)
                    useLabels_.push_back(std::move(key));
            }
        }
        // Moved only after the loop, which still reads reading.Statements; the table maps each
        // label key to the line FindLabel returns.
        table_ = std::move(reading.LabelStatements);
    }

    std::size_t LineCount() const override { return lines_.size(); }
    std::string_view Line(std::size_t index, std::string&) const override
    {
        // An index past the end reads as an empty line rather than failing; the buffer goes unused
        // because every line lives in storage_.
        return index < lines_.size() ? View(index) : std::string_view();
    }
    std::optional<std::size_t> FindLabel(std::string_view label) const override
    {
        // Labels are looked up in their PlayerLabelKey form, so any two spellings that give the
        // same key find the same line.
        const auto found = table_.find(PlayerLabelKey(label));
        if (found == table_.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<std::size_t> LocationRowOf(std::size_t line) const override
    {
        // rows_ is empty for a plain .qst text, and then no line has a location row.
        if (rows_.empty() || line >= rows_.size())
            return std::nullopt;
        return rows_[line];
    }
    const std::vector<std::string>& Labels() const override { return labels_; }
    std::string FirstLabel() const override { return labels_.empty() ? std::string() : labels_.front(); }
    std::string LocationLabelOf(std::size_t line) const override
    {
        // The last label line at or before the given line names its location; a line before the
        // first label belongs to none and gives an empty string.
        const auto it = std::upper_bound(labelLines_.begin(), labelLines_.end(), line);
        if (it == labelLines_.begin())
            return {};
        return labels_[static_cast<std::size_t>(it - labelLines_.begin() - 1)];
    }
    const std::vector<std::string>& UseLabels() const override { return useLabels_; }

private:
    std::string_view View(std::size_t line) const
    {
        // The lines_ offsets point into storage_, so a view stays valid while this script lives.
        return std::string_view(storage_).substr(lines_[line].first, lines_[line].second);
    }

    std::string storage_;
    // Per line, its offset and length in storage_.
    std::vector<std::pair<std::size_t, std::size_t>> lines_;
    // Per line, its location row; filled only when the script came from a quest export with
    // locations.
    std::vector<std::size_t> rows_;
    // Line index of each label statement, ascending.
    std::vector<std::size_t> labelLines_;
    std::vector<std::string> labels_;
    std::vector<std::string> useLabels_;
    // Label key to its line, as ReadScript gathered it.
    std::unordered_map<std::string, std::size_t> table_;
};

// What the export writes, with where each location begins in it.
std::string ScriptWithLocations(const Quest& quest, std::vector<std::size_t>& starts)
{
    std::string out;
    // The callback runs as each location starts being written; out's size at that moment is where
    // that location's text begins, so starts holds one ascending offset per location.
    WriteExportScript(quest, out, [&starts](const std::string& written) { starts.push_back(written.size()); });
    return out;
}

// The first location of each label, by row: slots hold the upper half of the label's hash beside the
// row plus one, so a lookup reads another location's label only when the halves agree. It depends on the
// labels and rows alone, so it is kept while the quest's labels revision stays.
class LabelTable {
public:
    explicit LabelTable(const Quest& quest)
    {
        const std::size_t count = quest.TopLevelCount();
        // Capacity is the smallest power of two of at least 16 and at least twice the row count,
        // so the table is at most half full and every probe run ends at an empty slot. For
        // example, 20 rows go 16, 32, then 64.
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        slots_.assign(capacity, 0);
        const std::size_t mask = capacity - 1;
        for (std::size_t row = 0; row < count; ++row) {
            const std::string_view label = quest.TopLevel(row)->Text();
            const std::uint64_t hash = PlayerLabelHash(label);
            // The hash's upper 32 bits become the tag, and the lower half of the slot holds row +
            // 1, so an empty slot is 0 while row 0 is still stored as 1.
            const std::uint64_t tag = hash >> 32 << 32;
            // Linear probing starts from the hash's low bits; the mask works because capacity is a
            // power of two.
            std::size_t at = hash & mask;
            bool duplicate = false;
            // A later row whose label matches one already stored is skipped, so each label keeps
            // the first row that has it.
            for (; slots_[at] != 0; at = (at + 1) & mask)
                if ((slots_[at] >> 32 << 32) == tag && PlayerLabelsMatch(quest.TopLevel(RowIn(slots_[at]))->Text(), label)) {
                    duplicate = true;
                    break;
                }
            if (!duplicate)
                slots_[at] = tag | (row + 1);
        }
    }

    std::optional<std::size_t> Find(const Quest& quest, std::string_view label) const
    {
        const std::uint64_t hash = PlayerLabelHash(label);
        const std::uint64_t tag = hash >> 32 << 32;
        const std::size_t mask = slots_.size() - 1;
        // Probing stops at the first empty slot; a slot counts only when its tag agrees and
        // PlayerLabelsMatch confirms the text, so a tag collision costs one text comparison.
        for (std::size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask) {
            // A quest changed behind a game's back has fewer rows: no lookup reads past them.
            const Node* location = quest.TopLevel(RowIn(slots_[at]));
            if ((slots_[at] >> 32 << 32) == tag && location != nullptr && PlayerLabelsMatch(location->Text(), label))
                return RowIn(slots_[at]);
        }
        return std::nullopt;
    }

private:
    // FromQuest sends quests with 2^31 rows or more to the text form, so every row + 1 fits in
    // these 32 bits.
    static std::size_t RowIn(std::uint64_t slot) { return static_cast<std::size_t>(slot & 0xFFFFFFFFu) - 1; }

    std::vector<std::uint64_t> slots_;
};

// The table of the last quest read in place: an edit of code keeps it, so replaying after each edit
// costs no pass over the labels.
std::shared_ptr<const LabelTable> TableFor(const Quest& quest)
{
    // One table is cached for the whole program; it is rebuilt only when the labels revision
    // differs from the one it was built for.
    static std::uint64_t revision = 0;
    static std::shared_ptr<const LabelTable> table;
    if (!table || revision != quest.LabelsRevision()) {
        // Releasing the old table before building the new one lets its memory go first when no
        // script still holds it.
        table.reset();
        table = std::make_shared<const LabelTable>(quest);
        revision = quest.LabelsRevision();
    }
    return table;
}

// The quest read in place: a line is (location row, line within the location) packed in one number,
// and made only when asked for. The location's lines are its label, its non-blank code lines, its
// buttons' statements and "end", as the export writes them.
class QuestLinesScript final : public Script {
public:
    // A line number is row << 32 | local, so LineCount is a bound on line numbers rather than a
    // count of real lines, and most numbers below it name no line.
    static constexpr int kRowShift = 32;
    static constexpr std::size_t kLocalMask = (std::size_t(1) << kRowShift) - 1;

    QuestLinesScript(const Quest& quest, std::shared_ptr<const LabelTable> table)
        : quest_(quest), table_(std::move(table))
    {
    }

    std::size_t LineCount() const override { return quest_.TopLevelCount() << kRowShift; }
    std::size_t Next(std::size_t line) const override
    {
        const std::size_t row = line >> kRowShift;
        const std::size_t local = line & kLocalMask;
        if (local + 1 < LinesOf(row))
            return line + 1;
        return (row + 1) << kRowShift;
    }
    // Not dense: callers must step with Next instead of adding one.
    bool Dense() const override { return false; }

    // The local index walks a location in export order: 0 is the label, then the kept code lines,
    // then one statement per button, and every index past those reads as "end". With 3 kept code
    // lines and 2 buttons, locals 1 to 3 are code, 4 and 5 are buttons, and 6 is "end". Code lines
    // are views into the node's data; the label and buttons are written into buffer.
    std::string_view Line(std::size_t index, std::string& buffer) const override
    {
        const std::size_t row = index >> kRowShift;
        std::size_t local = index & kLocalMask;
        const Node* location = quest_.TopLevel(row);
        // A row past the quest's current rows reads as empty.
        if (location == nullptr)
            return {};
        buffer.clear();
        if (local == 0) {
            WriteLabelLine(buffer, location->Text());
            return buffer;
        }
        // Skips the label line so that local counts code lines from 0.
        --local;
        std::string_view found;
        bool have = false;
        ForEachCodeLine(location->Data(), [&](std::string_view line) {
            // Once the line is found, or for a line the export drops or that is blank, the
            // callback does nothing.
            if (have || !Kept(line))
                return;
            if (local == 0) {
                found = TrimStartJs(line);
                have = true;
            } else {
                --local;
            }
        });
        if (have)
            return found;
        // After the code lines, what is left of local counts buttons.
        if (local < location->ChildCount()) {
            const Node* button = location->Child(local);
            WriteButtonStatement(buffer, button->Text(), button->Data(), false);
            return buffer;
        }
        buffer = kExportEnd;
        return buffer;
    }

    std::optional<std::size_t> FindLabel(std::string_view label) const override
    {
        // A found label points at its location's label line, local 0.
        if (const auto row = table_->Find(quest_, label))
            return *row << kRowShift;
        return std::nullopt;
    }
    // The row comes straight from the number, with no check that the row exists.
    std::optional<std::size_t> LocationRowOf(std::size_t line) const override { return line >> kRowShift; }
    const std::vector<std::string>& Labels() const override
    {
        // Built on the first call, with one trimmed label per row and duplicates included; later
        // calls return the same list.
        if (!labelsMade_) {
            for (std::size_t row = 0; row < quest_.TopLevelCount(); ++row)
                labels_.emplace_back(TrimJs(quest_.TopLevel(row)->Text()));
            labelsMade_ = true;
        }
        return labels_;
    }
    std::string FirstLabel() const override
    {
        const Node* first = quest_.TopLevel(0);
        return first == nullptr ? std::string() : std::string(TrimJs(first->Text()));
    }
    std::string LocationLabelOf(std::size_t line) const override
    {
        const Node* location = quest_.TopLevel(line >> kRowShift);
        return location == nullptr ? std::string() : std::string(TrimJs(location->Text()));
    }
    const std::vector<std::string>& UseLabels() const override
    {
        // Skipped while the quest reports no use-label locations; useMade_ then stays false, so a
        // later call checks again.
        if (!useMade_ && quest_.UseLabelLocations() > 0) {
            for (std::size_t row = 0; row < quest_.TopLevelCount(); ++row) {
                std::string key = PlayerLabelKey(quest_.TopLevel(row)->Text());
                // Only the first location with a use_ label counts: FindLabel gives the first row
                // for a label, so later duplicates fail the comparison.
                if (key.compare(0, 4, "use_") == 0 && FindLabel(key) == (row << kRowShift))
                    useLabels_.push_back(std::move(key));
            }
            useMade_ = true;
        }
        return useLabels_;
    }

private:
    // A code line the export writes and the preparation keeps.
    static bool Kept(std::string_view line) { return IsExportedCodeLine(line) && !TrimStartJs(line).empty(); }

    std::size_t LinesOf(std::size_t row) const
    {
        const Node* location = quest_.TopLevel(row);
        if (location == nullptr)
            return 0;
        // Counts the label line, the "end" line, one line per button and one per kept code line; a
        // missing row has none, so Next moves on to the following row.
        std::size_t lines = 2 + location->ChildCount();
        ForEachCodeLine(location->Data(), [&lines](std::string_view line) { lines += Kept(line) ? 1 : 0; });
        return lines;
    }

    // Held by reference, so the quest must outlive this script.
    const Quest& quest_;
    std::shared_ptr<const LabelTable> table_;
    // These flags and lists are lazy caches filled by const accessors.
    mutable bool labelsMade_ = false;
    mutable bool useMade_ = false;
    mutable std::vector<std::string> labels_;
    mutable std::vector<std::string> useLabels_;
};

} // namespace

std::shared_ptr<const Script> Script::FromText(std::string text)
{
    // A plain text has no locations, so no line has a row.
    return std::make_shared<TextScript>(std::move(text), nullptr);
}

std::shared_ptr<const Script> Script::FromQuest(const Quest& quest)
{
    // The in-place form is used only for a non-empty quest with no shaping nodes and fewer than
    // 2^31 rows; any other quest is exported to text and prepared whole.
    if (quest.TopLevelCount() == 0 || quest.ShapingNodes() > 0 || quest.TopLevelCount() >= (std::size_t(1) << 31)) {
        std::vector<std::size_t> starts;
        std::string text = ScriptWithLocations(quest, starts);
        // With no rows the starts list is empty, so it is not passed and lines carry no rows.
        return std::make_shared<TextScript>(std::move(text), quest.TopLevelCount() == 0 ? nullptr : &starts);
    }
    return std::make_shared<QuestLinesScript>(quest, TableFor(quest));
}

} // namespace talewright::play
