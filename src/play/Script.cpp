// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Player.h"
#include "play/ScriptText.h"

#include "files/UrqExport.h"
#include "model/Quest.h"
#include "script/Fields.h"
#include "script/LabelReferences.h"
#include "script/Text.h"

#include <algorithm>
#include <unordered_map>

namespace talewright::play {

bool IsJsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\xA0';
}

std::string_view TrimStartJs(std::string_view text)
{
    while (!text.empty() && IsJsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimJs(std::string_view text)
{
    text = TrimStartJs(text);
    while (!text.empty() && IsJsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string LabelName(std::string_view label)
{
    std::string name(TrimJs(label));
    for (char& c : name)
        c = FoldLabelByte(c);
    return name;
}

namespace {

// A label's name hashed and compared in its folded form without making it.
std::uint64_t HashName(std::string_view label)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : TrimJs(label)) {
        hash ^= static_cast<unsigned char>(FoldLabelByte(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool SameName(std::string_view label, std::string_view other)
{
    label = TrimJs(label);
    other = TrimJs(other);
    if (label.size() != other.size())
        return false;
    for (std::size_t i = 0; i < label.size(); ++i)
        if (FoldLabelByte(label[i]) != FoldLabelByte(other[i]))
            return false;
    return true;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Block comments out: "/*", at least one byte, then the nearest "*/". An unclosed one stays as text.
// sources maps each cut back to where the text after it came from.
std::string WithoutComments(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>>& sources)
{
    std::string out;
    out.reserve(text.size());
    sources.emplace_back(0, 0);
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find("/*", at);
        const std::size_t close = open == std::string_view::npos ? open : text.find("*/", open + 3);
        if (close == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, open - at));
        at = close + 2;
        sources.emplace_back(out.size(), at);
    }
}

// A prepared script held whole: from a .qst text, or from the export of a quest that needs the
// whole-text preparation (then every line keeps the row of the location it came from).
class TextScript final : public Script {
public:
    TextScript(std::string text, const std::vector<std::size_t>* locationStarts, const Quest* quest)
    {
        std::size_t first = 0;
        while (first < text.size() && IsLineBreak(text[first]))
            ++first;
        std::size_t last = text.size();
        while (last > first && IsLineBreak(text[last - 1]))
            --last;
        std::vector<std::pair<std::size_t, std::size_t>> sources;
        const std::string clean = WithoutComments(std::string_view(text).substr(first, last - first), sources);
        text = std::string();
        const auto sourceOf = [&](std::size_t offset) {
            auto it = std::upper_bound(sources.begin(), sources.end(), std::make_pair(offset, SIZE_MAX));
            --it;
            return first + it->second + (offset - it->first);
        };

        storage_.reserve(clean.size());
        std::size_t at = 0;
        while (at < clean.size()) {
            std::size_t end = at;
            while (end < clean.size() && !IsLineBreak(clean[end]))
                ++end;
            std::string_view line = std::string_view(clean).substr(at, end - at);
            const std::size_t lineStart = at;
            at = end;
            while (at < clean.size() && IsLineBreak(clean[at]))
                ++at;
            const std::string_view stripped = TrimStartJs(line);
            if (stripped.empty())
                continue;
            if (stripped[0] == '_' && (stripped.size() < 2 || stripped[1] != '_')) {
                // A continuation: glued onto the line before, or nothing when it is the first.
                if (!lines_.empty()) {
                    storage_.append(stripped.substr(1));
                    lines_.back().second = storage_.size() - lines_.back().first;
                }
                continue;
            }
            lines_.emplace_back(storage_.size(), stripped.size());
            storage_.append(stripped);
            if (locationStarts != nullptr) {
                const std::size_t source =
                    sourceOf(lineStart + static_cast<std::size_t>(stripped.data() - line.data()));
                const auto it = std::upper_bound(locationStarts->begin(), locationStarts->end(), source);
                rows_.push_back(
                    it == locationStarts->begin() ? 0 : static_cast<std::size_t>(it - locationStarts->begin() - 1));
            }
        }
        storage_.shrink_to_fit();
        (void)quest;
        for (std::size_t line = 0; line < lines_.size(); ++line) {
            const std::string_view text2 = View(line);
            if (text2.empty() || text2[0] != ':')
                continue;
            labelLines_.push_back(line);
            labels_.emplace_back(TrimJs(text2.substr(1)));
            std::string key = LabelName(text2.substr(1));
            if (key.compare(0, 4, "use_") == 0 && table_.find(key) == table_.end())
                useLabels_.push_back(key);
            table_.emplace(std::move(key), line);
        }
    }

    std::size_t LineCount() const override { return lines_.size(); }
    std::string_view Line(std::size_t index, std::string&) const override
    {
        return index < lines_.size() ? View(index) : std::string_view();
    }
    std::optional<std::size_t> FindLabel(std::string_view label) const override
    {
        const auto found = table_.find(LabelName(label));
        if (found == table_.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<std::size_t> LocationRowOf(std::size_t line) const override
    {
        if (rows_.empty() || line >= rows_.size())
            return std::nullopt;
        return rows_[line];
    }
    const std::vector<std::string>& Labels() const override { return labels_; }
    std::string LocationLabelOf(std::size_t line) const override
    {
        const auto it = std::upper_bound(labelLines_.begin(), labelLines_.end(), line);
        if (it == labelLines_.begin())
            return {};
        return labels_[static_cast<std::size_t>(it - labelLines_.begin() - 1)];
    }
    const std::vector<std::string>& UseLabels() const override { return useLabels_; }

private:
    std::string_view View(std::size_t line) const
    {
        return std::string_view(storage_).substr(lines_[line].first, lines_[line].second);
    }

    std::string storage_;
    std::vector<std::pair<std::size_t, std::size_t>> lines_;
    std::vector<std::size_t> rows_;
    std::vector<std::size_t> labelLines_;
    std::vector<std::string> labels_;
    std::vector<std::string> useLabels_;
    std::unordered_map<std::string, std::size_t> table_;
};

// What the export writes, with where each location begins in it.
std::string ScriptWithLocations(const Quest& quest, std::vector<std::size_t>& starts)
{
    std::string out;
    for (std::size_t row = 0; row < quest.TopLevelCount(); ++row) {
        const Node* location = quest.TopLevel(row);
        if (row > 0)
            out += "end\r\n\r\n";
        starts.push_back(out.size());
        out += ':';
        out += location->Text();
        out += "\r\n";
        ForEachCodeLine(location->Data(), [&out](std::string_view line) {
            if (!IsBlank(line)) {
                out += line;
                out += "\r\n";
            }
        });
        for (std::size_t b = 0; b < location->ChildCount(); ++b) {
            const Node* button = location->Child(b);
            out += RenderButtonStatement(button->Text(), button->Data(), false);
            out += "\r\n";
        }
    }
    out += "end\r\n";
    return out;
}

// The quest read in place: a line is (location row, line within the location) packed in one number,
// and made only when asked for. The location's lines are its label, its non-blank code lines, its
// buttons' statements and "end", as the export writes them.
class QuestLinesScript final : public Script {
public:
    static constexpr int kRowShift = 32;
    static constexpr std::size_t kLocalMask = (std::size_t(1) << kRowShift) - 1;

    explicit QuestLinesScript(const Quest& quest) : quest_(quest)
    {
        const std::size_t count = quest.TopLevelCount();
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        slots_.assign(capacity, 0);
        for (std::size_t row = 0; row < count; ++row) {
            const std::string_view label = quest.TopLevel(row)->Text();
            std::size_t at = HashName(label) & (capacity - 1);
            bool duplicate = false;
            while (slots_[at] != 0) {
                if (SameName(quest.TopLevel(slots_[at] - 1)->Text(), label)) {
                    duplicate = true;
                    break;
                }
                at = (at + 1) & (capacity - 1);
            }
            if (!duplicate)
                slots_[at] = static_cast<std::uint32_t>(row + 1);
        }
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
    bool Dense() const override { return false; }

    std::string_view Line(std::size_t index, std::string& buffer) const override
    {
        const std::size_t row = index >> kRowShift;
        std::size_t local = index & kLocalMask;
        const Node* location = quest_.TopLevel(row);
        if (location == nullptr)
            return {};
        buffer.clear();
        if (local == 0) {
            buffer += ':';
            buffer += location->Text();
            return buffer;
        }
        --local;
        std::string_view found;
        bool have = false;
        ForEachCodeLine(location->Data(), [&](std::string_view line) {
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
        if (local < location->ChildCount()) {
            const Node* button = location->Child(local);
            buffer = RenderButtonStatement(button->Text(), button->Data(), false);
            return buffer;
        }
        buffer = "end";
        return buffer;
    }

    std::optional<std::size_t> FindLabel(std::string_view label) const override
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = HashName(label) & mask; slots_[at] != 0; at = (at + 1) & mask) {
            const std::size_t row = slots_[at] - 1;
            if (SameName(quest_.TopLevel(row)->Text(), label))
                return row << kRowShift;
        }
        return std::nullopt;
    }
    std::optional<std::size_t> LocationRowOf(std::size_t line) const override { return line >> kRowShift; }
    const std::vector<std::string>& Labels() const override
    {
        if (!labelsMade_) {
            for (std::size_t row = 0; row < quest_.TopLevelCount(); ++row)
                labels_.emplace_back(TrimJs(quest_.TopLevel(row)->Text()));
            labelsMade_ = true;
        }
        return labels_;
    }
    std::string LocationLabelOf(std::size_t line) const override
    {
        const Node* location = quest_.TopLevel(line >> kRowShift);
        return location == nullptr ? std::string() : std::string(TrimJs(location->Text()));
    }
    const std::vector<std::string>& UseLabels() const override
    {
        if (!useMade_) {
            for (std::size_t row = 0; row < quest_.TopLevelCount(); ++row) {
                std::string key = LabelName(quest_.TopLevel(row)->Text());
                if (key.compare(0, 4, "use_") == 0 && FindLabel(key) == (row << kRowShift))
                    useLabels_.push_back(std::move(key));
            }
            useMade_ = true;
        }
        return useLabels_;
    }

private:
    // A code line the export writes and the preparation keeps.
    static bool Kept(std::string_view line) { return !IsBlank(line) && !TrimStartJs(line).empty(); }

    std::size_t LinesOf(std::size_t row) const
    {
        const Node* location = quest_.TopLevel(row);
        if (location == nullptr)
            return 0;
        std::size_t lines = 2 + location->ChildCount();
        ForEachCodeLine(location->Data(), [&lines](std::string_view line) { lines += Kept(line) ? 1 : 0; });
        return lines;
    }

    const Quest& quest_;
    std::vector<std::uint32_t> slots_;
    mutable bool labelsMade_ = false;
    mutable bool useMade_ = false;
    mutable std::vector<std::string> labels_;
    mutable std::vector<std::string> useLabels_;
};

} // namespace

std::shared_ptr<const Script> Script::FromText(std::string text)
{
    return std::make_shared<TextScript>(std::move(text), nullptr, nullptr);
}

std::shared_ptr<const Script> Script::FromQuest(const Quest& quest)
{
    if (quest.TopLevelCount() == 0 || quest.ShapingNodes() > 0 || quest.TopLevelCount() >= (std::size_t(1) << 31)) {
        std::vector<std::size_t> starts;
        std::string text = ScriptWithLocations(quest, starts);
        return std::make_shared<TextScript>(std::move(text), quest.TopLevelCount() == 0 ? nullptr : &starts, &quest);
    }
    return std::make_shared<QuestLinesScript>(quest);
}

} // namespace talewright::play
