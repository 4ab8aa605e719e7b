// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the large quest: Load through its button until the tree is laid out, a click
// until the preview is filled, and the editing commands with their dialogs confirmed, each beside
// one depth-first walk over all nodes. On the huge quest, every kind of step of the history beside
// its undo and its redo, and the map around a location as clicks and edits move it. Then the editor's
// peak memory after loading, with the map open too, each measurement in a process of its own so that
// peaks do not mix.
#include "BenchSupport.h"
#include "QuestGenerator.h"

#include "files/ProjectFile.h"
#include "model/Quest.h"
#include "model/References.h"
#include "ui/CodePage.h"
#include "ui/Forms.h"
#include "ui/dialogs/Unit2.h"
#include "ui/dialogs/Unit3.h"
#include "ui/find/FindTools.h"
#include "ui/find/FindWindow.h"
#include "ui/find/Navigator.h"
#include "ui/find/ReferencesWindow.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"
#include "ui/map/MapItems.h"
#include "ui/map/MapWindow.h"
#include "ui/tree/QuestTreeModel.h"
#include "ui/tree/QuestTreeView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

using namespace talewright;
using namespace talewright::bench;

namespace {

constexpr std::string_view kPeakMemoryChild = "--peak-memory-child";

std::unique_ptr<TemporaryFolder> root;
std::filesystem::path largeFolder;
std::filesystem::path hugeFolder;
// The huge quest with every tenth button led to the first location: 100,000 references to one label.
std::filesystem::path hugeReferencesFolder;
std::size_t largeBytes = 0;
std::size_t hugeBytes = 0;
std::size_t emptyEditorPeak = 0;
// The huge quest's peak above an empty editor after one Load.
double hugeOneLoadAbove = 0;

TForm1* Window()
{
    return Forms().Form1;
}

// Lets the window finish what the last command started, as its event loop would: a pending
// layout of the tree, and the painting.
void Settle()
{
    QApplication::processEvents();
}

// After a load the whole tree is laid out before it counts as ready.
void LayOutAndSettle()
{
    Window()->TV->doItemsLayout();
    Settle();
}

// An author looks at a loaded quest for a moment before the next command: what the editor does while
// it waits for input (summarising the quest for Shift+F12, a few milliseconds at a time) is done
// before a command is timed, so that it is not counted in the command's time.
void FinishIdleWork()
{
    for (int pass = 0; !Window()->Quest().SummariseMore(0); ++pass) {
        if (pass > 100'000)
            throw std::runtime_error("the editor's work while it waits did not end");
        Settle();
    }
}

QModelIndex LocationIndex(std::size_t row)
{
    return Window()->TreeModel()->index(static_cast<int>(row), 0);
}

QModelIndex ButtonIndex(std::size_t row, std::size_t button)
{
    return Window()->TreeModel()->index(static_cast<int>(button), 0, LocationIndex(row));
}

// What a mouse click does: select the node, then run the click handler.
void Click(const QModelIndex& index)
{
    Window()->TV->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    Window()->TVClick();
}

std::size_t MiddleRow()
{
    return Window()->Quest().TopLevelCount() / 2;
}

void LoadLarge()
{
    Window()->BitBtn5Click();
    LayOutAndSettle();
    if (Window()->Quest().Count() != kLargeLocations * (1 + kButtonsPerLocation))
        throw std::runtime_error("the large quest did not load into the window");
}

// The commands work on the quest that the last load left, so that they and the walk beside them
// see the same nodes in the same places in memory; only a window without it loads it again.
void EnsureLarge()
{
    const std::size_t count = Window()->Quest().Count();
    const std::size_t large = kLargeLocations * (1 + kButtonsPerLocation);
    if (count < large * 9 / 10 || count > large * 11 / 10)
        LoadLarge();
    FinishIdleWork();
}

bool watchdogFired = false;

// Confirms the dialog as soon as its modal loop runs. Anything else that comes up modal (a message
// box, say) is closed by a watchdog and counts as a failure, so a surprise never hangs the run.
void WhenShown(QDialog* dialog, std::function<void()> confirm, bool& failed)
{
    static int command = 0;
    const int thisCommand = ++command;
    QTimer::singleShot(0, dialog, [dialog, confirm = std::move(confirm), &failed] {
        if (QApplication::activeModalWidget() != dialog) {
            failed = true;
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        confirm();
    });
    QTimer::singleShot(5000, dialog, [thisCommand] {
        if (thisCommand != command)
            return;
        if (auto* stuck = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            watchdogFired = true;
            stuck->reject();
        }
    });
}

void WalkAllNodes(benchmark::State& state)
{
    EnsureLarge();
    for (auto _ : state) {
        std::size_t touched = 0;
        Window()->Quest().ForEach([&](const Node& node) {
            touched += node.Text().size() + node.Data().size();
            if (!node.Data().empty())
                touched += static_cast<unsigned char>(node.Data()[0]);
        });
        benchmark::DoNotOptimize(touched);
    }
}

void CoreLoad(benchmark::State& state)
{
    Quest quest;
    for (auto _ : state)
        LoadProject(quest, largeFolder);
}

void WindowLoad(benchmark::State& state)
{
    for (auto _ : state) {
        Window()->BitBtn5Click();
        LayOutAndSettle();
    }
    if (Window()->Quest().Count() != kLargeLocations * (1 + kButtonsPerLocation) ||
        !Window()->TV->indexAt(QPoint(4, 4)).isValid())
        state.SkipWithError("the tree was not ready after loading");
}

void ClickNodes(benchmark::State& state, const QModelIndex& first, const QModelIndex& second)
{
    bool odd = false;
    for (auto _ : state) {
        Click(odd ? second : first);
        QApplication::processEvents();
        odd = !odd;
    }
    if (Window()->RE->toPlainText().isEmpty())
        state.SkipWithError("the preview stayed empty");
}

void ClickLocation(benchmark::State& state)
{
    EnsureLarge();
    const std::size_t row = kLargeLocations - 10;
    ClickNodes(state, LocationIndex(row), LocationIndex(row + 1));
}

void ClickButton(benchmark::State& state)
{
    const std::size_t row = kLargeLocations - 10;
    ClickNodes(state, ButtonIndex(row, kButtonsPerLocation - 1), ButtonIndex(row, kButtonsPerLocation - 2));
}

void NewLoc(benchmark::State& state)
{
    EnsureLarge();
    const std::size_t before = Window()->Quest().Count();
    Click(LocationIndex(MiddleRow()));
    TForm3* dialog = Forms().Form3;
    bool failed = false;
    int added = 0;
    // Labels stay new across repetitions too: a taken one would bring up the duplicate-label box.
    static int labels = 0;
    for (auto _ : state) {
        ++added;
        const QString label = QStringLiteral("новая%1").arg(++labels);
        WhenShown(
            dialog,
            [dialog, label] {
                dialog->Edit1->setText(label);
                dialog->cmdOKClick();
            },
            failed);
        Window()->BitBtn1Click();
        Settle();
    }
    if (failed || watchdogFired || Window()->Quest().Count() != before + static_cast<std::size_t>(added))
        state.SkipWithError("a location was not added");
}

void NewBtn(benchmark::State& state)
{
    EnsureLarge();
    const std::size_t before = Window()->Quest().Count();
    Click(LocationIndex(MiddleRow()));
    TForm2* dialog = Forms().Form2;
    bool failed = false;
    int added = 0;
    for (auto _ : state) {
        ++added;
        WhenShown(
            dialog,
            [dialog] {
                dialog->Edit1->setText(QStringLiteral("комната1"));
                dialog->Edit2->setText(QStringLiteral("Назад"));
                dialog->cmdOKClick();
            },
            failed);
        Window()->BitBtn2Click();
        Settle();
    }
    if (failed || watchdogFired || Window()->Quest().Count() != before + static_cast<std::size_t>(added))
        state.SkipWithError("a button was not added");
}

void Delete(benchmark::State& state)
{
    EnsureLarge();
    for (auto _ : state) {
        state.PauseTiming();
        Click(LocationIndex(MiddleRow()));
        Settle();
        const std::size_t before = Window()->Quest().Count();
        const std::size_t removed = 1 + Window()->Quest().CurrentNode()->ChildCount();
        state.ResumeTiming();
        Window()->BitBtn3Click();
        Settle();
        if (Window()->Quest().Count() != before - removed) {
            state.SkipWithError("the location was not deleted");
            break;
        }
        // Keep the quest at its size, so every press deletes from a tree of the same size.
        if (Window()->Quest().Count() < kLargeLocations * (1 + kButtonsPerLocation) * 9 / 10) {
            state.PauseTiming();
            LoadLarge();
            state.ResumeTiming();
        }
    }
}

void EditNode(benchmark::State& state, const QModelIndex& index, QDialog* dialog, std::function<void()> confirm)
{
    Click(index);
    Settle();
    bool failed = false;
    for (auto _ : state) {
        WhenShown(dialog, confirm, failed);
        Window()->TVDblClick();
        Settle();
    }
    if (failed || watchdogFired)
        state.SkipWithError("the dialog did not come up");
}

void EditLocation(benchmark::State& state)
{
    EnsureLarge();
    TForm3* dialog = Forms().Form3;
    EditNode(state, LocationIndex(MiddleRow()), dialog, [dialog] { dialog->cmdOKClick(); });
}

void EditButton(benchmark::State& state)
{
    TForm2* dialog = Forms().Form2;
    EditNode(state, ButtonIndex(MiddleRow(), 2), dialog, [dialog] { dialog->cmdOKClick(); });
}

// Processor time of one action, in seconds.
double Timed(const std::function<void()>& action)
{
    timespec start{};
    timespec end{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    action();
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

constexpr std::size_t kHugeNodes = kHugeLocations * (1 + kButtonsPerLocation);

void LoadHuge()
{
    std::filesystem::current_path(hugeFolder);
    Window()->BitBtn5Click();
    LayOutAndSettle();
    std::filesystem::current_path(largeFolder);
    if (Window()->Quest().Count() != kHugeNodes)
        throw std::runtime_error("the huge quest did not load into the window");
}

void EnsureHuge()
{
    const std::size_t count = Window()->Quest().Count();
    if (count < kHugeNodes * 9 / 10 || count > kHugeNodes * 11 / 10)
        LoadHuge();
    FinishIdleWork();
}

double hugeLoadSeconds = 0;
bool stepDialogFailed = false;

// One kind of step on the huge quest: the command, its undo and its redo, each timed on the
// processor clock until the window has settled; the step is undone once more untimed, so that
// every round starts from the same quest.
void StepUndoRedo(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& step,
                  bool wholeQuest)
{
    EnsureHuge();
    const auto settle = wholeQuest ? LayOutAndSettle : Settle;
    double stepSeconds = 0;
    double undoSeconds = 0;
    double redoSeconds = 0;
    bool recorded = true;
    for (auto _ : state) {
        prepare();
        Settle();
        bool changed = false;
        const QMetaObject::Connection watch =
            QObject::connect(Window()->History(), &QuestHistory::StepRecorded, [&changed] { changed = true; });
        stepSeconds += Timed([&] {
            step();
            settle();
        });
        QObject::disconnect(watch);
        recorded = recorded && changed;
        undoSeconds += Timed([&] {
            Window()->Undo();
            settle();
        });
        redoSeconds += Timed([&] {
            Window()->Redo();
            settle();
        });
        Window()->Undo();
        settle();
    }
    if (!recorded || watchdogFired || stepDialogFailed) {
        state.SkipWithError("the step was not recorded");
        return;
    }
    const auto perRound = [&](double seconds) { return seconds / static_cast<double>(state.iterations()); };
    state.counters["step_ms"] = perRound(stepSeconds) * 1e3;
    state.counters["undo_ms"] = perRound(undoSeconds) * 1e3;
    state.counters["redo_ms"] = perRound(redoSeconds) * 1e3;
    state.counters["undo_per_step"] = undoSeconds / stepSeconds;
    state.counters["redo_per_step"] = redoSeconds / stepSeconds;
    if (hugeLoadSeconds > 0) {
        state.counters["undo_per_load"] = perRound(undoSeconds) / hugeLoadSeconds;
        state.counters["redo_per_load"] = perRound(redoSeconds) / hugeLoadSeconds;
    }
}

void ClickMiddleLocation()
{
    Click(LocationIndex(MiddleRow()));
}

// A command whose dialog is answered with a text in its first box and OK. The failure flag outlives
// the step, because a dialog that never came up is answered only after the command has returned.
template <typename Dialog> void AnswerAndRun(Dialog* dialog, const QString& text, void (TForm1::*command)())
{
    WhenShown(
        dialog,
        [dialog, text] {
            dialog->Edit1->setText(text);
            dialog->cmdOKClick();
        },
        stepDialogFailed);
    (Window()->*command)();
}

void HugeNewLoc(benchmark::State& state)
{
    static int labels = 0;
    StepUndoRedo(
        state, ClickMiddleLocation,
        [] { AnswerAndRun(Forms().Form3, QStringLiteral("отмена%1").arg(++labels), &TForm1::BitBtn1Click); }, false);
}

void HugeNewBtn(benchmark::State& state)
{
    StepUndoRedo(
        state, ClickMiddleLocation,
        [] { AnswerAndRun(Forms().Form2, QStringLiteral("комната1"), &TForm1::BitBtn2Click); }, false);
}

void HugeDelete(benchmark::State& state)
{
    StepUndoRedo(
        state, ClickMiddleLocation, [] { Window()->BitBtn3Click(); }, false);
}

void HugeEditLocation(benchmark::State& state)
{
    static int labels = 0;
    StepUndoRedo(
        state, ClickMiddleLocation,
        [] { AnswerAndRun(Forms().Form3, QStringLiteral("правка%1").arg(++labels), &TForm1::TVDblClick); }, false);
}

void HugeEditButton(benchmark::State& state)
{
    static int targets = 0;
    StepUndoRedo(
        state, [] { Click(ButtonIndex(MiddleRow(), 2)); },
        [] { AnswerAndRun(Forms().Form2, QStringLiteral("цель%1").arg(++targets), &TForm1::TVDblClick); }, false);
}

void HugeRename(benchmark::State& state)
{
    static int labels = 0;
    StepUndoRedo(
        state, ClickMiddleLocation,
        [] { Window()->TreeModel()->setData(LocationIndex(MiddleRow()), QStringLiteral("имя%1").arg(++labels)); },
        false);
}

void HugeLoad(benchmark::State& state)
{
    StepUndoRedo(
        state, [] {},
        [] {
            std::filesystem::current_path(hugeFolder);
            Window()->BitBtn5Click();
            std::filesystem::current_path(largeFolder);
        },
        true);
    hugeLoadSeconds = state.counters["step_ms"] / 1e3;
}

void HugeNew(benchmark::State& state)
{
    StepUndoRedo(
        state, [] {}, [] { Window()->BitBtn6Click(); }, true);
}

FindTools* Tools()
{
    return Window()->findChild<FindTools*>(QStringLiteral("FindTools"));
}

constexpr double kFrameSeconds = 0.016;

// A command of the find room on the huge quest, timed on the processor clock until the window has
// settled, against one frame and against a Load.
void TimedOnHuge(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& command)
{
    EnsureHuge();
    double seconds = 0;
    for (auto _ : state) {
        prepare();
        Settle();
        seconds += Timed([&] {
            command();
            Settle();
        });
    }
    const double perRound = seconds / static_cast<double>(state.iterations());
    state.counters["ms"] = perRound * 1e3;
    state.counters["per_frame"] = perRound / kFrameSeconds;
    if (hugeLoadSeconds > 0)
        state.counters["per_load"] = perRound / hugeLoadSeconds;
}

void SearchFor(const QString& text)
{
    Tools()->Find()->Open();
    Tools()->Find()->FindText->setText(text);
}

// F3 from the middle of the quest to a button title a few nodes on.
void HugeFindNear(benchmark::State& state)
{
    TimedOnHuge(
        state,
        [] {
            ClickMiddleLocation();
            SearchFor(QStringLiteral("Пойти"));
        },
        [] { Tools()->Find()->FindNext(); });
}

void HugeFindNothing(benchmark::State& state)
{
    TimedOnHuge(
        state,
        [] {
            ClickMiddleLocation();
            SearchFor(QStringLiteral("дракон"));
        },
        [] { Tools()->Find()->FindNext(); });
}

void HugeFollow(benchmark::State& state)
{
    TimedOnHuge(
        state, [] { Click(ButtonIndex(MiddleRow(), 2)); }, [] { Tools()->Places()->Follow(); });
}

void HugeReferences(benchmark::State& state)
{
    TimedOnHuge(state, ClickMiddleLocation, [] { Tools()->ShowReferences(); });
    Tools()->References()->close();
}

// The rename without its dialog: what OK does once the label is typed.
void HugeRenameEverywhere(benchmark::State& state)
{
    std::filesystem::current_path(hugeReferencesFolder);
    Window()->BitBtn5Click();
    LayOutAndSettle();
    FinishIdleWork();
    std::filesystem::current_path(largeFolder);
    Node* first = Window()->Quest().TopLevel(0);
    const std::size_t references = ReferencesTo(Window()->Quest(), *first).size();
    static int labels = 0;
    StepUndoRedo(
        state, [] { Click(LocationIndex(0)); },
        [] {
            Node* location = Window()->Quest().TopLevel(0);
            Window()->History()->SetNodes(RenameEverywhere(Window()->Quest(), *location,
                                                           ToQuestText(QStringLiteral("зал%1").arg(++labels)).value()));
            Window()->History()->CloseStep();
            Window()->UpdatePreview();
        },
        false);
    state.counters["references"] = static_cast<double>(references);
    if (hugeLoadSeconds > 0)
        state.counters["step_per_load"] = state.counters["step_ms"] / 1e3 / hugeLoadSeconds;
    // The other benchmarks find the plain huge quest again.
    LoadHuge();
}

MapWindow* Map()
{
    return Window()->findChild<MapWindow*>(QStringLiteral("MapWindow"));
}

// The map opened with Ctrl+M, and drawn with its index of arrows made, as after an author's first look.
void OpenMap()
{
    Map()->Open();
    Map()->RefreshNow();
    Settle();
}

// Whether the map stands around the location now.
bool MapAround(const Node* location)
{
    const std::size_t box = Map()->Graph().BoxOf(location);
    return box < Map()->Boxes().size() && Map()->Boxes()[box]->Current();
}

// The map at depth 2 while an action moves it, timed on the processor clock until the window has settled:
// the mean and the worst, against one frame. What prepares the action is not timed.
void TimedMap(benchmark::State& state, const std::function<void(std::size_t row)>& prepare,
              const std::function<const Node*(std::size_t row)>& action)
{
    EnsureHuge();
    Click(LocationIndex(MiddleRow()));
    OpenMap();
    std::size_t row = MiddleRow();
    double sum = 0;
    double worst = 0;
    for (auto _ : state) {
        row = (row + 7919) % Window()->Quest().TopLevelCount();
        prepare(row);
        Settle();
        const Node* shown = nullptr;
        const double seconds = Timed([&] {
            shown = action(row);
            Settle();
        });
        if (!MapAround(shown))
            throw std::runtime_error("the map was not drawn again before the window settled");
        sum += seconds;
        worst = std::max(worst, seconds);
    }
    Map()->close();
    const double mean = sum / static_cast<double>(state.iterations());
    state.counters["ms_mean"] = mean * 1e3;
    state.counters["ms_worst"] = worst * 1e3;
    state.counters["worst_per_frame"] = worst / kFrameSeconds;
}

// A click on one location after another: the map turns around each.
void HugeMapClick(benchmark::State& state)
{
    TimedMap(
        state, [](std::size_t) {},
        [](std::size_t row) {
            Click(LocationIndex(row));
            return Window()->Quest().TopLevel(row);
        });
}

// An edit of the location the map stands around: a goto added to its code, so that a box comes or an
// arrow does. The click before it is not timed.
void HugeMapEdit(benchmark::State& state)
{
    TimedMap(
        state, [](std::size_t row) { Click(LocationIndex(row)); },
        [](std::size_t row) {
            Node* location = Window()->Quest().TopLevel(row);
            const std::string data =
                location->Data() + "@@goto " + Window()->Quest().TopLevel((row * 3 + 1) % MiddleRow())->Text();
            Window()->History()->SetNode(location, location->Text(), data);
            Window()->History()->CloseStep();
            return location;
        });
}

// Runs this program again as a bare editor that loads folder/1.urq (or nothing, with an empty
// folder), then runs the commands named (L Load, N New, M the map opened at depth 2 around the
// middle location), and returns its peak resident set.
// The peak resident set, and the one at the end, in bytes.
std::pair<std::size_t, std::size_t> MeasureInChild(const std::string& folder, const std::string& commands = "L")
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::close(pipe[1]);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string flag(kPeakMemoryChild);
        char* arguments[] = {const_cast<char*>(self.c_str()), flag.data(), const_cast<char*>(folder.c_str()),
                             const_cast<char*>(commands.c_str()), nullptr};
        ::execv(self.c_str(), arguments);
        std::_Exit(127);
    }
    ::close(pipe[1]);
    std::string output;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        throw std::runtime_error("the measuring process failed");
    std::size_t peak = 0;
    std::size_t now = 0;
    if (std::sscanf(output.c_str(), "%zu %zu", &peak, &now) != 2)
        throw std::runtime_error("the measuring process said nothing");
    return {peak, now};
}

std::size_t MeasurePeakInChild(const std::string& folder, const std::string& commands = "L")
{
    return MeasureInChild(folder, commands).first;
}

// The resident set now, in bytes.
std::size_t ResidentBytes()
{
    std::size_t pages = 0;
    std::size_t resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}



int PeakMemoryChild(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    CreateForms();
    Window()->show();
    QApplication::processEvents();
    const std::string folder = argc > 2 ? argv[2] : "";
    const std::string commands = argc > 3 ? argv[3] : "L";
    if (!folder.empty()) {
        std::filesystem::current_path(folder);
        for (const char command : commands) {
            if (command == 'L') {
                Window()->BitBtn5Click();
            } else if (command == 'M') {
                Click(LocationIndex(MiddleRow()));
                OpenMap();
            } else {
                Window()->BitBtn6Click();
            }
            LayOutAndSettle();
        }
        if (Window()->Quest().Empty())
            return 1;
    }
    std::printf("%zu %zu\n", PeakResidentBytes(), ResidentBytes());
    std::fflush(stdout);
    // The figure is taken; tearing down a huge tree would only cost time.
    std::_Exit(0);
}

void PeakMemoryEmpty(benchmark::State& state)
{
    for (auto _ : state)
        emptyEditorPeak = MeasurePeakInChild("");
    state.counters["peak_MB"] = static_cast<double>(emptyEditorPeak) / 1e6;
}

void PeakMemoryLoaded(benchmark::State& state, const std::filesystem::path& folder, std::size_t fileBytes)
{
    std::size_t peak = 0;
    for (auto _ : state)
        peak = MeasurePeakInChild(folder.string());
    if (emptyEditorPeak == 0)
        emptyEditorPeak = MeasurePeakInChild("");
    const double above = static_cast<double>(peak) - static_cast<double>(emptyEditorPeak);
    if (fileBytes == hugeBytes)
        hugeOneLoadAbove = above;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["above_empty_MB"] = above / 1e6;
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
    state.counters["per_file_byte"] = above / static_cast<double>(fileBytes);
}

// Load, New and Load again: the history holds the first quest beside the second.
void PeakMemoryLoadNewLoad(benchmark::State& state)
{
    std::size_t peak = 0;
    for (auto _ : state)
        peak = MeasurePeakInChild(hugeFolder.string(), "LNL");
    if (emptyEditorPeak == 0)
        emptyEditorPeak = MeasurePeakInChild("");
    if (hugeOneLoadAbove == 0)
        hugeOneLoadAbove = static_cast<double>(MeasurePeakInChild(hugeFolder.string()) - emptyEditorPeak);
    const double above = static_cast<double>(peak) - static_cast<double>(emptyEditorPeak);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["per_file_byte"] = above / static_cast<double>(hugeBytes);
    state.counters["versus_one_load"] = above / hugeOneLoadAbove;
}

// What the map adds to the editor, open at depth 2 with its index of arrows made: the resident set after
// Load and the map beside that after Load alone, on the huge quest and on the large one. Part of it is
// the same whatever the quest (a window, the layout engine's code); the rest grows with the quest.
void MemoryOfTheMap(benchmark::State& state)
{
    double huge = 0;
    double large = 0;
    const auto added = [](const std::filesystem::path& folder) {
        const std::size_t without = MeasureInChild(folder.string(), "L").second;
        const std::size_t with = MeasureInChild(folder.string(), "LM").second;
        return static_cast<double>(with) - static_cast<double>(without);
    };
    for (auto _ : state) {
        huge = added(hugeFolder);
        large = added(largeFolder);
    }
    const double growth = (huge - large) / static_cast<double>(hugeBytes - largeBytes);
    state.counters["huge_MB"] = huge / 1e6;
    state.counters["large_MB"] = large / 1e6;
    state.counters["fixed_MB"] = (large - growth * static_cast<double>(largeBytes)) / 1e6;
    state.counters["per_file_byte"] = huge / static_cast<double>(hugeBytes);
    state.counters["growth_per_file_byte"] = growth;
}

void Register()
{
    benchmark::RegisterBenchmark("LoadProject/large", CoreLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WindowLoad/large", WindowLoad)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WalkAllNodes/large", WalkAllNodes)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ClickLocation/large", ClickLocation)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ClickButton/large", ClickButton)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("NewLoc/large", NewLoc)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("NewBtn/large", NewBtn)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Delete/large", Delete)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EditLocation/large", EditLocation)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EditButton/large", EditButton)->UseRealTime()->Unit(benchmark::kMicrosecond);
    // Once more after the commands, so the baseline is the walk over the tree they worked on.
    benchmark::RegisterBenchmark("WalkAllNodes/large", WalkAllNodes)->UseRealTime()->Unit(benchmark::kMicrosecond);
    const auto registerHuge = [](const char* name, void (*run)(benchmark::State&), int rounds) {
        benchmark::RegisterBenchmark(name, run)->Iterations(rounds)->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    registerHuge("HugeNewLoc", HugeNewLoc, 10);
    registerHuge("HugeNewBtn", HugeNewBtn, 10);
    registerHuge("HugeDelete", HugeDelete, 10);
    registerHuge("HugeEditLocation", HugeEditLocation, 10);
    registerHuge("HugeEditButton", HugeEditButton, 10);
    registerHuge("HugeRename", HugeRename, 10);
    registerHuge("HugeLoad", HugeLoad, 2);
    registerHuge("HugeNew", HugeNew, 2);
    registerHuge("HugeFindNear", HugeFindNear, 20);
    registerHuge("HugeFindNothing", HugeFindNothing, 5);
    registerHuge("HugeFollow", HugeFollow, 20);
    registerHuge("HugeReferences", HugeReferences, 10);
    registerHuge("HugeRenameEverywhere", HugeRenameEverywhere, 3);
    registerHuge("HugeMapClick", HugeMapClick, 100);
    registerHuge("HugeMapEdit", HugeMapEdit, 60);
    benchmark::RegisterBenchmark("PeakMemory/empty", PeakMemoryEmpty)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PeakMemory/large", PeakMemoryLoaded, largeFolder, largeBytes)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PeakMemory/huge", PeakMemoryLoaded, hugeFolder, hugeBytes)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PeakMemory/huge Load New Load", PeakMemoryLoadNewLoad)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Memory/huge map", MemoryOfTheMap)->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // As the editor's own start-up does.
    PrepareAllocatorForLargeQuests();
    if (argc > 1 && argv[1] == kPeakMemoryChild)
        return PeakMemoryChild(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    root = std::make_unique<TemporaryFolder>();
    largeFolder = root->Path() / "large";
    hugeFolder = root->Path() / "huge";
    {
        const std::string large = GenerateProjectText(kLargeLocations);
        largeBytes = large.size();
        WriteProjectFile(largeFolder, large);
    }
    {
        const std::string huge = GenerateProjectText(kHugeLocations);
        hugeBytes = huge.size();
        WriteProjectFile(hugeFolder, huge);
        // Every tenth button's target becomes the first location's label.
        const std::string label = huge.substr(2, huge.find('|', 2) - 2);
        std::string references;
        references.reserve(huge.size());
        std::size_t buttons = 0;
        for (std::size_t at = 0; at < huge.size();) {
            const std::size_t end = huge.find('\n', at) + 1;
            const std::string_view line(huge.data() + at, end - at);
            if (line.starts_with("1|") && buttons++ % 10 == 0) {
                references += "1|";
                references += label;
                references += line.substr(line.find('|', 2));
            } else {
                references += line;
            }
            at = end;
        }
        hugeReferencesFolder = root->Path() / "huge-references";
        WriteProjectFile(hugeReferencesFolder, references);
    }
    const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(largeFolder);

    CreateForms();
    Window()->show();
    QApplication::processEvents();
    Register();

    const double walks = 2;
    const int status = RunAndSummarise({
        Comparison::Ratio("Window Load large / LoadProject large", "WindowLoad/large", "LoadProject/large", 1.5),
        Comparison::Ratio("Click on a location / walk", "ClickLocation/large", "WalkAllNodes/large", walks),
        Comparison::Ratio("Click on a button / walk", "ClickButton/large", "WalkAllNodes/large", walks),
        Comparison::Ratio("NewLoc / walk", "NewLoc/large", "WalkAllNodes/large", walks),
        Comparison::Ratio("NewBtn / walk", "NewBtn/large", "WalkAllNodes/large", walks),
        Comparison::Ratio("Delete / walk", "Delete/large", "WalkAllNodes/large", walks),
        Comparison::Ratio("Double-click edit of a location / walk", "EditLocation/large", "WalkAllNodes/large", walks),
        Comparison::Ratio("Double-click edit of a button / walk", "EditButton/large", "WalkAllNodes/large", walks),
        Comparison::Counted("Peak memory large above empty / file", "PeakMemory/large", "per_file_byte", 4),
        Comparison::Counted("Peak memory huge above empty / file", "PeakMemory/huge", "per_file_byte", 4),
        Comparison::Counted("Huge: undo NewLoc / NewLoc", "HugeNewLoc", "undo_per_step", 1.5),
        Comparison::Counted("Huge: redo NewLoc / NewLoc", "HugeNewLoc", "redo_per_step", 1.5),
        Comparison::Counted("Huge: undo NewBtn / NewBtn", "HugeNewBtn", "undo_per_step", 1.5),
        Comparison::Counted("Huge: redo NewBtn / NewBtn", "HugeNewBtn", "redo_per_step", 1.5),
        Comparison::Counted("Huge: undo Delete / Delete", "HugeDelete", "undo_per_step", 1.5),
        Comparison::Counted("Huge: redo Delete / Delete", "HugeDelete", "redo_per_step", 1.5),
        Comparison::Counted("Huge: undo location edit / edit", "HugeEditLocation", "undo_per_step", 1.5),
        Comparison::Counted("Huge: redo location edit / edit", "HugeEditLocation", "redo_per_step", 1.5),
        Comparison::Counted("Huge: undo button edit / edit", "HugeEditButton", "undo_per_step", 1.5),
        Comparison::Counted("Huge: redo button edit / edit", "HugeEditButton", "redo_per_step", 1.5),
        Comparison::Counted("Huge: undo rename / rename", "HugeRename", "undo_per_step", 1.5),
        Comparison::Counted("Huge: redo rename / rename", "HugeRename", "redo_per_step", 1.5),
        Comparison::Counted("Huge: undo Load / Load", "HugeLoad", "undo_per_step", 0.1),
        Comparison::Counted("Huge: redo Load / Load", "HugeLoad", "redo_per_step", 1.5),
        Comparison::Counted("Huge: undo New / Load", "HugeNew", "undo_per_load", 0.1),
        // New itself only sets the quest aside (about 0.2 ms); its redo also empties the preview, as
        // every undo and redo shows the current node, so like its undo it is weighed against a Load.
        Comparison::Counted("Huge: redo New / Load", "HugeNew", "redo_per_load", 0.1),
        Comparison::Counted("Huge: F3 to a match nearby / frame", "HugeFindNear", "per_frame", 1),
        Comparison::Counted("Huge: a search that finds nothing / Load", "HugeFindNothing", "per_load", 0.2),
        Comparison::Counted("Huge: F12 on a button / frame", "HugeFollow", "per_frame", 1),
        Comparison::Counted("Huge: Shift+F12 / frame", "HugeReferences", "per_frame", 1),
        Comparison::Counted("Huge: rename everywhere, 100,000 references / Load", "HugeRenameEverywhere",
                            "step_per_load", 1),
        Comparison::Counted("Huge: undo rename everywhere / Load", "HugeRenameEverywhere", "undo_per_load", 1),
        Comparison::Counted("Huge: redo rename everywhere / Load", "HugeRenameEverywhere", "redo_per_load", 1),
        Comparison::Counted("Peak memory huge Load, New, Load / one Load", "PeakMemory/huge Load New Load",
                            "versus_one_load", 3),
        Comparison::Counted("Huge: map at depth 2 after a click, worst / frame", "HugeMapClick", "worst_per_frame", 1),
        Comparison::Counted("Huge: map at depth 2 after an edit, worst / frame", "HugeMapEdit", "worst_per_frame", 1),
        Comparison::Counted("Huge: memory the map adds / file", "Memory/huge map", "per_file_byte", 0.1),
        Comparison::Counted("Memory the map adds as the quest grows / file", "Memory/huge map", "growth_per_file_byte",
                            0.1),
    });

    DestroyForms();
    std::filesystem::current_path(startFolder);
    root.reset();
    return status;
}
