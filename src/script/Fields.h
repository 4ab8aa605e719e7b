// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {

// The pieces of a text cut at a separator, read one after another as views into the text: the
// pieces of Explode, without making them. Every reader of a node's fields goes through it, so the
// "|" of a node's data and a project line, and the "@@" between code lines, are cut in one place.
class TFieldReader {
public:
    TFieldReader(std::string_view text, std::string_view separator) : rest_(text), separator_(separator) {}

    // Whether every piece has been read; a text always has at least one, the empty text included.
    bool AtEnd() const { return done_; }

    // The next piece; the empty view once every piece has been read.
    std::string_view Next()
    {
        if (done_)
            return {};
        const std::size_t found = separator_.empty() ? std::string_view::npos : rest_.find(separator_);
        if (found == std::string_view::npos) {
            done_ = true;
            return rest_;
        }
        const std::string_view piece = rest_.substr(0, found);
        rest_.remove_prefix(found + separator_.size());
        return piece;
    }

    // What has not been read yet, separators and all: the pieces still to come joined again.
    std::string_view Rest() const { return done_ ? std::string_view() : rest_; }

private:
    std::string_view rest_;
    std::string_view separator_;
    bool done_ = false;
};

// A location's code: element 0 of its data cut at "|"; anything behind a "|" is not read.
inline std::string_view LocationCode(std::string_view locationData)
{
    return TFieldReader(locationData, "|").Next();
}

// Calls visit(line) for each code line of a location's data: the pieces of its code cut at "@@",
// empty ones included.
template <typename Visit> void ForEachCodeLine(std::string_view locationData, Visit&& visit)
{
    TFieldReader lines(LocationCode(locationData), "@@");
    while (!lines.AtEnd())
        visit(lines.Next());
}

// A button's data: elements 0, 1 and 2 cut at "|", a missing one empty; further ones are not read.
struct TButtonFields {
    std::string_view Title;
    std::string_view Condition;
    std::string_view Commands;
};

inline TButtonFields ButtonFields(std::string_view buttonData)
{
    TFieldReader fields(buttonData, "|");
    TButtonFields button;
    button.Title = fields.Next();
    button.Condition = fields.Next();
    button.Commands = fields.Next();
    return button;
}

// A project file line: the level field, the node's text, and its data, which runs to the end of
// the line, "|" and all.
struct TProjectLineFields {
    std::string_view Level;
    std::string_view Text;
    std::string_view Data;
};

inline TProjectLineFields ProjectLineFields(std::string_view line)
{
    TFieldReader fields(line, "|");
    TProjectLineFields read;
    read.Level = fields.Next();
    read.Text = fields.Next();
    read.Data = fields.Rest();
    return read;
}

// Where a typed text is stored: among the "|"-separated fields of a node's data and of a project
// line, or also inside a location's code, whose lines are separated by "@@".
enum class TTextPlace { Field, LocationCode };

// A separator inside a typed text, which would cut the text where it is stored when it is read back.
struct TSeparatorInText {
    std::size_t Position;
    std::string_view Separator;
};

// The first separator that the text may not hold in its place; nullopt when it holds none.
inline std::optional<TSeparatorInText> SeparatorIn(std::string_view text, TTextPlace place)
{
    std::size_t found = text.find('|');
    std::string_view separator = "|";
    if (place == TTextPlace::LocationCode) {
        const std::size_t lineSeparator = text.find("@@");
        if (lineSeparator < found) {
            found = lineSeparator;
            separator = "@@";
        }
    }
    if (found == std::string_view::npos)
        return std::nullopt;
    return TSeparatorInText{found, separator};
}

// The first code line that would run into the next one when the lines are joined with "@@": one
// that ends in "@" and is not the last, since "@@@" is read back as "@@" and then "@". nullopt when
// the lines come back as they are.
inline std::optional<std::size_t> LineRunningIntoTheNext(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].back() == '@')
            return i;
    return std::nullopt;
}

} // namespace talewright
