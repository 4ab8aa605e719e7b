// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in player: statements a second on a tight loop, and on the huge quest the start of a game
// beside a Load, a choice, the replay of a hundred choices after an edit, and the memory a game adds.
#include "BenchSupport.h"
#include "QuestGenerator.h"

#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "play/Player.h"

#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <stdexcept>

using namespace talewright;
using namespace talewright::bench;
using namespace talewright::play;

namespace {

std::unique_ptr<TemporaryFolder> root;
std::unique_ptr<Quest> hugeQuest;
std::size_t hugeFileBytes = 0;

Quest& Huge()
{
    if (hugeQuest == nullptr) {
        hugeQuest = std::make_unique<Quest>();
        LoadProject(*hugeQuest, root->Path());
        if (hugeQuest->ShapingNodes() != 0)
            throw std::logic_error("the huge quest would not be read in place");
    }
    return *hugeQuest;
}

double ProcessorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The bytes the program holds allocated now: freed memory that the allocator keeps for reuse would hide
// a game's memory from the resident set.
std::size_t AllocatedBytes()
{
    return ::mallinfo2().uordblks;
}

GameOptions Options()
{
    GameOptions options;
    options.Seed = 2026;
    return options;
}

// The loop of the issue: three statements a turn, a million turns.
void Loop(benchmark::State& state)
{
    const auto script = Script::FromText(":loop\na = a + 1\nif a < 1000000 then goto loop\npln #a$\nend");
    GameOptions options = Options();
    options.StatementLimit = 100'000'000;
    double seconds = 0;
    std::size_t statements = 0;
    for (auto _ : state) {
        Session session(options);
        const double before = ProcessorSeconds();
        session.Start(script);
        seconds += ProcessorSeconds() - before;
        statements += 3'000'000;
        if (session.Current().Text.empty() || session.Current().Text[0].Text != "1000000\n")
            throw std::logic_error("the loop did not run to its end");
    }
    state.counters["s_per_10M_statements"] = seconds / static_cast<double>(statements) * 1e7;
    state.counters["statements_per_s"] = static_cast<double>(statements) / seconds;
}

void LoadHuge(benchmark::State& state)
{
    for (auto _ : state) {
        Quest quest;
        LoadProject(quest, root->Path());
        benchmark::DoNotOptimize(quest.Count());
        state.PauseTiming();
        {
            Quest gone;
            gone.Swap(quest);
        }
        state.ResumeTiming();
    }
}

// F5: the script from the quest and the game to its first screen. A label is renamed before each, so
// every F5 makes the table of labels anew, as the first after a Load or a rename does.
void StartHuge(benchmark::State& state)
{
    Quest& quest = Huge();
    Node* first = quest.TopLevel(0);
    const std::string label = first->Text();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        quest.SetText(first, flip ? label : label + " ");
        flip = !flip;
        state.ResumeTiming();
        Session session(Options());
        session.Start(Script::FromQuest(quest));
        benchmark::DoNotOptimize(session.Current().Text.size());
    }
    quest.SetText(first, label);
}

// Presses the first offered button, or goes on from whatever else the game waits for.
bool Step(Session& session)
{
    Action action;
    const Screen& screen = session.Current();
    if (screen.State == Waiting::AnyKey)
        action.Type = Action::Kind::AnyKey;
    else if (screen.State == Waiting::Input) {
        action.Type = Action::Kind::Input;
        action.Text = "x";
    } else if (screen.Buttons.empty())
        return false;
    return session.Do(action);
}

void ChoiceHuge(benchmark::State& state)
{
    const Quest& quest = Huge();
    Session session(Options());
    session.Start(Script::FromQuest(quest));
    double seconds = 0;
    std::size_t choices = 0;
    for (auto _ : state) {
        const double before = ProcessorSeconds();
        if (!Step(session))
            session.Restart();
        seconds += ProcessorSeconds() - before;
        ++choices;
    }
    state.counters["ms_per_choice"] = seconds / static_cast<double>(choices) * 1e3;
}

// An edit of a location's code, then the same game on the changed quest: the script again and the
// hundred choices replayed.
void ReplayHuge(benchmark::State& state)
{
    Quest& quest = Huge();
    Session session(Options());
    session.Start(Script::FromQuest(quest));
    for (int i = 0; i < 100; ++i)
        if (!Step(session))
            throw std::logic_error("the huge quest ran out of choices");
    Node* edited = quest.TopLevel(quest.TopLevelCount() / 2);
    const std::string original = edited->Data();
    double seconds = 0;
    std::size_t replays = 0;
    bool flip = false;
    for (auto _ : state) {
        quest.SetNode(edited, edited->Text(), flip ? original : original + "@@pln edited");
        flip = !flip;
        const double before = ProcessorSeconds();
        const ReplayStop stop = session.Replay(Script::FromQuest(quest));
        seconds += ProcessorSeconds() - before;
        ++replays;
        if (stop.ActionsReplayed != 100)
            throw std::logic_error("the replay lost a choice");
    }
    quest.SetNode(edited, edited->Text(), original);
    state.counters["ms_per_replay"] = seconds / static_cast<double>(replays) * 1e3;
}

// What a game of a hundred choices on the huge quest adds to the memory held, per byte of the file; the
// first game after a load, so the table of labels counts too.
void MemoryHuge(benchmark::State& state)
{
    Quest& quest = Huge();
    double perByte = 0;
    for (auto _ : state) {
        quest.SetText(quest.TopLevel(0), quest.TopLevel(0)->Text() + " ");
        const std::size_t before = AllocatedBytes();
        Session session(Options());
        session.Start(Script::FromQuest(quest));
        for (int i = 0; i < 100; ++i)
            Step(session);
        const std::size_t after = AllocatedBytes();
        perByte = static_cast<double>(after > before ? after - before : 0) / static_cast<double>(hugeFileBytes);
    }
    state.counters["per_file_byte"] = perByte;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareAllocatorForLargeQuests();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    root = std::make_unique<TemporaryFolder>();
    const std::string project = GenerateProjectText(kHugeLocations);
    hugeFileBytes = project.size();
    WriteProjectFile(root->Path(), project);

    benchmark::RegisterBenchmark("PlayLoop", Loop)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadProject/huge", LoadHuge)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlayStart/huge", StartHuge)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlayChoice/huge", ChoiceHuge)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlayReplay100/huge", ReplayHuge)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("PlayMemory/huge", MemoryHuge)->Iterations(1);

    const int status = RunAndSummarise({
        Comparison::Counted("Play loop: processor s per 10 M statements", "PlayLoop", "s_per_10M_statements", 1),
        Comparison::Ratio("Play F5 huge / LoadProject huge", "PlayStart/huge", "LoadProject/huge", 0.1),
        Comparison::Counted("Play huge: ms per choice", "PlayChoice/huge", "ms_per_choice", 16),
        Comparison::Counted("Play huge: ms to replay 100 choices after an edit", "PlayReplay100/huge", "ms_per_replay",
                            16),
        Comparison::Counted("Play huge: memory of a game / file", "PlayMemory/huge", "per_file_byte", 0.1),
    });
    hugeQuest.reset();
    root.reset();
    return status;
}
