// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapLayout.h"

#include <dlfcn.h>
#include <gvc.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

// The engine's accessors are C macros that cast.
#pragma GCC diagnostic ignored "-Wold-style-cast"

namespace talewright {

namespace {

std::mutex& EngineLock()
{
    static std::mutex lock;
    return lock;
}

// A context with the layered layout alone, taken from the engine's folder of plugins. The engine's own
// context also loads a text layout plugin and the font libraries behind it, for labels the map never
// gives it: some megabytes, and a few milliseconds before the first map. Null when the plugin is not
// where the engine's library lies.
GVC_t* LayeredLayoutOnly()
{
    Dl_info engine{};
    void* const entry = dlsym(RTLD_DEFAULT, "gvContext");
    if (entry == nullptr || dladdr(entry, &engine) == 0 || engine.dli_fname == nullptr)
        return nullptr;
    std::string path(engine.dli_fname);
    path.erase(path.rfind('/') + 1);
    path += "graphviz/libgvplugin_dot_layout.so.6";
    // Kept loaded for the program's life, as the context that uses it is.
    void* const plugin = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr)
        return nullptr;
    auto* const library = static_cast<gvplugin_library_t*>(dlsym(plugin, "gvplugin_dot_layout_LTX_library"));
    if (library == nullptr)
        return nullptr;
    GVC_t* const context = gvContextPlugins(nullptr, 0);
    gvAddLibrary(context, library);
    return context;
}

// Made once: making a context reads the engine's list of plugins again.
GVC_t* Context()
{
    static GVC_t* const context = [] {
        GVC_t* const lean = LayeredLayoutOnly();
        return lean != nullptr ? lean : gvContext();
    }();
    return context;
}

std::string Inches(double points)
{
    return std::to_string(points / 72.0);
}

void Set(void* object, const char* name, const std::string& value)
{
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

// Which arrows the engine lays out. All of a small map. Of a larger one, the arrows that first reach
// each box going out from the first box both ways: a forest, whose layers the engine finds at once,
// where an arrow that runs back across many layers would cost it a node on every layer it crosses.
std::vector<bool> ArrowsLaidOut(const TMapGraph& graph)
{
    constexpr std::size_t kAllArrows = 40;
    std::vector<bool> laidOut(graph.Arrows.size(), graph.Boxes.size() <= kAllArrows);
    if (graph.Boxes.size() <= kAllArrows)
        return laidOut;
    std::vector<std::vector<std::size_t>> touching(graph.Boxes.size());
    for (std::size_t i = 0; i < graph.Arrows.size(); ++i) {
        touching[graph.Arrows[i].From].push_back(i);
        touching[graph.Arrows[i].To].push_back(i);
    }
    std::vector<bool> reached(graph.Boxes.size(), false);
    std::vector<std::size_t> queue;
    // From the boxes reached so far: along the arrows only, then both ways.
    const auto grow = [&](bool forwardOnly) {
        for (std::size_t next = 0; next < queue.size(); ++next) {
            for (const std::size_t arrow : touching[queue[next]]) {
                const bool forward = graph.Arrows[arrow].From == queue[next];
                if (forwardOnly && !forward)
                    continue;
                const std::size_t other = forward ? graph.Arrows[arrow].To : graph.Arrows[arrow].From;
                if (reached[other])
                    continue;
                reached[other] = true;
                laidOut[arrow] = true;
                queue.push_back(other);
            }
        }
    };
    for (std::size_t root = 0; root < graph.Boxes.size(); ++root) {
        if (reached[root])
            continue;
        reached[root] = true;
        queue.assign(1, root);
        grow(true);
        grow(false);
    }
    return laidOut;
}

// An arrow the engine did not lay out: a curve from the side of one box to the side of the other, or
// over the top when it runs back; a loop on the box's corner when it leads to its own box.
std::vector<TMapPoint> DirectPath(const TMapRect& from, const TMapRect& to)
{
    const double fromRight = from.X + from.Width / 2;
    const double toLeft = to.X - to.Width / 2;
    if (&from == &to) {
        const TMapPoint start{fromRight - 8, from.Y - from.Height / 2};
        const TMapPoint end{fromRight, from.Y - from.Height / 2 + 8};
        return {start, {start.X + 4, start.Y - 24}, {end.X + 24, end.Y - 4}, end};
    }
    if (toLeft > fromRight) {
        const TMapPoint start{fromRight, from.Y};
        const TMapPoint end{toLeft, to.Y};
        const double bend = (end.X - start.X) / 2;
        return {start, {start.X + bend, start.Y}, {end.X - bend, end.Y}, end};
    }
    const TMapPoint start{from.X, from.Y - from.Height / 2};
    const TMapPoint end{to.X, to.Y - to.Height / 2};
    const double lift = 30 + std::abs(start.X - end.X) / 8;
    const double top = std::min(start.Y, end.Y) - lift;
    return {start, {start.X, top}, {end.X, top}, end};
}

} // namespace

TMapLayout LayOutMap(const TMapGraph& graph, const std::vector<TMapRect>& sizes, double layerGap)
{
    TMapLayout layout;
    layout.Boxes.resize(graph.Boxes.size());
    layout.Arrows.resize(graph.Arrows.size());
    if (graph.Boxes.empty())
        return layout;

    const std::lock_guard<std::mutex> hold(EngineLock());
    GVC_t* context = Context();
    Agraph_t* g = agopen(const_cast<char*>("map"), Agdirected, nullptr);
    Set(g, "rankdir", "LR");
    Set(g, "nodesep", "0.25");
    // Room between the layers for the buttons' titles on the arrows.
    Set(g, "ranksep", Inches(std::max(layerGap, kLayerGap)));
    // Many boxes: fewer rounds spent on crossings, and straight arrows rather than routed curves.
    const bool large = graph.Boxes.size() > 200;
    if (large) {
        Set(g, "mclimit", "0.2");
        Set(g, "splines", "line");
    }
    std::vector<Agnode_t*> nodes(graph.Boxes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::string name = "b" + std::to_string(i);
        nodes[i] = agnode(g, name.data(), 1);
        Set(nodes[i], "shape", "box");
        Set(nodes[i], "fixedsize", "true");
        Set(nodes[i], "label", "");
        const TMapRect size = i < sizes.size() ? sizes[i] : TMapRect{0, 0, 72, 36};
        Set(nodes[i], "width", Inches(size.Width));
        Set(nodes[i], "height", Inches(size.Height));
    }
    const std::vector<bool> laidOut = ArrowsLaidOut(graph);
    std::vector<Agedge_t*> edges(graph.Arrows.size(), nullptr);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const TMapArrow& arrow = graph.Arrows[i];
        if (laidOut[i])
            edges[i] = agedge(g, nodes[arrow.From], nodes[arrow.To], nullptr, 1);
    }
    gvLayout(context, g, "dot");

    const boxf bounds = GD_bb(g);
    const double top = bounds.UR.y;
    const double left = bounds.LL.x;
    layout.Width = bounds.UR.x - bounds.LL.x;
    layout.Height = bounds.UR.y - bounds.LL.y;
    const auto point = [&](pointf p) { return TMapPoint{p.x - left, top - p.y}; };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TMapPoint centre = point(ND_coord(nodes[i]));
        layout.Boxes[i] = TMapRect{centre.X, centre.Y, ND_width(nodes[i]) * 72.0, ND_height(nodes[i]) * 72.0};
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i] == nullptr) {
            const TMapArrow& arrow = graph.Arrows[i];
            layout.Arrows[i] = DirectPath(layout.Boxes[arrow.From], layout.Boxes[arrow.To]);
            continue;
        }
        const splines* spline = ED_spl(edges[i]);
        if (spline == nullptr || spline->size < 1)
            continue;
        const bezier& curve = spline->list[0];
        std::vector<TMapPoint>& path = layout.Arrows[i];
        for (int p = 0; p < curve.size; ++p)
            path.push_back(point(curve.list[p]));
        // The engine ends the curve short of the box, where the arrow's head begins.
        if (curve.eflag && !path.empty()) {
            const TMapPoint head = point(curve.ep);
            const TMapPoint last = path.back();
            path.push_back(last);
            path.push_back(head);
            path.push_back(head);
        }
    }
    gvFreeLayout(context, g);
    agclose(g);
    return layout;
}

} // namespace talewright
