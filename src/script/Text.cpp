// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/Text.h"

#include "script/Fields.h"
#include "urq/Blanks.h"

namespace talewright {

// An empty separator is never found, so the whole text is one piece; the empty text gives {""}.
TExplodeResult Explode(std::string_view separator, std::string_view text)
{
    TExplodeResult result;
    TFieldReader pieces(text, separator);
    while (!pieces.AtEnd())
        result.emplace_back(pieces.Next());
    return result;
}

// Joining the pieces of Explode with the same separator gives the text back.
std::string Join(const std::vector<std::string>& items, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += items[i];
    }
    return joined;
}

std::string TakeLeft(std::string_view text, long long count)
{
    if (count <= 0)
        return {};
    // A count past the end is clamped by substr, giving the whole text.
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string TakeRight(std::string_view text, long long count)
{
    if (count <= 0)
        return {};
    const auto n = static_cast<std::size_t>(count);
    // Example: "abcdef" with count 2 gives "ef"; a count of 6 or more gives the whole text.
    return n >= text.size() ? std::string(text) : std::string(text.substr(text.size() - n));
}

std::string TextBefore(std::string_view text, std::string_view separator)
{
    // An empty separator counts as not found, so the whole text comes back.
    const std::size_t found = separator.empty() ? std::string_view::npos : text.find(separator);
    if (found == std::string_view::npos)
        return std::string(text);
    return TakeLeft(text, static_cast<long long>(found));
}

std::string TextAfter(std::string_view text, std::string_view separator, std::string_view fallback)
{
    const std::size_t found = separator.empty() ? std::string_view::npos : text.find(separator);
    if (found == std::string_view::npos)
        return std::string(fallback);
    // The count is what follows the separator: "goto end" at " " finds 4, count 8 - 4 - 1 = 3,
    // giving "end"; a separator at the very end gives "", not the fallback.
    return TakeRight(text, static_cast<long long>(text.size() - found - separator.size()));
}

std::string Trim(std::string_view text)
{
    return std::string(TrimControlAndSpace(text));
}

bool IsBlank(std::string_view text)
{
    // The empty text counts as blank.
    for (const char c : text)
        if (!IsControlOrSpace(c))
            return false;
    return true;
}

std::string UpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string LowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string WithFinalStop(std::string message)
{
    // Letters, digits and every Cyrillic byte sort above '.', so "Saved" becomes "Saved."; a
    // message ending in "!" or ")" is left as it is, and an empty one stays empty.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

} // namespace talewright
