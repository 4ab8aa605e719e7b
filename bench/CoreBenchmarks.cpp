// SPDX-License-Identifier: GPL-3.0-or-later
// Load, save and export of the large and huge quests, each beside a baseline that does only the
// file work that cannot be avoided: reading and cutting the same bytes, writing the same number.
#include "BenchSupport.h"
#include "QuestGenerator.h"

#include "files/ProjectFile.h"
#include "files/UrqExport.h"
#include "model/Quest.h"
#include "model/QuestSearch.h"
#include "model/References.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace talewright;
using namespace talewright::bench;

namespace {

double ProcessorSeconds(const std::function<void()>& work)
{
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

struct Corpus {
    const char* name = "";
    std::size_t locations = 0;
    std::filesystem::path folder;
    // Where save and export write, so the generated file stays as it was.
    std::filesystem::path output;
    std::size_t projectBytes = 0;
    std::size_t scriptBytes = 0;
    // Loaded when first needed, so the large quest is measured without the huge one beside it.
    std::unique_ptr<Quest> quest;
};

std::unique_ptr<TemporaryFolder> root;
Corpus large;
Corpus huge;

void Prepare(Corpus& corpus, const char* name, std::size_t locations)
{
    corpus.name = name;
    corpus.locations = locations;
    corpus.folder = root->Path() / name;
    corpus.output = corpus.folder / "out";
    std::filesystem::create_directories(corpus.output);
    const std::string project = GenerateProjectText(locations);
    corpus.projectBytes = project.size();
    WriteProjectFile(corpus.folder, project);
}

Quest& Loaded(Corpus& corpus)
{
    if (corpus.quest == nullptr) {
        for (Corpus* other : {&large, &huge})
            other->quest.reset();
        corpus.quest = std::make_unique<Quest>();
        LoadProject(*corpus.quest, corpus.folder);
        if (corpus.quest->Count() != corpus.locations * (1 + kButtonsPerLocation) ||
            ProjectText(*corpus.quest).size() != corpus.projectBytes)
            throw std::logic_error("the generated quest did not load whole");
        corpus.scriptBytes = QuestScript(*corpus.quest).size();
        std::printf("%s: %zu nodes, 1.urq %.1f MB, 1.qst %.1f MB\n", corpus.name, corpus.quest->Count(),
                    static_cast<double>(corpus.projectBytes) / 1e6, static_cast<double>(corpus.scriptBytes) / 1e6);
    }
    return *corpus.quest;
}

void BaselineRead(benchmark::State& state, Corpus& corpus)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndCutLines(corpus.folder / "1.urq"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.projectBytes));
}

void Load(benchmark::State& state, Corpus& corpus)
{
    // Each load replaces the quest the previous one left, as a second Load in the editor does.
    Quest quest;
    for (auto _ : state)
        LoadProject(quest, corpus.folder);
    if (quest.Count() != corpus.locations * (1 + kButtonsPerLocation))
        state.SkipWithError("the quest did not load whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.projectBytes));
}

void BaselineWrite(benchmark::State& state, Corpus& corpus, std::size_t bytes)
{
    // The same number of bytes from one buffer, written the way a save must: temporary file,
    // flushed to the disk, renamed.
    const std::string buffer(bytes, 'x');
    for (auto _ : state)
        WriteLikeSave(corpus.output / "baseline", buffer);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Save(benchmark::State& state, Corpus& corpus)
{
    const Quest& quest = Loaded(corpus);
    for (auto _ : state)
        SaveProject(quest, corpus.output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.projectBytes));
}

void Export(benchmark::State& state, Corpus& corpus)
{
    const Quest& quest = Loaded(corpus);
    for (auto _ : state)
        ExportQuest(quest, corpus.output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.scriptBytes));
}

// A search for a word that is in no text: one pass over every text of the quest.
void FindNothing(benchmark::State& state, Corpus& corpus)
{
    const Quest& quest = Loaded(corpus);
    // "дракон" in Windows-1251.
    const TextFinder finder("\xE4\xF0\xE0\xEA\xEE\xED");
    for (auto _ : state)
        if (FindNode(quest, nullptr, finder, false).Found != nullptr)
            state.SkipWithError("the word is in the quest");
}

// One look at every node, the least that a question about the whole quest costs.
void WalkNodes(benchmark::State& state, Corpus& corpus)
{
    const Quest& quest = Loaded(corpus);
    for (auto _ : state) {
        std::size_t rows = 0;
        quest.ForEach([&rows](const Node& node) { rows += node.Row(); });
        benchmark::DoNotOptimize(rows);
    }
}

// Everything that leads to a location in the middle of the quest, in milliseconds against one frame.
void ReferencesToMiddle(benchmark::State& state, Corpus& corpus)
{
    const Quest& quest = Loaded(corpus);
    const Node& location = *quest.TopLevel(quest.TopLevelCount() / 2);
    // The first look makes every node's summary of targets, once for the quest: timed on its own.
    static double summaries = 0;
    summaries = std::max(summaries, ProcessorSeconds([&quest] { quest.UpdateTargetSummaries(); }));
    std::size_t found = 0;
    for (auto _ : state)
        found = ReferencesTo(quest, location).size();
    state.counters["references"] = static_cast<double>(found);
    state.counters["first_ms"] = summaries * 1e3;
    // The node summaries fill padding; only the summaries of the locations take memory of their own.
    state.counters["index_per_file"] =
        static_cast<double>(quest.TargetSummaryBytes()) / static_cast<double>(corpus.projectBytes);
}

void Register(const std::string& name, Corpus& corpus)
{
    benchmark::RegisterBenchmark(("ReadAndCutLines/" + name).c_str(), BaselineRead, std::ref(corpus))->UseRealTime();
    benchmark::RegisterBenchmark(("LoadProject/" + name).c_str(), Load, std::ref(corpus))->UseRealTime();
    benchmark::RegisterBenchmark(("WriteProjectBytes/" + name).c_str(), [&corpus](benchmark::State& state) {
        BaselineWrite(state, corpus, corpus.projectBytes);
    })->UseRealTime();
    benchmark::RegisterBenchmark(("SaveProject/" + name).c_str(), Save, std::ref(corpus))->UseRealTime();
    benchmark::RegisterBenchmark(("WriteScriptBytes/" + name).c_str(), [&corpus](benchmark::State& state) {
        Loaded(corpus);
        BaselineWrite(state, corpus, corpus.scriptBytes);
    })->UseRealTime();
    benchmark::RegisterBenchmark(("ExportQuest/" + name).c_str(), Export, std::ref(corpus))->UseRealTime();
    benchmark::RegisterBenchmark(("FindNothing/" + name).c_str(), FindNothing, std::ref(corpus));
    benchmark::RegisterBenchmark(("WalkNodes/" + name).c_str(), WalkNodes, std::ref(corpus))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReferencesTo/" + name).c_str(), ReferencesToMiddle, std::ref(corpus))
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // As the editor's own start-up does.
    PrepareAllocatorForLargeQuests();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    root = std::make_unique<TemporaryFolder>();
    Prepare(large, "large", kLargeLocations);
    Prepare(huge, "huge", kHugeLocations);
    Register("large", large);
    Register("huge", huge);

    constexpr auto Wall = Comparison::Clock::Wall;
    const int status = RunAndSummarise({
        Comparison::Ratio("LoadProject large / read and cut lines", "LoadProject/large", "ReadAndCutLines/large", 3),
        Comparison::Ratio("SaveProject large / write same bytes", "SaveProject/large", "WriteProjectBytes/large", 3,
                          Wall),
        Comparison::Ratio("ExportQuest large / write same bytes", "ExportQuest/large", "WriteScriptBytes/large", 3,
                          Wall),
        Comparison::Ratio("LoadProject huge / read and cut lines", "LoadProject/huge", "ReadAndCutLines/huge", 3),
        Comparison::Ratio("SaveProject huge / write same bytes", "SaveProject/huge", "WriteProjectBytes/huge", 3, Wall),
        Comparison::Ratio("ExportQuest huge / write same bytes", "ExportQuest/huge", "WriteScriptBytes/huge", 3, Wall),
        Comparison::Ratio("LoadProject huge / large", "LoadProject/huge", "LoadProject/large", 12),
        Comparison::Ratio("SaveProject huge / large", "SaveProject/huge", "SaveProject/large", 12),
        Comparison::Ratio("ExportQuest huge / large", "ExportQuest/huge", "ExportQuest/large", 12),
        Comparison::Counted("Extra memory of an index, huge / file", "ReferencesTo/huge", "index_per_file", 0.1),
    });
    huge.quest.reset();
    large.quest.reset();
    root.reset();
    return status;
}
