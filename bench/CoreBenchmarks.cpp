// Load, save and export of the large and huge quests, each beside a baseline that does only the
// file work that cannot be avoided: reading and cutting the same bytes, writing the same number.
#include "BenchSupport.h"
#include "QuestGenerator.h"

#include "files/ProjectFile.h"
#include "files/UrqExport.h"
#include "model/Quest.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace talewright;
using namespace talewright::bench;

namespace {

struct Corpus {
    std::filesystem::path folder;
    // Where save and export write, so the generated file stays as it was.
    std::filesystem::path output;
    Quest quest;
    std::string project;
    std::string script;
};

std::unique_ptr<TemporaryFolder> root;
Corpus large;
Corpus huge;

void Prepare(Corpus& corpus, const char* name, std::size_t locations)
{
    corpus.folder = root->Path() / name;
    corpus.output = corpus.folder / "out";
    std::filesystem::create_directories(corpus.output);
    WriteProjectFile(corpus.folder, GenerateProjectText(locations));
    LoadProject(corpus.quest, corpus.folder);
    corpus.project = ProjectText(corpus.quest);
    corpus.script = QuestScript(corpus.quest);
    if (corpus.quest.Count() != locations * (1 + kButtonsPerLocation))
        throw std::logic_error("the generated quest did not load whole");
    std::printf("%s: %zu nodes, 1.urq %.1f MB, 1.qst %.1f MB\n", name, corpus.quest.Count(),
                static_cast<double>(corpus.project.size()) / 1e6, static_cast<double>(corpus.script.size()) / 1e6);
}

void BaselineRead(benchmark::State& state, Corpus& corpus)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndCutLines(corpus.folder / "1.urq"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.project.size()));
}

void Load(benchmark::State& state, Corpus& corpus)
{
    // Each load replaces the quest the previous one left, as a second Load in the editor does.
    Quest quest;
    for (auto _ : state)
        LoadProject(quest, corpus.folder);
    if (quest.Count() != corpus.quest.Count())
        state.SkipWithError("the quest did not load whole");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.project.size()));
}

void BaselineWrite(benchmark::State& state, Corpus& corpus, const std::string& bytes)
{
    // The same number of bytes from one buffer, written the way a save must: temporary file,
    // flushed to the disk, renamed.
    const std::string buffer(bytes.size(), 'x');
    for (auto _ : state)
        WriteLikeSave(corpus.output / "baseline", buffer);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void Save(benchmark::State& state, Corpus& corpus)
{
    for (auto _ : state)
        SaveProject(corpus.quest, corpus.output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.project.size()));
}

void Export(benchmark::State& state, Corpus& corpus)
{
    for (auto _ : state)
        ExportQuest(corpus.quest, corpus.output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.script.size()));
}

void Register(const std::string& name, Corpus& corpus)
{
    benchmark::RegisterBenchmark(("ReadAndCutLines/" + name).c_str(), BaselineRead, std::ref(corpus))->UseRealTime();
    benchmark::RegisterBenchmark(("LoadProject/" + name).c_str(), Load, std::ref(corpus))->UseRealTime();
    benchmark::RegisterBenchmark(("WriteProjectBytes/" + name).c_str(), [&corpus](benchmark::State& state) {
        BaselineWrite(state, corpus, corpus.project);
    })->UseRealTime();
    benchmark::RegisterBenchmark(("SaveProject/" + name).c_str(), Save, std::ref(corpus))->UseRealTime();
    benchmark::RegisterBenchmark(("WriteScriptBytes/" + name).c_str(), [&corpus](benchmark::State& state) {
        BaselineWrite(state, corpus, corpus.script);
    })->UseRealTime();
    benchmark::RegisterBenchmark(("ExportQuest/" + name).c_str(), Export, std::ref(corpus))->UseRealTime();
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
        Comparison::Ratio("SaveProject huge / large", "SaveProject/huge", "SaveProject/large", 12, Wall),
        Comparison::Ratio("ExportQuest huge / large", "ExportQuest/huge", "ExportQuest/large", 12, Wall),
    });
    huge.quest.Clear();
    large.quest.Clear();
    root.reset();
    return status;
}
