#include "files/ProjectFile.h"

#include "files/FileAccess.h"
#include "files/QuestError.h"
#include "model/Quest.h"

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

// Cuts off the next line; CR LF, a lone CR and a lone LF each end one.
std::string_view NextLine(std::string_view& text)
{
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    const std::string_view line = text.substr(0, end);
    std::size_t next = end;
    if (next < text.size()) {
        next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
    }
    text.remove_prefix(next);
    return line;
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
    quest.ForEach([&](const Node& node) {
        text += node.Level() == 0 ? "0|" : "1|";
        text += node.Text();
        text += '|';
        text += node.Data();
        text += "\r\n";
    });
    return text;
}

void SaveProject(const Quest& quest, const std::filesystem::path& folder)
{
    WriteFileAtomically(folder / kProjectFileName, ProjectText(quest));
}

void LoadProject(Quest& quest, const std::filesystem::path& folder)
{
    const std::string content = ReadWholeFile(folder / kProjectFileName);
    LoadProjectText(quest, content);
}

void LoadProjectText(Quest& quest, std::string_view text)
{
    // A NUL ends the text; the part of its line before it still counts.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    Quest loaded;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        const std::size_t firstBar = line.find('|');
        const std::string_view field = line.substr(0, firstBar);
        const std::optional<std::int32_t> level = ParseLevel(field);
        if (!level) {
            // What was read so far stays, as the file's earlier lines were taken over one by one.
            quest.ReplaceWith(std::move(loaded));
            throw QuestError("'" + std::string(field) + "' is not a valid integer value",
                             QuestError::Encoding::QuestCodePage);
        }
        if (*level != 0 && *level != 1)
            continue;
        std::string_view nodeText;
        std::string_view data;
        if (firstBar != std::string_view::npos) {
            const std::string_view afterLevel = line.substr(firstBar + 1);
            const std::size_t secondBar = afterLevel.find('|');
            nodeText = afterLevel.substr(0, secondBar);
            if (secondBar != std::string_view::npos)
                data = afterLevel.substr(secondBar + 1);
        }
        if (*level == 0)
            loaded.AppendLocation(std::string(nodeText), std::string(data));
        else
            loaded.AppendButton(std::string(nodeText), std::string(data));
    }
    quest.ReplaceWith(std::move(loaded));
}

} // namespace talewright
