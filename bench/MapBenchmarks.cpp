// SPDX-License-Identifier: GPL-3.0-or-later
// The map of a quest: the neighbourhood of a location of the huge quest, made and laid out within a
// frame, on average and at worst, also right after an edit; whole maps of 200 and 2,000 locations; and
// what the map holds, its index of arrows included, beside the file's size. Times are the processor's:
// the layout runs on one thread, and a busy machine stretches the wall clock.
#include "BenchSupport.h"
#include "QuestGenerator.h"

#include "files/ProjectFile.h"
#include "map/ArrowIndex.h"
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
    // The map's own, kept in step by the quest.
    std::unique_ptr<ArrowIndex> arrows;
    double indexMs = 0;
};

double MsSince(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) * 1e3 / CLOCKS_PER_SEC;
}

// The mean and the worst of a figure over the iterations.
struct Spread {
    double sum = 0;
    double worst = 0;
    std::size_t count = 0;
    void Add(double value)
    {
        sum += value;
        worst = std::max(worst, value);
        ++count;
    }
    double Mean() const { return count == 0 ? 0 : sum / static_cast<double>(count); }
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
    corpus->arrows = std::make_unique<ArrowIndex>(corpus->quest);
    corpus->quest.SetObserver(corpus->arrows.get());
    const std::clock_t start = std::clock();
    corpus->arrows->MakeAll();
    corpus->indexMs = MsSince(start);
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

std::unique_ptr<Corpus>& Huge()
{
    static std::unique_ptr<Corpus> huge = Made(kHugeLocations);
    return huge;
}

// Depth 2 around one location after another across the huge quest, as clicks would ask for them.
void Neighbourhood2(benchmark::State& state)
{
    Corpus& huge = *Huge();
    const TResolveTarget resolve = [&huge](std::string_view target) { return huge.labels.First(target); };
    // The engine's first layout in a process loads its plugins, once for the program's whole run.
    const std::clock_t first = std::clock();
    const TMapGraph warmUp = Neighbourhood(huge.quest, *huge.arrows, huge.quest.TopLevel(0), 2, resolve);
    LayOutMap(warmUp, Sizes(warmUp));
    const double firstMs = MsSince(first);
    std::size_t row = 0;
    Spread total;
    Spread graphs;
    Spread layouts;
    std::size_t mostBoxes = 0;
    std::size_t mostBytes = 0;
    for (auto _ : state) {
        row = (row + 7919) % huge.quest.TopLevelCount();
        const std::clock_t start = std::clock();
        const TMapGraph graph = Neighbourhood(huge.quest, *huge.arrows, huge.quest.TopLevel(row), 2, resolve);
        const double graphMs = MsSince(start);
        const std::clock_t laid = std::clock();
        const TMapLayout layout = LayOutMap(graph, Sizes(graph));
        const double layoutMs = MsSince(laid);
        mostBoxes = std::max(mostBoxes, graph.Boxes.size());
        mostBytes = std::max(mostBytes, HeldBytes(graph, layout));
        if (graph.Boxes.size() <= 200) {
            total.Add(graphMs + layoutMs);
            graphs.Add(graphMs);
            layouts.Add(layoutMs);
        }
    }
    state.counters["boxes_max"] = static_cast<double>(mostBoxes);
    state.counters["ms_mean"] = total.Mean();
    state.counters["ms_worst"] = total.worst;
    state.counters["graph_ms_mean"] = graphs.Mean();
    state.counters["graph_ms_worst"] = graphs.worst;
    state.counters["layout_ms_worst"] = layouts.worst;
    state.counters["index_ms"] = huge.indexMs;
    state.counters["first_ms"] = firstMs;
    state.counters["held_per_file"] =
        static_cast<double>(mostBytes + huge.arrows->Bytes()) / static_cast<double>(huge.projectBytes);
}

// An edit near the location on the map, and the map at depth 2 made again: a jump added to its code, a
// new location before it, or the new one deleted again, in turn; every one kept in step by the index.
void EditThenNeighbourhood2(benchmark::State& state)
{
    Corpus& huge = *Huge();
    Quest& quest = huge.quest;
    const TResolveTarget resolve = [&huge](std::string_view target) { return huge.labels.First(target); };
    std::size_t row = 0;
    std::size_t step = 0;
    Spread total;
    Node* fresh = nullptr;
    TakenNode deleted;
    for (auto _ : state) {
        row = (row + 7919) % quest.TopLevelCount();
        Node* location = quest.TopLevel(row);
        const std::clock_t start = std::clock();
        switch (step++ % 3) {
        case 0:
            quest.SetNode(location, location->Text(), location->Data() + "@@goto " + quest.TopLevel(row / 2)->Text());
            break;
        case 1:
            quest.SetCurrent(location);
            fresh = quest.AddLocation("new " + std::to_string(step), "goto " + location->Text());
            huge.labels.Add(fresh);
            location = fresh;
            break;
        default:
            row = fresh->Row();
            huge.labels.Remove(fresh);
            deleted = quest.TakeOut(fresh);
            location = quest.TopLevel(row);
            break;
        }
        const TMapGraph graph = Neighbourhood(quest, *huge.arrows, location, 2, resolve);
        const TMapLayout layout = LayOutMap(graph, Sizes(graph));
        if (graph.Boxes.size() <= 200)
            total.Add(MsSince(start));
    }
    state.counters["ms_mean"] = total.Mean();
    state.counters["ms_worst"] = total.worst;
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
    benchmark::RegisterBenchmark("MapNeighbourhood2/huge", Neighbourhood2)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1000);
    benchmark::RegisterBenchmark("MapAfterEdit/huge", EditThenNeighbourhood2)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300);
    benchmark::RegisterBenchmark("WholeMap/200", WholeMapOf, 200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WholeMap/2000", WholeMapOf, 2000)->Unit(benchmark::kMillisecond);
    const int status = RunAndSummarise({
        Comparison::Counted("Map at depth 2 of the huge quest, mean ms (up to 200 boxes)", "MapNeighbourhood2/huge",
                            "ms_mean", 16),
        Comparison::Counted("Map at depth 2 of the huge quest, worst ms (up to 200 boxes)", "MapNeighbourhood2/huge",
                            "ms_worst", 16),
        Comparison::Counted("Edit and map at depth 2, huge, mean ms", "MapAfterEdit/huge", "ms_mean", 16),
        Comparison::Counted("Edit and map at depth 2, huge, worst ms", "MapAfterEdit/huge", "ms_worst", 16),
        Comparison::Counted("Map's memory, huge / file", "MapNeighbourhood2/huge", "held_per_file", 0.1),
        Comparison::Counted("Whole map of 200 locations, s", "WholeMap/200", "seconds_worst", 0.3),
        Comparison::Counted("Whole map of 2,000 locations, s", "WholeMap/2000", "seconds_worst", 3),
    });
    Huge().reset();
    root.reset();
    return status;
}
