// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/MapGraph.h"

#include <vector>

namespace talewright {

struct TMapPoint {
    double X = 0;
    double Y = 0;
};

// A box's centre and size, in points, y growing downwards.
struct TMapRect {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
};

// Where the boxes stand and how the arrows run between them.
struct TMapLayout {
    // By the graph's boxes.
    std::vector<TMapRect> Boxes;
    // By the graph's arrows: a cubic Bézier path, its start and then three points a segment, which
    // ends at the arrow's head; empty when the layout gave none.
    std::vector<std::vector<TMapPoint>> Arrows;
    double Width = 0;
    double Height = 0;
};

// The least room between two layers, in points: enough for a short button title on an arrow.
inline constexpr double kLayerGap = 86.4;

// Lays the graph out in layers that run left to right along the arrows, with boxes of the given
// sizes (points, by the graph's boxes) that never overlap, and at least layerGap points between
// layers. Layouts run one at a time, whatever the thread: the layout engine keeps state of its own.
TMapLayout LayOutMap(const TMapGraph& graph, const std::vector<TMapRect>& sizes, double layerGap = kLayerGap);

} // namespace talewright
