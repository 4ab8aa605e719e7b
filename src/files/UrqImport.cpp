// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/UrqImport.h"

#include "files/UrqExport.h"
#include "model/Quest.h"
#include "script/Text.h"
#include "urq/Blanks.h"
#include "urq/ExportLayout.h"
#include "urq/Labels.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace talewright {

namespace {

constexpr std::size_t kNone = SIZE_MAX;

// What a line is to a player, and so what the tree may make of it.
enum class Kind : std::uint8_t {
    Blank,        // nothing a player reads
    ControlOnly,  // control characters only: a player reads an ignored statement, Export drops the line
    CommentOnly,  // within block comments whose lines leave nothing but blanks
    Touched,      // a block comment starts, ends or runs through it: not the line as written
    Continuation, // "_" glues it onto the line before
    Label,
    Statement,
    Unread,       // a "_" line with no line before it to be glued onto: no player reads it
};

bool Significant(Kind kind)
{
    return kind != Kind::Blank && kind != Kind::ControlOnly && kind != Kind::CommentOnly && kind != Kind::Unread;
}

// Offsets fit 32 bits (larger texts are refused): a script of millions of lines costs 9 bytes a line.
struct SourceLine {
    std::uint32_t Begin = 0;
    std::uint32_t End = 0; // the line's bytes end here
};

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

std::vector<SourceLine> SplitLines(std::string_view text)
{
    std::vector<SourceLine> lines;
    lines.reserve(text.size() / 24 + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        SourceLine line;
        line.Begin = static_cast<std::uint32_t>(at);
        while (at < text.size() && !IsBreak(text[at]))
            ++at;
        line.End = static_cast<std::uint32_t>(at);
        if (at < text.size())
            at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        lines.push_back(line);
    }
    return lines;
}

// The line holding a byte, by its begin.
std::size_t LineOf(const std::vector<SourceLine>& lines, std::size_t offset)
{
    const auto it = std::upper_bound(lines.begin(), lines.end(), offset,
                                     [](std::size_t value, const SourceLine& line) { return value < line.Begin; });
    return it == lines.begin() ? 0 : static_cast<std::size_t>(it - lines.begin() - 1);
}

std::size_t LineNumberAt(std::string_view text, std::size_t offset)
{
    std::size_t number = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++number;
    return number;
}

// The block comments a player removes from the whole text: "/*", at least one byte, then the nearest
// "*/"; an unclosed one stays as text. Line breaks at the very start and end of the text are not read.
std::vector<std::pair<std::size_t, std::size_t>> CommentRegions(std::string_view text)
{
    std::vector<std::pair<std::size_t, std::size_t>> regions;
    std::size_t first = 0;
    while (first < text.size() && IsBreak(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsBreak(text[last - 1]))
        --last;
    const std::string_view body = text.substr(0, last);
    std::size_t at = first;
    for (;;) {
        const std::size_t open = body.find("/*", at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = body.find("*/", open + 3);
        if (close == std::string_view::npos)
            break;
        regions.emplace_back(open, close + 2);
        at = close + 2;
    }
    return regions;
}

bool Equal(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// A statement's first word and what follows it, as a player reads a statement without "#...$".
std::pair<std::string_view, std::string_view> FirstWord(std::string_view statement)
{
    statement = TrimStartJs(statement);
    std::size_t end = 0;
    while (end < statement.size() && statement[end] != ' ' && statement[end] != '\t' && statement[end] != '&')
        ++end;
    std::string_view rest = statement.substr(end);
    if (!rest.empty() && rest.front() != '&')
        rest.remove_prefix(1);
    const std::size_t amp = rest.find('&');
    return {statement.substr(0, end), rest.substr(0, amp)};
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

// A button statement exactly as Export writes it back: [if <condition> then ]btn <target>,<title>[&<commands>].
std::optional<ParsedButton> ParseButton(std::string_view statement)
{
    std::string_view rest = statement;
    std::string_view condition;
    if (rest.substr(0, 3) == "if ") {
        const std::size_t then = rest.find(" then ");
        if (then == std::string_view::npos)
            return std::nullopt;
        condition = rest.substr(3, then - 3);
        rest = rest.substr(then + 6);
        // Another if, then or else would read differently from the button's own fields.
        if (rest.find(" if ") != std::string_view::npos || rest.find(" then ") != std::string_view::npos ||
            rest.find(" else ") != std::string_view::npos)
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

class Importer {
public:
    explicit Importer(std::string_view text) : text_(text) {}

    ImportResult Run()
    {
        ImportResult result;
        if (IsBlank(text_)) {
            result.Refused = ImportRefusal{ImportRefusal::Kind::Empty, 0};
            return result;
        }
        if (const std::size_t nul = text_.find('\0'); nul != std::string_view::npos) {
            result.Refused = ImportRefusal{ImportRefusal::Kind::Binary, LineNumberAt(text_, nul)};
            return result;
        }
        if (text_.size() >= UINT32_MAX) {
            result.Refused = ImportRefusal{ImportRefusal::Kind::TooLarge, 0};
            return result;
        }
        if (const std::size_t bar = text_.find('|'); bar != std::string_view::npos) {
            result.Refused = ImportRefusal{ImportRefusal::Kind::Bar, LineNumberAt(text_, bar)};
            return result;
        }
        lines_ = SplitLines(text_);
        Classify();
        if (refused_) {
            result.Refused = refused_;
            return result;
        }
        quest_ = std::make_unique<Quest>();
        Build();
        if (refused_) {
            result.Refused = refused_;
            return result;
        }
        result.Imported = std::move(quest_);
        result.Summary = std::move(summary_);
        return result;
    }

private:
    std::string_view Text(std::size_t line) const
    {
        return text_.substr(lines_[line].Begin, lines_[line].End - lines_[line].Begin);
    }

    void Refuse(ImportRefusal::Kind why, std::size_t line)
    {
        if (!refused_)
            refused_ = ImportRefusal{why, line + 1};
    }

    void Classify()
    {
        const std::size_t count = lines_.size();
        kinds_.assign(count, Kind::Statement);
        // Lines a comment reaches, grouped: lines joined by a comment across their breaks are one group.
        std::vector<std::size_t> group(count, kNone);
        std::vector<bool> groupHasText;
        for (const auto& [open, close] : CommentRegions(text_)) {
            const std::size_t first = LineOf(lines_, open);
            const std::size_t last = LineOf(lines_, close - 1);
            std::size_t id = group[first];
            if (id == kNone) {
                id = groupHasText.size();
                groupHasText.push_back(false);
            }
            for (std::size_t line = first; line <= last; ++line)
                group[line] = id;
            regions_.emplace_back(open, close);
        }
        for (std::size_t id = 0, region = 0; id < count; ++id) {
            if (group[id] == kNone)
                continue;
            // The bytes of the line outside every comment: blanks only, or text that stays.
            const SourceLine& line = lines_[id];
            std::size_t at = line.Begin;
            while (region < regions_.size() && regions_[region].second <= at)
                ++region;
            std::size_t r = region;
            while (at < line.End) {
                if (r < regions_.size() && regions_[r].first <= at) {
                    at = std::max(at, regions_[r].second);
                    ++r;
                    continue;
                }
                const std::size_t stop = r < regions_.size() ? std::min<std::size_t>(line.End, regions_[r].first) : line.End;
                for (; at < stop; ++at)
                    if (!IsJsBlank(text_[at]))
                        groupHasText[group[id]] = true;
            }
        }
        for (std::size_t line = 0; line < count; ++line) {
            const std::string_view text = Text(line);
            if (group[line] != kNone) {
                kinds_[line] = groupHasText[group[line]] ? Kind::Touched : Kind::CommentOnly;
                if (kinds_[line] == Kind::Touched && StartsAStatement(line))
                    startsClean_.insert(line);
                continue;
            }
            const std::string_view stripped = TrimStartJs(text);
            if (stripped.empty())
                kinds_[line] = Kind::Blank;
            else if (IsBlank(text))
                kinds_[line] = Kind::ControlOnly;
            else if (stripped[0] == '_' && (stripped.size() < 2 || stripped[1] != '_'))
                kinds_[line] = Kind::Continuation;
            else if (stripped[0] == ':')
                kinds_[line] = Kind::Label;
        }
        // A "_" line before any line a player keeps has nothing to be glued onto.
        for (std::size_t line = 0; line < count; ++line) {
            if (kinds_[line] == Kind::Continuation)
                kinds_[line] = Kind::Unread;
            else if (Significant(kinds_[line]) || kinds_[line] == Kind::ControlOnly)
                break;
        }
        // From the last line up, so that each line's next significant one is known without a table.
        std::size_t next = kNone;
        for (std::size_t line = count; line-- > 0;) {
            if (kinds_[line] == Kind::ControlOnly && next != kNone && Glued(next))
                refused_ = ImportRefusal{ImportRefusal::Kind::ControlBeforeJoin, line + 1};
            if (Significant(kinds_[line]))
                next = line;
        }
    }

    std::size_t NextSignificant(std::size_t line) const
    {
        for (++line; line < kinds_.size(); ++line)
            if (Significant(kinds_[line]))
                return line;
        return kNone;
    }

    // Whether a significant line may be glued onto the one above it: a "_" line, or one a comment joins to it.
    bool Glued(std::size_t line) const
    {
        return kinds_[line] == Kind::Continuation || (kinds_[line] == Kind::Touched && startsClean_.count(line) == 0);
    }

    // Whether what follows the line may be glued onto it: a "_" line, or one a comment joins to it.
    bool JoinedBelow(std::size_t line) const
    {
        const std::size_t next = NextSignificant(line);
        return next != kNone && Glued(next);
    }

    // A line a comment touches that still begins a statement of its own: its first byte that is not a
    // blank stands before any comment, and is no "_" that would glue it to the line above.
    bool StartsAStatement(std::size_t line) const
    {
        const std::string_view text = Text(line);
        const std::string_view stripped = TrimStartJs(text);
        if (stripped.empty() || (stripped[0] == '_' && (stripped.size() < 2 || stripped[1] != '_')))
            return false;
        const std::size_t first = lines_[line].Begin + static_cast<std::size_t>(stripped.data() - text.data());
        const auto region = std::upper_bound(regions_.begin(), regions_.end(), std::make_pair(first, SIZE_MAX));
        // The comment that begins last at or before the line's first byte must have ended before it.
        return region == regions_.begin() || std::prev(region)->second <= lines_[line].Begin;
    }

    // Whether a player can never read on from this line into the next one.
    bool EndsTheWay(std::size_t line)
    {
        if (line == kNone || kinds_[line] != Kind::Statement)
            return false;
        const auto [word, argument] = FirstWord(Text(line));
        if (Equal(word, "end") || Equal(word, "quit"))
            return true;
        if (!Equal(word, "goto"))
            return false;
        const std::string_view target = TrimJs(argument);
        if (target.find('#') != std::string_view::npos || target.find("[[") != std::string_view::npos)
            return false;
        return Labels().count(PlayerLabelKey(target)) > 0;
    }

    // The names of the label lines a player surely reads as written.
    const std::unordered_set<std::string>& Labels()
    {
        if (!labelsMade_) {
            for (std::size_t line = 0; line < lines_.size(); ++line)
                if (kinds_[line] == Kind::Label && !JoinedBelow(line))
                    labels_.insert(PlayerLabelKey(TrimStartJs(Text(line)).substr(1)));
            labelsMade_ = true;
        }
        return labels_;
    }

    void Build()
    {
        std::size_t blockLabel = kNone; // the label line of the location being gathered; none before the first
        std::size_t blockFirst = 0;
        std::size_t lastSignificant = kNone;
        std::vector<std::pair<std::size_t, std::size_t>> blocks; // (label line or none, first line)
        for (std::size_t line = 0; line < lines_.size(); ++line) {
            const Kind kind = kinds_[line];
            if (kind == Kind::Touched && TrimStartJs(Text(line)).substr(0, 1) == ":")
                Keep(line, KeptLabel::Reason::Comment);
            if (kind == Kind::Label) {
                if (JoinedBelow(line)) {
                    Keep(line, KeptLabel::Reason::Continued);
                } else if ((blockLabel != kNone || lastSignificant != kNone) && !EndsTheWay(lastSignificant)) {
                    // An empty location runs on into the next label too; only nothing before the first does not.
                    Keep(line, KeptLabel::Reason::FallsInto);
                } else {
                    blocks.emplace_back(blockLabel, blockFirst);
                    blockLabel = line;
                    blockFirst = line + 1;
                    lastSignificant = kNone;
                    continue;
                }
            }
            if (Significant(kind))
                lastSignificant = line;
        }
        blocks.emplace_back(blockLabel, blockFirst);

        // The first block holds what comes before the first label that starts a location. Comments alone
        // go to the top of that location; statements need a location of their own.
        std::vector<std::size_t> leading;
        std::size_t b = 0;
        if (blocks.front().first == kNone) {
            const std::size_t end = blocks.size() > 1 ? blocks[1].first : lines_.size();
            bool statements = false;
            for (std::size_t line = 0; line < end; ++line)
                statements = statements || Significant(kinds_[line]);
            if (statements || blocks.size() == 1) {
                summary_.MadeUpLabel = MadeUpLabel();
                AddBlock(summary_.MadeUpLabel, 0, end, {});
            } else {
                for (std::size_t line = 0; line < end; ++line)
                    if (kinds_[line] == Kind::CommentOnly || kinds_[line] == Kind::Touched)
                        leading.push_back(line);
                    else
                        ++summary_.LinesLeftOut;
            }
            b = 1;
        }
        for (; b < blocks.size() && !refused_; ++b) {
            const std::size_t labelLine = blocks[b].first;
            const std::size_t end = b + 1 < blocks.size() ? blocks[b + 1].first : lines_.size();
            const std::string_view written = TrimStartJs(Text(labelLine)).substr(1);
            AddBlock(written, labelLine + 1, end, leading);
            leading.clear();
        }
    }

    void Keep(std::size_t line, KeptLabel::Reason why)
    {
        KeptLabel kept;
        kept.Line = line + 1;
        kept.Label = std::string(TrimStartJs(Text(line)).substr(1));
        kept.Why = why;
        summary_.LabelsInCode.push_back(std::move(kept));
    }

    std::string MadeUpLabel()
    {
        std::string label(kMadeUpLabel);
        for (int n = 2; Labels().count(PlayerLabelKey(label)) > 0; ++n)
            label = std::string(kMadeUpLabel) + " " + std::to_string(n);
        return label;
    }

    // One location from the lines [first, end): the closing "end" left out, the button statements that end
    // it as buttons, every other line as code.
    void AddBlock(std::string_view label, std::size_t first, std::size_t end, const std::vector<std::size_t>& leading)
    {
        std::size_t stop = end; // lines from here on are buttons or the closing end
        std::size_t last = kNone;
        for (std::size_t line = first; line < end; ++line)
            if (Significant(kinds_[line]))
                last = line;
        std::size_t closing = kNone;
        if (last != kNone && kinds_[last] == Kind::Statement && Equal(TrimJs(Text(last)), "end")) {
            closing = last;
            stop = last;
        }
        buttons_.clear();
        for (std::size_t line = stop; line-- > first;) {
            if (!Significant(kinds_[line]))
                continue;
            if (kinds_[line] != Kind::Statement)
                break;
            auto button = ParseButton(TrimStartJs(Text(line)));
            if (!button)
                break;
            buttons_.push_back(std::move(*button));
            stop = line;
        }
        std::reverse(buttons_.begin(), buttons_.end());

        data_.clear();
        std::size_t codeLines = 0;
        std::size_t lastCode = kNone;
        const auto addCode = [&](std::size_t line) {
            const std::string_view text = Text(line);
            const Kind kind = kinds_[line];
            if (IsBlank(text) || kind == Kind::Blank || kind == Kind::ControlOnly || kind == Kind::Unread) {
                ++summary_.LinesLeftOut;
                return;
            }
            if (text.find("@@") != std::string_view::npos)
                Refuse(ImportRefusal::Kind::DoubleAt, line);
            if (lastCode != kNone && !Text(lastCode).empty() && Text(lastCode).back() == '@')
                Refuse(ImportRefusal::Kind::DoubleAt, lastCode);
            if (codeLines > 0)
                data_ += "@@";
            data_ += text;
            ++codeLines;
            lastCode = line;
        };
        for (const std::size_t line : leading)
            addCode(line);
        for (std::size_t line = first; line < end; ++line) {
            if (line == closing) {
                ++summary_.LinesLeftOut;
                continue;
            }
            if (line >= stop && Significant(kinds_[line]))
                continue; // a button
            addCode(line);
        }
        quest_->AppendLocation(std::string(label), data_);
        for (ParsedButton& button : buttons_)
            quest_->AppendButton(std::string(button.Target), std::move(button.Data));
        ++summary_.Locations;
        summary_.Buttons += buttons_.size();
        summary_.CodeLines += codeLines;
    }

    std::string_view text_;
    std::vector<SourceLine> lines_;
    std::vector<Kind> kinds_;
    std::unordered_set<std::size_t> startsClean_;
    std::vector<std::pair<std::size_t, std::size_t>> regions_;
    std::unordered_set<std::string> labels_;
    bool labelsMade_ = false;
    std::optional<ImportRefusal> refused_;
    std::unique_ptr<Quest> quest_;
    ImportSummary summary_;
    std::vector<ParsedButton> buttons_;
    std::string data_;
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

ImportResult ImportScript(std::string_view script)
{
    return Importer(script).Run();
}

} // namespace talewright
