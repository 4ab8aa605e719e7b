// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ProjectFile.h"

#include "files/FileAccess.h"
#include "files/QuestError.h"
#include "model/Quest.h"
#include "script/Fields.h"

#include <algorithm>
#include <cstring>

namespace talewright {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char* FindByte(const char* from, const char* end, char byte)
{
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
}

// Builds a quest from the lines of a project file, in order, up to the first level that is not a
// whole number. The quest that loading replaces is touched only by Finish.
class ProjectReader {
public:
    // Takes the complete lines at the front of text, and with atEnd the unended last one too;
    // returns how many bytes it took. Once loading has stopped, everything is taken and ignored.
    std::size_t Take(std::string_view text, bool atEnd);
    // Hands over what was read; throws the level's error when loading stopped at one.
    void Finish(Quest& quest);
    // Hands over what was read as a quest of its own, with the level's error beside it.
    TProjectRead Finish();

private:
    void ReadLine(std::string_view line);

    std::unique_ptr<Quest> loaded_ = std::make_unique<Quest>();
    bool stopped_ = false;
    std::optional<std::string> badLevel_;
};

std::size_t ProjectReader::Take(std::string_view text, bool atEnd)
{
    const std::size_t all = text.size();
    if (stopped_)
        return all;
    // A NUL ends the text; the part of its line before it still counts.
    const char* const begin = text.data();
    const char* end = begin + text.size();
    const char* const nul = FindByte(begin, end, '\0');
    if (nul != end) {
        end = nul;
        atEnd = true;
    }
    // CR LF, a lone CR and a lone LF each end a line. The next CR and the next LF are looked up
    // only once passed, so cutting stays one pass over the bytes.
    const char* at = begin;
    const char* lineFeed = FindByte(at, end, '\n');
    const char* carriageReturn = FindByte(at, end, '\r');
    while (at < end && !stopped_) {
        if (lineFeed < at)
            lineFeed = FindByte(at, end, '\n');
        if (carriageReturn < at)
            carriageReturn = FindByte(at, end, '\r');
        const char* const lineEnd = std::min(lineFeed, carriageReturn);
        if (lineEnd == end) {
            if (!atEnd)
                break;
            ReadLine(std::string_view(at, static_cast<std::size_t>(end - at)));
            at = end;
            break;
        }
        const char* next = lineEnd + 1;
        if (*lineEnd == '\r') {
            // The LF of a CR LF may still be on its way.
            if (next == end && !atEnd)
                break;
            if (next < end && *next == '\n')
                ++next;
        }
        ReadLine(std::string_view(at, static_cast<std::size_t>(lineEnd - at)));
        at = next;
    }
    if (nul != begin + all)
        stopped_ = true;
    return stopped_ || atEnd ? all : static_cast<std::size_t>(at - begin);
}

void ProjectReader::ReadLine(std::string_view line)
{
    const TProjectLineFields fields = ProjectLineFields(line);
    const std::optional<std::int32_t> level = ParseLevel(fields.Level);
    if (!level) {
        badLevel_ = std::string(fields.Level);
        stopped_ = true;
        return;
    }
    if (*level == 0)
        loaded_->AppendLocation(std::string(fields.Text), std::string(fields.Data));
    else if (*level == 1)
        loaded_->AppendButton(std::string(fields.Text), std::string(fields.Data));
}

void ProjectReader::Finish(Quest& quest)
{
    // What was read before a bad level stays, as the file's earlier lines were taken over one by one.
    TProjectRead read = Finish();
    quest.ReplaceWith(std::move(*read.Read));
    if (read.LevelError)
        throw *read.LevelError;
}

TProjectRead ProjectReader::Finish()
{
    TProjectRead read;
    read.Read = std::move(loaded_);
    if (badLevel_)
        read.LevelError =
            QuestError("'" + *badLevel_ + "' is not a valid integer value", QuestError::Encoding::QuestCodePage);
    return read;
}

template <typename Output> void WriteProjectLines(const Quest& quest, Output& out)
{
    quest.ForEach([&](const Node& node) {
        out += node.Level() == 0 ? std::string_view("0|") : std::string_view("1|");
        out += node.Text();
        out += '|';
        out += node.Data();
        out += std::string_view("\r\n");
    });
}

} // namespace

std::optional<std::int32_t> ParseLevel(std::string_view field)
{
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ')
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        negative = field[at] == '-';
        ++at;
    }
    const std::string_view rest = field.substr(at);
    std::size_t prefix = 0;
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        prefix = 2;
    else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X"))
        prefix = 1;
    if (prefix > 0) {
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        std::uint32_t pattern = 0;
        for (const char c : digits) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            pattern = pattern * 16 + static_cast<std::uint32_t>(digit);
        }
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }
    if (rest.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (const char c : rest) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string ProjectText(const Quest& quest)
{
    std::size_t size = 0;
    quest.ForEach([&](const Node& node) { size += node.Text().size() + node.Data().size() + 5; });
    std::string text;
    text.reserve(size);
    WriteProjectLines(quest, text);
    return text;
}

void SaveProject(const Quest& quest, const std::filesystem::path& folder)
{
    // Written as it is made, so a save never holds a second copy of the whole quest.
    WriteFileAsMade(folder / kProjectFileName, [&quest](BufferedFileOutput& out) { WriteProjectLines(quest, out); });
}

void LoadProject(Quest& quest, const std::filesystem::path& folder)
{
    // The file is read to its end, piece by piece, before the quest is touched: one that cannot be
    // read leaves the quest as it was, and the file is never held whole beside the quest it makes.
    ProjectReader reader;
    ReadFileInPieces(folder / kProjectFileName,
                     [&reader](std::string_view unread, bool atEnd) { return reader.Take(unread, atEnd); });
    reader.Finish(quest);
}

TProjectRead ReadProject(const std::filesystem::path& folder)
{
    ProjectReader reader;
    ReadFileInPieces(folder / kProjectFileName,
                     [&reader](std::string_view unread, bool atEnd) { return reader.Take(unread, atEnd); });
    return reader.Finish();
}

void LoadProjectText(Quest& quest, std::string_view text)
{
    ProjectReader reader;
    reader.Take(text, true);
    reader.Finish(quest);
}

} // namespace talewright
