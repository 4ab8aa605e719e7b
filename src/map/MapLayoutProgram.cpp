// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out the map whose shape comes on standard input and writes where its boxes and arrows go. The editor
// runs this for a large map, so that giving the layout up ends a process instead of leaving the layout
// engine to run to its end.
#include "map/MapLayoutText.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main()
{
    std::ios::sync_with_stdio(false);
    const std::string request{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    talewright::TMapGraph graph;
    std::vector<talewright::TMapRect> sizes;
    double layerGap = 0;
    if (!talewright::ReadLayoutRequest(request, graph, sizes, layerGap)) {
        std::fputs("talewright-map-layout: standard input is not a map to lay out\n", stderr);
        return 2;
    }
    const std::string layout = talewright::LayoutText(talewright::LayOutMap(graph, sizes, layerGap));
    std::cout.write(layout.data(), static_cast<std::streamsize>(layout.size()));
    std::cout.flush();
    return std::cout ? 0 : 1;
}
