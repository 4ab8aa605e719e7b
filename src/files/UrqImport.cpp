// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UrqImport.h"

#include "files/UrqExport.h"
#include "model/Quest.h"
#include "script/Text.h"
#include "urq/Blanks.h"
#include "urq/ExportLayout.h"
#include "urq/LabelReferences.h"
#include "urq/Labels.h"
#include "urq/ScriptReading.h"
#include "urq/Statement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_set>

namespace talewright {

namespace {

constexpr std::size_t kNone = SIZE_MAX;

// What a line as written is to a player, and so what the tree may make of it.
enum class Kind : std::uint8_t {
    Blank,        // nothing a player reads
    ControlOnly,  // control characters only: a player reads an ignored statement, Export drops the line
    CommentOnly,  // within block comments that join it to no statement
    Touched,      // a block comment joins it to a statement, or takes some of its bytes: kept as written
    Continuation, // "_" glues it onto the statement before
    Label,
    Statement,
    Unread,       // part of a "_" line with no statement before it to be glued onto: no player reads it
};

bool Significant(Kind kind)
{
    return kind != Kind::Blank && kind != Kind::ControlOnly && kind != Kind::CommentOnly && kind != Kind::Unread;
}

Kind KindOf(const ScriptLine& line, std::string_view bytes)
{
    if (line.Dropped)
        return Kind::Unread;
    switch (line.Kind) {
    case ScriptLineKind::Blank:
        return Kind::Blank;
    case ScriptLineKind::Comment:
        return line.Joined == ScriptLineKind::Blank ? Kind::CommentOnly : Kind::Touched;
    default:
        break;
    }
    if (line.Touched || line.Kind == ScriptLineKind::Joined)
        return Kind::Touched;
    if (line.Kind == ScriptLineKind::Label)
        return Kind::Label;
    if (line.Kind == ScriptLineKind::Continuation)
        return Kind::Continuation;
    return IsBlank(bytes) ? Kind::ControlOnly : Kind::Statement;
}

// An output that compares what is written with a text instead of keeping it.
class MatchingOutput {
public:
    explicit MatchingOutput(std::string_view expected) : rest_(expected) {}

    MatchingOutput& operator+=(std::string_view bytes)
    {
        if (same_ && rest_.substr(0, bytes.size()) == bytes)
            rest_.remove_prefix(bytes.size());
        else
            same_ = false;
        return *this;
    }
    MatchingOutput& operator+=(char byte) { return *this += std::string_view(&byte, 1); }
    bool Matched() const { return same_ && rest_.empty(); }

private:
    std::string_view rest_;
    bool same_ = true;
};

// Whether the statement is exactly what Export writes for the button, found without writing it.
bool IsButtonStatement(std::string_view statement, std::string_view target, std::string_view buttonData)
{
    MatchingOutput out(statement);
    WriteButtonStatement(out, target, buttonData, false);
    return out.Matched();
}

struct ParsedButton {
    std::string_view Target;
    std::string Data;
};

// Where " word " first stands: string_view::find stops at every space, so this looks for the word's first
// letter, rarer in a quest's text.
std::size_t FindText(std::string_view text, std::string_view what)
{
    for (std::size_t from = 1; from < text.size();) {
        const void* found = std::memchr(text.data() + from, what[1], text.size() - from);
        if (found == nullptr)
            return std::string_view::npos;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) - 1;
        if (text.substr(at, what.size()) == what)
            return at;
        from = at + 2;
    }
    return std::string_view::npos;
}

// A button statement exactly as Export writes it back: [if <condition> then ]btn <target>,<title>[&<commands>].
std::optional<ParsedButton> ParseButton(std::string_view statement)
{
    std::string_view rest = statement;
    std::string_view condition;
    if (rest.substr(0, 3) == "if ") {
        const std::size_t then = FindText(rest, " then ");
        if (then == std::string_view::npos)
            return std::nullopt;
        condition = rest.substr(3, then - 3);
        rest = rest.substr(then + 6);
        // Another if, then or else would read differently from the button's own fields.
        if (FindText(rest, " if ") != std::string_view::npos || FindText(rest, " then ") != std::string_view::npos ||
            FindText(rest, " else ") != std::string_view::npos)
            return std::nullopt;
    }
    if (rest.substr(0, 4) != "btn ")
        return std::nullopt;
    rest.remove_prefix(4);
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    ParsedButton button;
    button.Target = rest.substr(0, comma);
    if (button.Target.find('&') != std::string_view::npos)
        return std::nullopt;
    const std::string_view after = rest.substr(comma + 1);
    const std::size_t amp = after.find('&');
    const std::string_view title = after.substr(0, amp);
    const std::string_view commands = amp == std::string_view::npos ? std::string_view() : after.substr(amp + 1);
    button.Data.reserve(title.size() + condition.size() + commands.size() + 2);
    button.Data.append(title).append(1, '|').append(condition).append(1, '|').append(commands);
    if (!IsButtonStatement(statement, button.Target, button.Data))
        return std::nullopt;
    return button;
}

// Every label a player knows in the script, in its player's form, packed: a few bytes a label beside its
// bytes, so that a script of a million labels costs little more than their names.
class KnownLabels {
public:
    void Add(std::string_view label)
    {
        const std::string key = PlayerLabelKey(label);
        entries_.push_back({std::hash<std::string_view>()(key), static_cast<std::uint32_t>(keys_.size()),
                            static_cast<std::uint32_t>(key.size())});
        keys_ += key;
    }
    void Seal()
    {
        std::sort(entries_.begin(), entries_.end(),
                  [](const TEntry& a, const TEntry& b) { return a.Hash < b.Hash; });
        entries_.shrink_to_fit();
        keys_.shrink_to_fit();
    }
    bool Has(std::string_view label) const
    {
        const std::string key = PlayerLabelKey(label);
        const std::size_t hash = std::hash<std::string_view>()(key);
        auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                                   [](const TEntry& entry, std::size_t value) { return entry.Hash < value; });
        for (; it != entries_.end() && it->Hash == hash; ++it)
            if (std::string_view(keys_).substr(it->At, it->Size) == key)
                return true;
        return false;
    }

private:
    struct TEntry {
        std::size_t Hash = 0;
        std::uint32_t At = 0;
        std::uint32_t Size = 0;
    };
    std::vector<TEntry> entries_;
    std::string keys_;
};

// A line of the block being gathered.
struct TLine {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::size_t Number = 0; // from 0
    Kind Is = Kind::Blank;
};

// Reads the script once from its start to its end, one location at a time, letting go of what lies behind.
// Whether a goto leads anywhere, and so ends the way, is known only once every label is: a location begun
// after one is taken back into the location above at the end when its target turns out to be missing.
class Importer {
public:
    Importer(std::string_view text, const std::function<void(std::size_t)>& letGo) : text_(text), letGo_(letGo) {}

    ImportResult Run()
    {
        ImportResult result;
        if (text_.size() >= UINT32_MAX) {
            result.Refused = ImportRefusal{ImportRefusal::Kind::TooLarge, 0};
            return result;
        }
        if (IsBlank(text_)) {
            result.Refused = ImportRefusal{ImportRefusal::Kind::Empty, 0};
            return result;
        }
        for (const auto& [byte, why] : {std::pair{'\0', ImportRefusal::Kind::Binary}, std::pair{'|', ImportRefusal::Kind::Bar}}) {
            if (const std::size_t at = text_.find(byte); at != std::string_view::npos) {
                result.Refused = ImportRefusal{why, LineNumberAt(at)};
                return result;
            }
        }
        quest_ = std::make_unique<Quest>();
        Build();
        if (!refused_)
            Mend();
        if (refused_) {
            result.Refused = refused_;
            return result;
        }
        result.Imported = std::move(quest_);
        result.Summary = std::move(summary_);
        return result;
    }

private:
    // A location begun after a goto whose target may yet be missing.
    struct TAssumed {
        std::size_t Location = 0;
        std::string Target;
        std::size_t LabelLine = 0;
        std::string LabelLineText;
    };

    std::string_view Text(const TLine& line) const { return text_.substr(line.Begin, line.End - line.Begin); }

    std::size_t LineNumberAt(std::size_t offset) const
    {
        std::size_t number = 1;
        for (std::size_t i = 0; i < offset; ++i)
            if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
                ++number;
        return number;
    }

    // Of refusals found in one reading, the first line of the weightiest kind.
    void Refuse(ImportRefusal::Kind why, std::size_t line)
    {
        const ImportRefusal refusal{why, line + 1};
        const bool weightier = refused_ && why == ImportRefusal::Kind::ControlBeforeJoin && refused_->Why != why;
        const bool earlier = refused_ && why == refused_->Why && refusal.Line < refused_->Line;
        if (!refused_ || weightier || earlier)
            refused_ = refusal;
    }

    enum class Way { RunsOn, Ends, EndsIfLabel };

    // Whether a player can never read on from this line into the next one.
    Way EndsTheWay(std::size_t line, std::string_view& target) const
    {
        if (line == kNone || block_[line].Is != Kind::Statement)
            return Way::RunsOn;
        const std::string_view statement = TrimStartJs(Text(block_[line]));
        const auto [word, argument] = FirstWord(statement.substr(0, CommandSplit(statement)));
        if (IsKeyword(word, "end") || IsKeyword(word, "quit"))
            return Way::Ends;
        if (!IsKeyword(word, "goto"))
            return Way::RunsOn;
        target = TrimJs(argument);
        if (target.find('#') != std::string_view::npos || target.find("[[") != std::string_view::npos)
            return Way::RunsOn;
        return Way::EndsIfLabel;
    }

    // Each label line that starts a block of its own is known to do so once the next significant line
    // shows that nothing is glued onto it.
    void Build()
    {
        ScriptLineReader reader(text_);
        ScriptLine line;
        std::size_t control = kNone; // a line of control characters since the last significant line
        std::string label;
        std::size_t labelStatement = kNoStatement;
        for (std::size_t number = 0; reader.Next(line); ++number) {
            // What follows the last line break is no line of its own.
            if (number > 0 && line.Begin == text_.size())
                break;
            const TLine read{line.Begin, line.End, number, KindOf(line, text_.substr(line.Begin, line.End - line.Begin))};
            if (labelStatement != kNoStatement && line.Statement != kNoStatement && line.Statement != labelStatement) {
                labels_.Add(std::string_view(label).substr(1));
                labelStatement = kNoStatement;
            }
            if (line.Kind == ScriptLineKind::Label) {
                labelStatement = line.Statement;
                label.clear();
            }
            if (labelStatement != kNoStatement && line.Statement == labelStatement)
                reader.Pieces([&label](std::string_view piece) { label += piece; });
            if (read.Is == Kind::ControlOnly && control == kNone)
                control = number;
            if (Significant(read.Is)) {
                const bool glued = line.Joined == ScriptLineKind::Continuation;
                if (control != kNone && glued)
                    Refuse(ImportRefusal::Kind::ControlBeforeJoin, control);
                control = kNone;
                if (pending_ != kNone)
                    Decide(glued, line.Begin);
            }
            if (read.Is == Kind::Touched && line.Kind == ScriptLineKind::Label)
                Keep(read, KeptLabel::Reason::Comment);
            block_.push_back(read);
            if (read.Is == Kind::Label) {
                pending_ = block_.size() - 1;
                beforePending_ = lastSignificant_;
            }
            if (Significant(read.Is))
                lastSignificant_ = block_.size() - 1;
        }
        if (labelStatement != kNoStatement)
            labels_.Add(std::string_view(label).substr(1));
        labels_.Seal();
        if (pending_ != kNone)
            Decide(false, text_.size());
        FinishBlock(block_.size(), true);
    }

    // Decides on the pending label line once the next significant line, from here on, shows whether it
    // is glued onto it.
    void Decide(bool glued, std::size_t next)
    {
        const std::size_t label = pending_;
        pending_ = kNone;
        if (glued) {
            Keep(block_[label], KeptLabel::Reason::Continued);
            return;
        }
        std::string_view target;
        const Way way = EndsTheWay(beforePending_, target);
        // An empty location runs on into the next label too; only nothing before the first does not. Comments
        // before the first label go below it, unless an unclosed "/*" on its line would then end in them.
        const bool commentsIntoLabel = !blockLabel_ && beforePending_ == kNone &&
                                       Text(block_[label]).find("/*") != std::string_view::npos &&
                                       std::any_of(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(label),
                                                   [](const TLine& line) { return line.Is == Kind::CommentOnly; });
        if (((blockLabel_ || beforePending_ != kNone) && way == Way::RunsOn) || commentsIntoLabel) {
            Keep(block_[label], KeptLabel::Reason::FallsInto);
            return;
        }
        FinishBlock(label, false);
        if (way == Way::EndsIfLabel)
            assumed_.push_back({summary_.Locations, std::string(target), block_[label].Number, std::string(Text(block_[label]))});
        blockLabel_ = std::string(TrimStartJs(Text(block_[label])).substr(1));
        block_.erase(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(label + 1));
        lastSignificant_ = kNone;
        if (letGo_)
            letGo_(!leading_.empty() ? leading_.front().Begin : !block_.empty() ? block_.front().Begin : next);
    }

    // Makes a location of the first lines of the block. The part before the first location's label: comments
    // alone go to the top of that location; statements, or a script with no label at all, need one of their own.
    void FinishBlock(std::size_t end, bool last)
    {
        if (!blockLabel_) {
            bool statements = false;
            for (std::size_t line = 0; line < end; ++line)
                statements = statements || Significant(block_[line].Is);
            if (statements || last) {
                // Whether the script has this label is known only at its end.
                summary_.MadeUpLabel = std::string(kMadeUpLabel);
                AddBlock(summary_.MadeUpLabel, end);
            } else {
                for (std::size_t line = 0; line < end; ++line)
                    if (block_[line].Is == Kind::CommentOnly || block_[line].Is == Kind::Touched)
                        leading_.push_back(block_[line]);
                    else
                        ++summary_.LinesLeftOut;
            }
            return;
        }
        AddBlock(*blockLabel_, end);
        leading_.clear();
    }

    void Keep(const TLine& line, KeptLabel::Reason why)
    {
        KeptLabel kept;
        kept.Line = line.Number + 1;
        kept.Label = std::string(TrimStartJs(Text(line)).substr(1));
        kept.Why = why;
        summary_.LabelsInCode.push_back(std::move(kept));
    }

    // One location from the block's lines [0, end): the closing "end" left out, the button statements that end
    // it as buttons, every other line as code.
    void AddBlock(std::string_view label, std::size_t end)
    {
        std::size_t stop = end; // lines from here on are buttons or the closing end
        std::size_t last = kNone;
        for (std::size_t line = 0; line < end; ++line)
            if (Significant(block_[line].Is))
                last = line;
        std::size_t closing = kNone;
        if (last != kNone && block_[last].Is == Kind::Statement && IsKeyword(TrimJs(Text(block_[last])), "end")) {
            closing = last;
            stop = last;
        }
        buttons_.clear();
        for (std::size_t line = stop; line-- > 0;) {
            if (!Significant(block_[line].Is))
                continue;
            if (block_[line].Is != Kind::Statement)
                break;
            auto button = ParseButton(TrimStartJs(Text(block_[line])));
            if (!button)
                break;
            buttons_.push_back(std::move(*button));
            stop = line;
        }
        std::reverse(buttons_.begin(), buttons_.end());

        data_.clear();
        std::size_t codeLines = 0;
        const TLine* lastCode = nullptr;
        const auto addCode = [&](const TLine& line) {
            const std::string_view text = Text(line);
            if (IsBlank(text) || line.Is == Kind::Blank || line.Is == Kind::ControlOnly || line.Is == Kind::Unread) {
                ++summary_.LinesLeftOut;
                return;
            }
            if (text.find("@@") != std::string_view::npos)
                Refuse(ImportRefusal::Kind::DoubleAt, line.Number);
            if (lastCode != nullptr && Text(*lastCode).back() == '@')
                Refuse(ImportRefusal::Kind::DoubleAt, lastCode->Number);
            if (codeLines > 0)
                data_ += "@@";
            data_ += text;
            ++codeLines;
            lastCode = &line;
        };
        for (const TLine& line : leading_)
            addCode(line);
        for (std::size_t line = 0; line < end; ++line) {
            if (line == closing) {
                ++summary_.LinesLeftOut;
                continue;
            }
            if (line >= stop && Significant(block_[line].Is))
                continue; // a button
            addCode(block_[line]);
        }
        if (!summary_.MadeUpLabel.empty()) {
            const auto note = [this](std::string_view target) { NoteMention(target); };
            ForEachLabelReference(data_, note);
            for (const ParsedButton& button : buttons_) {
                note(button.Target);
                ForEachButtonReference(button.Data, note);
            }
        }
        if (!refused_) {
            quest_->AppendLocation(std::string(label), data_);
            for (ParsedButton& button : buttons_)
                quest_->AppendButton(std::string(button.Target), std::move(button.Data));
        }
        ++summary_.Locations;
        summary_.Buttons += buttons_.size();
        summary_.CodeLines += codeLines;
    }

    // A target that might name the made-up label, which must then be made up anew.
    void NoteMention(std::string_view target)
    {
        static const std::string made = PlayerLabelKey(kMadeUpLabel);
        std::string key = PlayerLabelKey(target);
        if (key.compare(0, made.size(), made) == 0)
            mentioned_.insert(std::move(key));
    }

    bool Taken(std::string_view label) const
    {
        return labels_.Has(label) || mentioned_.count(PlayerLabelKey(label)) > 0;
    }

    // Once every label is known: a made-up label the script has or names too is made up anew, and a location begun
    // after a goto to a missing label goes back into the location above, its label line as code, since a
    // player runs on into it.
    void Mend()
    {
        if (!summary_.MadeUpLabel.empty() && Taken(summary_.MadeUpLabel)) {
            std::string label(kMadeUpLabel);
            for (int n = 2; Taken(label); ++n)
                label = std::string(kMadeUpLabel) + " " + std::to_string(n);
            Node* first = quest_->TopLevel(0);
            quest_->SetNode(first, label, first->Data());
            summary_.MadeUpLabel = std::move(label);
        }
        std::vector<const TAssumed*> merged;
        for (const TAssumed& assumed : assumed_)
            if (!labels_.Has(assumed.Target))
                merged.push_back(&assumed);
        if (merged.empty())
            return;
        auto mended = std::make_unique<Quest>();
        std::size_t next = 0;
        Node* above = nullptr;
        for (std::size_t row = 0; row < quest_->TopLevelCount(); ++row) {
            const Node& location = *quest_->TopLevel(row);
            if (next < merged.size() && merged[next]->Location == row) {
                const TAssumed& assumed = *merged[next++];
                std::string data = above->Data();
                if (!data.empty() && data.back() == '@')
                    Refuse(ImportRefusal::Kind::DoubleAt, assumed.LabelLine - 1);
                if (assumed.LabelLineText.find("@@") != std::string::npos ||
                    (assumed.LabelLineText.back() == '@' && !location.Data().empty()))
                    Refuse(ImportRefusal::Kind::DoubleAt, assumed.LabelLine);
                data += data.empty() ? "" : "@@";
                data += assumed.LabelLineText;
                if (!location.Data().empty())
                    data.append("@@").append(location.Data());
                mended->SetNode(above, above->Text(), std::move(data));
                KeptLabel kept;
                kept.Line = assumed.LabelLine + 1;
                kept.Label = std::string(TrimStartJs(assumed.LabelLineText).substr(1));
                const auto at = std::upper_bound(summary_.LabelsInCode.begin(), summary_.LabelsInCode.end(), kept.Line,
                                                 [](std::size_t line, const KeptLabel& other) { return line < other.Line; });
                summary_.LabelsInCode.insert(at, std::move(kept));
                --summary_.Locations;
                ++summary_.CodeLines;
            } else {
                above = mended->AppendLocation(location.Text(), location.Data());
            }
            for (std::size_t child = 0; child < location.ChildCount(); ++child)
                mended->AppendButton(location.Child(child)->Text(), location.Child(child)->Data());
        }
        quest_ = std::move(mended);
    }

    std::string_view text_;
    const std::function<void(std::size_t)>& letGo_;
    KnownLabels labels_;
    std::optional<ImportRefusal> refused_;
    std::unique_ptr<Quest> quest_;
    ImportSummary summary_;
    // The block being gathered: the lines after its label line, its label (none before the first location),
    // and a label line among them not known yet to start a block of its own.
    std::vector<TLine> block_;
    std::optional<std::string> blockLabel_;
    std::size_t lastSignificant_ = kNone;
    std::size_t pending_ = kNone;
    std::size_t beforePending_ = kNone;
    // Comments before the first location, for the top of its code.
    std::vector<TLine> leading_;
    std::vector<ParsedButton> buttons_;
    std::string data_;
    std::vector<TAssumed> assumed_;
    std::unordered_set<std::string> mentioned_;
};

bool ValidUtf8(std::string_view bytes, bool& beyondAscii)
{
    beyondAscii = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07u;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

ScriptEncoding DetectScriptEncoding(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return ScriptEncoding::Utf8WithBom;
    bool beyondAscii = false;
    if (ValidUtf8(bytes, beyondAscii) && beyondAscii)
        return ScriptEncoding::Utf8;
    return ScriptEncoding::Windows1251;
}

ImportResult ImportScript(std::string_view script, const std::function<void(std::size_t)>& letGo)
{
    return Importer(script, letGo).Run();
}

} // namespace talewright
