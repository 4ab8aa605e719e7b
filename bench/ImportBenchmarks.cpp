// SPDX-License-Identifier: GPL-3.0-or-later
// The import of the huge quest's export against a Load of its project file: time, and the memory
// each takes at its peak, measured in a process of its own so that neither sees the other's.
#include "BenchSupport.h"
#include "QuestGenerator.h"

#include "files/FileAccess.h"
#include "files/ProjectFile.h"
#include "files/UrqExport.h"
#include "files/UrqImport.h"
#include "model/Quest.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace talewright;
using namespace talewright::bench;

namespace {

std::unique_ptr<TemporaryFolder> root;
std::size_t nodes = 0;

std::size_t ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

// As the editor imports a script in Windows-1251: its bytes let go of as the import passes them.
void Import(Quest& quest, const std::filesystem::path& folder)
{
    FileBytes bytes(folder / kExportFileName);
    ImportResult result = ImportScript(bytes.View(), [&bytes](std::size_t upTo) { bytes.LetGo(upTo); });
    if (!result.Imported)
        throw std::logic_error("the export was refused");
    quest.ReplaceWith(std::move(*result.Imported));
}

// The growth of the resident set from before the work to its peak, in a fresh process of this program,
// so that no memory an earlier quest left to the allocator hides any of it.
double PeakGrowth(const char* work)
{
    const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " --peak-of " + work +
                                " '" + root->Path().string() + "'";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return -1;
    double growth = -1;
    if (std::fscanf(child, "%lf", &growth) != 1)
        growth = -1;
    pclose(child);
    return growth;
}

// In that fresh process: one Load or one import, and the growth printed.
int MeasurePeak(const std::string& work, const std::filesystem::path& folder)
{
    const std::size_t before = ResidentBytes();
    Quest quest;
    if (work == "load") {
        LoadProject(quest, folder);
    } else {
        Import(quest, folder);
    }
    std::printf("%.0f %zu\n", static_cast<double>(PeakResidentBytes() - before), quest.Count());
    return 0;
}

void LoadHuge(benchmark::State& state)
{
    Quest quest;
    for (auto _ : state)
        LoadProject(quest, root->Path());
    if (quest.Count() != nodes)
        state.SkipWithError("the quest did not load whole");
}

void ImportHuge(benchmark::State& state)
{
    Quest quest;
    for (auto _ : state)
        Import(quest, root->Path());
    if (quest.Count() != nodes)
        state.SkipWithError("the quest did not come in whole");
}

void Memory(benchmark::State& state)
{
    double load = 0;
    double import = 0;
    for (auto _ : state) {
        load = PeakGrowth("load");
        import = PeakGrowth("import");
    }
    if (load <= 0 || import <= 0)
        state.SkipWithError("a measuring process failed");
    state.counters["load_MB"] = load / 1e6;
    state.counters["import_MB"] = import / 1e6;
    state.counters["import_per_load"] = import / load;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareAllocatorForLargeQuests();
    if (argc == 4 && std::string(argv[1]) == "--peak-of")
        return MeasurePeak(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    root = std::make_unique<TemporaryFolder>();
    {
        WriteProjectFile(root->Path(), GenerateProjectText(kHugeLocations));
        Quest quest;
        LoadProject(quest, root->Path());
        nodes = quest.Count();
        ExportQuest(quest, root->Path());
    }
    benchmark::RegisterBenchmark("LoadProject/huge", LoadHuge)->UseRealTime();
    benchmark::RegisterBenchmark("ImportScript/huge", ImportHuge)->UseRealTime();
    benchmark::RegisterBenchmark("ImportMemory/huge", Memory)->Iterations(1)->Unit(benchmark::kMillisecond);
    const int status = RunAndSummarise({
        Comparison::Ratio("ImportScript huge / LoadProject huge", "ImportScript/huge", "LoadProject/huge", 1),
        Comparison::Counted("Peak memory, import huge / load huge", "ImportMemory/huge", "import_per_load", 1.1),
    });
    root.reset();
    return status;
}
