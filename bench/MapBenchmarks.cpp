// SPDX-License-Identifier: GPL-3.0-or-later
// The map of a quest: the neighbourhood of a location of the huge quest, made and laid out within a
// frame, and whole maps of 200 and 2,000 locations, with what the map holds beside the file's size.
// Times are the processor's: the layout runs on one thread, and a busy machine stretches the wall clock.
#include "BenchSupport.h"
#include "QuestGenerator.h"

#include "files/ProjectFile.h"
#include "map/MapGraph.h"
#include "map/MapLayout.h"
#include "model/LocationLabels.h"
#include "model/Quest.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <stdexcept>

using namespace talewright;
using namespace talewright::bench;

namespace {

struct Corpus {
    std::size_t locations = 0;
    std::size_t projectBytes = 0;
    Quest quest;
    // The editor keeps this table for its marks; the map only looks targets up in it.
    LocationLabels labels;
};

std::unique_ptr<TemporaryFolder> root;

std::unique_ptr<Corpus> Made(std::size_t locations)
{
    auto corpus = std::make_unique<Corpus>();
    corpus->locations = locations;
    const std::filesystem::path folder = root->Path() / std::to_string(locations);
    const std::string project = GenerateProjectText(locations);
    corpus->projectBytes = project.size();
    WriteProjectFile(folder, project);
    LoadProject(corpus->quest, folder);
    if (corpus->quest.TopLevelCount() != locations)
        throw std::logic_error("the generated quest did not load whole");
    corpus->labels.Rebuild(corpus->quest);
    // The editor makes the summaries while it waits for input after a load.
    corpus->quest.UpdateTargetSummaries();
    return corpus;
}

std::vector<TMapRect> Sizes(const TMapGraph& graph)
{
    // The window measures each box's words; a typical box.
    return std::vector<TMapRect>(graph.Boxes.size(), TMapRect{0, 0, 120, 40});
}

std::size_t HeldBytes(const TMapGraph& graph, const TMapLayout& layout)
{
    std::size_t bytes = graph.Boxes.capacity() * sizeof(TMapBox) + graph.Arrows.capacity() * sizeof(TMapArrow) +
                        layout.Boxes.capacity() * sizeof(TMapRect) + layout.Arrows.capacity() * sizeof(layout.Arrows[0]);
    for (const TMapBox& box : graph.Boxes)
        bytes += box.Label.capacity() + box.FirstLine.capacity();
    for (const TMapArrow& arrow : graph.Arrows)
        bytes += arrow.Title.capacity();
    for (const auto& path : layout.Arrows)
        bytes += path.capacity() * sizeof(TMapPoint);
    return bytes;
}

// Depth 2 around one location after another across the huge quest, as clicks would ask for them.
void Neighbourhood2(benchmark::State& state)
{
    static std::unique_ptr<Corpus> huge = Made(kHugeLocations);
    const TResolveTarget resolve = [](std::string_view target) { return huge->labels.First(target); };
    std::size_t row = 0;
    double worstMs = 0;
    double sumMs = 0;
    std::size_t runs = 0;
    std::size_t mostBoxes = 0;
    std::size_t mostBytes = 0;
    double graphMs = 0;
    for (auto _ : state) {
        row = (row + 7919) % huge->quest.TopLevelCount();
        const std::clock_t start = std::clock();
        const TMapGraph graph = Neighbourhood(huge->quest, huge->quest.TopLevel(row), 2, resolve);
        const std::clock_t made = std::clock();
        const TMapLayout layout = LayOutMap(graph, Sizes(graph));
        const double ms = static_cast<double>(std::clock() - start) * 1e3 / CLOCKS_PER_SEC;
        graphMs += static_cast<double>(made - start) * 1e3 / CLOCKS_PER_SEC;
        mostBoxes = std::max(mostBoxes, graph.Boxes.size());
        mostBytes = std::max(mostBytes, HeldBytes(graph, layout));
        if (graph.Boxes.size() <= 200) {
            worstMs = std::max(worstMs, ms);
            sumMs += ms;
            ++runs;
        }
    }
    state.counters["boxes_max"] = static_cast<double>(mostBoxes);
    state.counters["ms_mean"] = runs == 0 ? 0 : sumMs / static_cast<double>(runs);
    state.counters["ms_worst"] = worstMs;
    state.counters["graph_ms_mean"] = graphMs / static_cast<double>(state.iterations());
    state.counters["held_per_file"] = static_cast<double>(mostBytes) / static_cast<double>(huge->projectBytes);
}

void WholeMapOf(benchmark::State& state, std::size_t locations)
{
    const std::unique_ptr<Corpus> corpus = Made(locations);
    const TResolveTarget resolve = [&corpus](std::string_view target) { return corpus->labels.First(target); };
    double seconds = 0;
    std::size_t arrows = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        const TMapGraph graph = WholeMap(corpus->quest, resolve);
        const TMapLayout layout = LayOutMap(graph, Sizes(graph));
        seconds = std::max(seconds, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        arrows = graph.Arrows.size();
    }
    state.counters["arrows"] = static_cast<double>(arrows);
    state.counters["seconds_worst"] = seconds;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareAllocatorForLargeQuests();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    root = std::make_unique<TemporaryFolder>();
    benchmark::RegisterBenchmark("MapNeighbourhood2/huge", Neighbourhood2)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::RegisterBenchmark("WholeMap/200", WholeMapOf, 200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WholeMap/2000", WholeMapOf, 2000)->Unit(benchmark::kMillisecond);
    const int status = RunAndSummarise({
        Comparison::Counted("Map at depth 2 of the huge quest, worst ms (up to 200 boxes)", "MapNeighbourhood2/huge",
                            "ms_worst", 16),
        Comparison::Counted("Map's memory, huge / file", "MapNeighbourhood2/huge", "held_per_file", 0.1),
        Comparison::Counted("Whole map of 200 locations, s", "WholeMap/200", "seconds_worst", 0.3),
        Comparison::Counted("Whole map of 2,000 locations, s", "WholeMap/2000", "seconds_worst", 3),
    });
    root.reset();
    return status;
}
