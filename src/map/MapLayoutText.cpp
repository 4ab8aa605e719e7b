// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapLayoutText.h"

#include <charconv>
#include <cstddef>

namespace talewright {

namespace {

// Turns a map's layout request, and the layout that answers it, into text and back, so a layout
// can be made in a process of its own. Each text opens with a fixed header line that names its
// kind and form. Numbers follow, separated by blanks and line ends, with counts first so a reader
// knows how many follow. The writers put every number in its shortest form that reads back
// exactly. The readers accept only text that the matching writer could have made, with nothing but
// blanks after its last number.
constexpr std::string_view kRequestHeader = "talewright map layout request 1\n";
constexpr std::string_view kLayoutHeader = "talewright map layout 1\n";
// A count beyond any map, so that a broken text cannot make a reader reserve without end.
constexpr std::size_t kMostItems = 100'000'000;

template <typename Number> void Append(std::string& text, Number number, char after)
{
    // 32 bytes hold any size_t in decimal and the shortest round-trip form of any double.
    char digits[32];
    // The shortest form that reads back as the same value.
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    text.append(digits, written.ptr);
    text += after;
}

// Reads numbers separated by blanks and line ends, one after another.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    template <typename Number> bool Read(Number& number)
    {
        // Only spaces and line ends are skipped; a tab or any other byte makes the next from_chars
        // fail, and with it the whole read.
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == '\n'))
            text_.remove_prefix(1);
        const auto read = std::from_chars(text_.data(), text_.data() + text_.size(), number);
        if (read.ec != std::errc() || read.ptr == text_.data())
            return false;
        text_.remove_prefix(static_cast<std::size_t>(read.ptr - text_.data()));
        return true;
    }
    bool Count(std::size_t& count) { return Read(count) && count <= kMostItems; }
    bool AtEnd()
    {
        while (!text_.empty() && (text_.front() == ' ' || text_.front() == '\n'))
            text_.remove_prefix(1);
        return text_.empty();
    }

private:
    std::string_view text_;
};

bool Headed(std::string_view& text, std::string_view header)
{
    // The header must match byte for byte, its line end included; on success the text moves past
    // it, so the numbers come next.
    if (!text.starts_with(header))
        return false;
    text.remove_prefix(header.size());
    return true;
}

} // namespace

std::string LayoutRequestText(const TMapGraph& graph, const std::vector<TMapRect>& sizes, double layerGap)
{
    // Example: two boxes of 72 by 36, one arrow from box 0 to box 1 and a gap of 86.4 give the
    // header, then "2 1 86.4", "72 36" twice and "0 1", each on its own line.
    std::string text(kRequestHeader);
    Append(text, graph.Boxes.size(), ' ');
    Append(text, graph.Arrows.size(), ' ');
    Append(text, layerGap, '\n');
    for (std::size_t i = 0; i < graph.Boxes.size(); ++i) {
        // A box without a given size is written as 0 by 0.
        const TMapRect size = i < sizes.size() ? sizes[i] : TMapRect{};
        Append(text, size.Width, ' ');
        Append(text, size.Height, '\n');
    }
    for (const TMapArrow& arrow : graph.Arrows) {
        Append(text, arrow.From, ' ');
        Append(text, arrow.To, '\n');
    }
    return text;
}

bool ReadLayoutRequest(std::string_view text, TMapGraph& graph, std::vector<TMapRect>& sizes, double& layerGap)
{
    if (!Headed(text, kRequestHeader))
        return false;
    NumberReader reader(text);
    std::size_t boxes = 0;
    std::size_t arrows = 0;
    if (!reader.Count(boxes) || !reader.Count(arrows) || !reader.Read(layerGap))
        return false;
    // The graph is reset before the loops, so a false return can leave it and sizes partly filled.
    graph = TMapGraph{};
    graph.Boxes.resize(boxes);
    sizes.assign(boxes, TMapRect{});
    for (TMapRect& size : sizes)
        if (!reader.Read(size.Width) || !reader.Read(size.Height))
            return false;
    graph.Arrows.resize(arrows);
    // Each end must name a box, so the layout can index its nodes by From and To.
    for (TMapArrow& arrow : graph.Arrows)
        if (!reader.Read(arrow.From) || !reader.Read(arrow.To) || arrow.From >= boxes || arrow.To >= boxes)
            return false;
    // Anything but blanks after the last arrow makes the request false.
    return reader.AtEnd();
}

std::string LayoutText(const TMapLayout& layout)
{
    std::string text(kLayoutHeader);
    Append(text, layout.Width, ' ');
    Append(text, layout.Height, '\n');
    for (const TMapRect& box : layout.Boxes) {
        Append(text, box.X, ' ');
        Append(text, box.Y, ' ');
        Append(text, box.Width, ' ');
        Append(text, box.Height, '\n');
    }
    for (const std::vector<TMapPoint>& path : layout.Arrows) {
        // Each path is its point count and then its points, on one line: an empty path is "0"
        // alone, and four points are "4" followed by eight numbers.
        Append(text, path.size(), path.empty() ? '\n' : ' ');
        for (std::size_t i = 0; i < path.size(); ++i) {
            Append(text, path[i].X, ' ');
            Append(text, path[i].Y, i + 1 < path.size() ? ' ' : '\n');
        }
    }
    return text;
}

std::optional<TMapLayout> ReadLayoutText(std::string_view text, std::size_t boxes, std::size_t arrows)
{
    if (!Headed(text, kLayoutHeader))
        return std::nullopt;
    NumberReader reader(text);
    TMapLayout layout;
    if (!reader.Read(layout.Width) || !reader.Read(layout.Height))
        return std::nullopt;
    // The counts of boxes and arrows come from the caller, not the text: a layout of another graph
    // fails on a number too few, or on text left over.
    layout.Boxes.resize(boxes);
    for (TMapRect& box : layout.Boxes)
        if (!reader.Read(box.X) || !reader.Read(box.Y) || !reader.Read(box.Width) || !reader.Read(box.Height))
            return std::nullopt;
    layout.Arrows.resize(arrows);
    for (std::vector<TMapPoint>& path : layout.Arrows) {
        std::size_t points = 0;
        if (!reader.Count(points))
            return std::nullopt;
        path.resize(points);
        for (TMapPoint& point : path)
            if (!reader.Read(point.X) || !reader.Read(point.Y))
                return std::nullopt;
    }
    if (!reader.AtEnd())
        return std::nullopt;
    return layout;
}

} // namespace talewright
