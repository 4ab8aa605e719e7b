// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/MapLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talewright {

// A layout made in a process of its own, which the editor can end at any moment: the graph's shape and the
// boxes' sizes go to it as text, and the layout comes back as text. Numbers keep every bit on the way.

// The shape of the graph (how many boxes, each arrow's two ends), the boxes' sizes and the room between layers.
std::string LayoutRequestText(const TMapGraph& graph, const std::vector<TMapRect>& sizes, double layerGap);
// A graph of that shape, its boxes without words, the sizes and the room; false for text that is not a request.
bool ReadLayoutRequest(std::string_view text, TMapGraph& graph, std::vector<TMapRect>& sizes, double& layerGap);

std::string LayoutText(const TMapLayout& layout);
// The layout, when the text is one of that many boxes and arrows.
std::optional<TMapLayout> ReadLayoutText(std::string_view text, std::size_t boxes, std::size_t arrows);

} // namespace talewright
