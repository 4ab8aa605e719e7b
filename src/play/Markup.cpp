// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/Markup.h"

#include "urq/Blanks.h"


#include <cmath>
#include <cstdlib>

namespace talewright::play {

namespace {

// Nesting depths of the open style tags, plus a stack of font or span colours. A run is bold (and
// so on) while its counter is above zero, and its colour is the top of the stack.
struct Style {
    int Bold = 0;
    int Italic = 0;
    int Underline = 0;
    int Strike = 0;
    std::vector<std::uint32_t> Colors;
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lowering is byte-for-byte, so every index into the result is also an index into the text it came
// from.
std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// Accepts "#" with six or three hex digits, or one of the names below, after trimming and
// lowering. Anything else gives kDefaultColor, including "#" alone or a non-hex digit.
std::uint32_t ParseColor(std::string_view text)
{
    text = TrimJs(text);
    const std::string lower = LowerAscii(text);
    if (!lower.empty() && lower[0] == '#') {
        const std::string hex = lower.substr(1);
        if (hex.find_first_not_of("0123456789abcdef") != std::string::npos)
            return TextRun::kDefaultColor;
        if (hex.size() == 6)
            return static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
        // Each short digit is doubled into a byte: "#f80" gives v = 0xF80, so r = 0xF, g = 0x8, b
        // = 0x0, and the result is 0xFF8800.
        if (hex.size() == 3) {
            const auto v = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
            const std::uint32_t r = (v >> 8) & 0xF, g = (v >> 4) & 0xF, b = v & 0xF;
            return (r * 0x11) << 16 | (g * 0x11) << 8 | b * 0x11;
        }
        return TextRun::kDefaultColor;
    }
    static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
        {"black", 0x000000},  {"white", 0xFFFFFF},   {"red", 0xFF0000},     {"green", 0x008000},  {"blue", 0x0000FF},
        {"yellow", 0xFFFF00}, {"gray", 0x808080},    {"grey", 0x808080},    {"silver", 0xC0C0C0}, {"maroon", 0x800000},
        {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF}, {"lime", 0x00FF00},   {"olive", 0x808000},
        {"navy", 0x000080},   {"teal", 0x008080},    {"aqua", 0x00FFFF},    {"cyan", 0x00FFFF},   {"orange", 0xFFA500},
        {"brown", 0xA52A2A},  {"pink", 0xFFC0CB},
    };
    for (const auto& [name, rgb] : kNames)
        if (lower == name)
            return rgb;
    return TextRun::kDefaultColor;
}

// The value of an attribute in a tag's text, quoted or not.
std::string Attribute(std::string_view tag, std::string_view name)
{
    // The name is searched in a lowered copy, so callers pass it in lower case; the value is cut
    // from the tag as written, keeping its case.
    const std::string lower = LowerAscii(tag);
    std::size_t at = 0;
    while ((at = lower.find(name, at)) != std::string::npos) {
        std::size_t after = at + name.size();
        // A match counts only after a space or a quote, never at the tag's start, so "color"
        // inside "bgcolor" is passed over; spaces may stand around "=".
        const bool startsWord = at > 0 && (lower[at - 1] == ' ' || lower[at - 1] == '"' || lower[at - 1] == '\'');
        while (after < lower.size() && lower[after] == ' ')
            ++after;
        if (!startsWord || after >= lower.size() || lower[after] != '=') {
            at = after;
            continue;
        }
        ++after;
        while (after < lower.size() && lower[after] == ' ')
            ++after;
        // A quoted value runs to the same quote, or to the end when it is not closed. For font
        // color="#f00" the name is at 5, the quote at 11 and the close at 16, giving #f00.
        if (after < tag.size() && (tag[after] == '"' || tag[after] == '\'')) {
            const std::size_t close = tag.find(tag[after], after + 1);
            return std::string(
                tag.substr(after + 1, close == std::string_view::npos ? std::string_view::npos : close - after - 1));
        }
        // An unquoted value ends at a space or '>', or at the end of the text.
        const std::size_t end = tag.find_first_of(" >", after);
        return std::string(tag.substr(after, end == std::string_view::npos ? std::string_view::npos : end - after));
    }
    return {};
}

// The color attribute wins; otherwise a color property in the style attribute is read from its ':'
// to the next ';' or the end.
std::uint32_t ColorOfTag(std::string_view tag)
{
    const std::string color = Attribute(tag, "color");
    if (!color.empty())
        return ParseColor(color);
    const std::string style = LowerAscii(Attribute(tag, "style"));
    const std::size_t at = style.find("color");
    // Only the first "color" in the style is looked at, and it counts only at the start or after
    // ';' or a space, so background-color is not taken for the text colour.
    if (at != std::string::npos && (at == 0 || style[at - 1] == ';' || style[at - 1] == ' ')) {
        const std::size_t colon = style.find(':', at);
        if (colon != std::string::npos)
            return ParseColor(std::string_view(style).substr(colon + 1, style.find(';', colon) - colon - 1));
    }
    return TextRun::kDefaultColor;
}

// Indexed by code minus 128, so only codes 128 to 159 may be passed, as Entity does.
char32_t Windows1252Extra(long code)
{
    static constexpr char32_t kTable[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                            0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    return kTable[code - 128];
}

// An entity at text[at] ("&..."): the character, and how many bytes it took; 0 when it is none.
std::size_t Entity(std::string_view text, std::size_t at, std::string& out)
{
    const std::size_t semicolon = text.find(';', at);
    // A ';' more than 12 bytes past the '&' means no entity, which also bounds the digits strtol
    // reads.
    if (semicolon == std::string_view::npos || semicolon - at > 12)
        return 0;
    const std::string_view name = text.substr(at + 1, semicolon - at - 1);
    if (!name.empty() && name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() ||
            digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos)
            return 0;
        long code = std::strtol(std::string(digits).c_str(), nullptr, hex ? 16 : 10);
        char32_t character = static_cast<char32_t>(code);
        // NUL, anything past U+10FFFF and the surrogates become U+FFFD, while codes 128 to 159 go
        // through the table above. For example, "&#65;" at 0 takes 5 bytes.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            character = 0xFFFD;
        else if (code >= 128 && code <= 159)
            character = Windows1252Extra(code);
        AppendUtf8(out, character);
        return semicolon - at + 1;
    }
    // Named entities match case-sensitively against this list only; any other name is left as
    // text.
    static constexpr std::pair<std::string_view, char32_t> kNames[] = {
        {"amp", '&'},    {"lt", '<'},     {"gt", '>'},       {"quot", '"'},     {"apos", '\''}, {"nbsp", 0xA0},
        {"laquo", 0xAB}, {"raquo", 0xBB}, {"mdash", 0x2014}, {"ndash", 0x2013}, {"copy", 0xA9},
    };
    for (const auto& [entity, character] : kNames)
        if (name == entity) {
            AppendUtf8(out, character);
            return semicolon - at + 1;
        }
    return 0;
}

// Turns one segment into runs appended to runs_. Text gathers in text_ under the current style and
// is flushed into a run whenever a style or colour tag changes, and at the end.
class Renderer {
public:
    Renderer(std::vector<TextRun>& runs, std::uint32_t color, int link) : runs_(runs), color_(color), link_(link) {}

    void Feed(std::string_view html)
    {
        for (std::size_t at = 0; at < html.size();) {
            const char c = html[at];
            // '<' starts a tag only when a '>' follows and the next byte is a letter, '/' or '!';
            // otherwise, as in "a < b", it is shown as text. A comment is skipped only up to its
            // first '>'.
            if (c == '<') {
                const std::size_t close = html.find('>', at);
                const bool isTag = close != std::string_view::npos && at + 1 < html.size() &&
                                   (std::isalpha(static_cast<unsigned char>(html[at + 1])) || html[at + 1] == '/' ||
                                    html[at + 1] == '!');
                if (isTag) {
                    Tag(html.substr(at + 1, close - at - 1));
                    at = close + 1;
                    continue;
                }
            } else if (c == '&') {
                // Entity writes the decoded character into text_ itself; an '&' that starts no
                // entity falls through and is shown.
                const std::size_t used = Entity(html, at, text_);
                if (used > 0) {
                    at += used;
                    continue;
                }
            }
            // Every other byte is one Windows-1251 character, re-encoded as UTF-8.
            AppendUtf8(text_, FromWindows1251(static_cast<unsigned char>(c)));
            ++at;
        }
        Flush();
    }

private:
    // The name ends at a space, a '/' or a tab and is compared in lower case. Tags not handled
    // here are dropped without flushing.
    void Tag(std::string_view tag)
    {
        const bool closing = !tag.empty() && tag[0] == '/';
        std::string_view nameText = closing ? tag.substr(1) : tag;
        const std::size_t end = nameText.find_first_of(" /\t");
        const std::string name = LowerAscii(nameText.substr(0, end));
        // A line break joins the pending text, so it takes the style of the text around it.
        if (name == "br") {
            text_ += '\n';
            return;
        }
        int* counter = name == "b" || name == "strong"                    ? &style_.Bold
                       : name == "i" || name == "em"                      ? &style_.Italic
                       : name == "u"                                      ? &style_.Underline
                       : name == "s" || name == "strike" || name == "del" ? &style_.Strike
                                                                          : nullptr;
        const bool colors = name == "font" || name == "span";
        if (counter == nullptr && !colors)
            return;
        // Flushing first keeps the text before the tag in the style it was written in.
        Flush();
        if (counter != nullptr) {
            *counter = closing ? std::max(0, *counter - 1) : *counter + 1;
            return;
        }
        // Font and span share one stack: any closing one pops the last colour. An opening one that
        // names no usable colour repeats the outer colour, so its closing tag still pops the right
        // entry.
        if (closing) {
            if (!style_.Colors.empty())
                style_.Colors.pop_back();
        } else {
            const std::uint32_t color = ColorOfTag(tag);
            style_.Colors.push_back(color == TextRun::kDefaultColor && !style_.Colors.empty() ? style_.Colors.back()
                                                                                              : color);
        }
    }

    // Merges into the last run when all styles, colour and link match and neither is a link, so
    // linked pieces always stay separate runs.
    void Flush()
    {
        if (text_.empty())
            return;
        TextRun run;
        run.Text = std::move(text_);
        // A moved-from string is valid but unspecified, so it is cleared before more text gathers.
        text_.clear();
        run.Bold = style_.Bold > 0;
        run.Italic = style_.Italic > 0;
        run.Underline = style_.Underline > 0;
        run.Strike = style_.Strike > 0;
        // Uses the innermost tag's colour unless it is the default, in which case the segment's
        // colour applies.
        run.Color =
            !style_.Colors.empty() && style_.Colors.back() != TextRun::kDefaultColor ? style_.Colors.back() : color_;
        run.Link = link_;
        if (!runs_.empty()) {
            TextRun& last = runs_.back();
            if (last.Bold == run.Bold && last.Italic == run.Italic && last.Underline == run.Underline &&
                last.Strike == run.Strike && last.Color == run.Color && last.Link == run.Link && run.Link < 0) {
                last.Text += run.Text;
                return;
            }
        }
        runs_.push_back(std::move(run));
    }

    std::vector<TextRun>& runs_;
    std::uint32_t color_;
    int link_;
    Style style_;
    std::string text_;
};

} // namespace

// A fresh Renderer per call, so tags left open in one segment do not style the next.
void AppendMarkup(std::vector<TextRun>& runs, std::string_view html, std::uint32_t color, int link)
{
    Renderer(runs, color, link).Feed(html);
}

// Styles, colours and links are dropped; "<br>" becomes "\n".
std::string PlainText(std::string_view html)
{
    std::vector<TextRun> runs;
    AppendMarkup(runs, html, TextRun::kDefaultColor, -1);
    std::string text;
    for (const TextRun& run : runs)
        text += run.Text;
    return text;
}

std::uint32_t ColorOf(const Value& value)
{
    if (value.IsNumber()) {
        const double number = value.AsNumberUnchecked();
        // The negated test also sends NaN to the default; a fraction is truncated by the cast.
        if (!(number > 0) || number > 0xFFFFFF)
            return TextRun::kDefaultColor;
        const auto bgr = static_cast<std::uint32_t>(number);
        // The bytes are swapped from 0xBBGGRR: 255 (0x0000FF) becomes 0xFF0000.
        return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    }
    if (value.IsString())
        return ParseColor(value.AsStringUnchecked());
    return TextRun::kDefaultColor;
}

} // namespace talewright::play
