// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace talewright::bench {

namespace {

// Wraps the current errno in a std::system_error, so it must be called straight after the failing
// system call, before anything else can change errno.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Takes the values by copy, so sorting leaves the caller's vector in its order. No values gives
// NaN, which the summary prints as "not run". For example, {3, 1, 2} sorts to 1, 2, 3 and yields
// 2, while {4, 1, 3, 2} yields (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Figure(double seconds)
{
    char text[32];
    // Picks the unit by size: 2.5 gives "2.50 s", 0.0042 gives "4.20 ms" and 0.00005 gives "50.0
    // us".
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

} // namespace

Comparison Comparison::Ratio(std::string label, std::string subject, std::string baseline, double target, Clock clock)
{
    return {std::move(label), std::move(subject), std::move(baseline), {}, target, clock};
}

Comparison Comparison::Counted(std::string label, std::string subject, std::string counter, double target)
{
    return {std::move(label), std::move(subject), {}, std::move(counter), target, Clock::Processor};
}

std::size_t ReadAndCutLines(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail("cannot open " + file.string());
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        Fail("cannot stat " + file.string());
    // The buffer is sized from fstat. The loop stops early when read returns 0 or an error, and
    // the resize then keeps only the bytes that arrived.
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd, content.data() + done, content.size() - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    content.resize(done);

    std::size_t lines = 0;
    std::string_view rest = content;
    // Each pass takes one line and drops it with its terminator, so a final terminator adds no
    // empty line and an empty file counts 0. For example, "a\r\nb\rc\n" counts 3.
    while (!rest.empty()) {
        std::size_t end = 0;
        while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n')
            ++end;
        std::string_view line = rest.substr(0, end);
        // Keeps the compiler from dropping the cutting work, whose result is otherwise only
        // counted.
        benchmark::DoNotOptimize(line);
        if (end < rest.size())
            end += (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ? 2 : 1;
        rest.remove_prefix(end);
        ++lines;
    }
    return lines;
}

void WriteLikeSave(const std::filesystem::path& file, std::string_view bytes)
{
    std::string pattern = file.string() + ".XXXXXX";
    // mkstemp rewrites the XXXXXX in pattern in place, so from here on pattern names the temporary
    // file beside the target.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        Fail("cannot create " + pattern);
    std::size_t done = 0;
    // write may put fewer bytes than asked, so the loop continues from where the last call
    // stopped.
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0)
            Fail("cannot write " + pattern);
        done += static_cast<std::size_t>(put);
    }
    // fsync comes before rename so that the new name only ever points to bytes already on the
    // disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        Fail("cannot write " + pattern);
    if (::rename(pattern.c_str(), file.c_str()) != 0)
        Fail("cannot rename " + pattern);
}

std::size_t PeakResidentBytes()
{
    // Reads the Linux VmHWM line, given in kilobytes. Each line that has another key is skipped
    // whole by the ignore.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    // Single runs when they are shown; otherwise, with only the aggregates shown, their medians.
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Keeps single iterations and "median" aggregates only. Runs that erred or ran zero
        // iterations are dropped, which also keeps the division below from dividing by zero.
        if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred || run.iterations == 0)
            continue;
        Figures& figures = median ? medians_ : single_;
        const std::string& name = run.run_name.function_name;
        const auto iterations = static_cast<double>(run.iterations);
        // Accumulated time over iterations is seconds per iteration. For example, 2.0 s over 400
        // iterations is 5 ms.
        figures.wallSeconds[name].push_back(run.real_accumulated_time / iterations);
        figures.processorSeconds[name].push_back(run.cpu_accumulated_time / iterations);
        for (const auto& [counter, value] : run.counters)
            figures.counters[name][counter].push_back(value.value);
    }
    // Passing the runs on keeps the usual console table alongside the summary.
    ConsoleReporter::ReportRuns(runs);
}

const SummaryReporter::Figures& SummaryReporter::FiguresOf(const std::string& name) const
{
    // Uses single runs whenever any were kept for the name; only when none were does it fall back
    // to the medians of the aggregates.
    return single_.wallSeconds.contains(name) ? single_ : medians_;
}

double SummaryReporter::SecondsPerIteration(const std::string& name, Comparison::Clock clock) const
{
    const Figures& figures = FiguresOf(name);
    const auto& seconds = clock == Comparison::Clock::Wall ? figures.wallSeconds : figures.processorSeconds;
    const auto found = seconds.find(name);
    return found == seconds.end() ? std::nan("") : Median(found->second);
}

double SummaryReporter::Counter(const std::string& name, const std::string& counter) const
{
    const Figures& figures = FiguresOf(name);
    const auto found = figures.counters.find(name);
    if (found == figures.counters.end())
        return std::nan("");
    const auto value = found->second.find(counter);
    return value == found->second.end() ? std::nan("") : Median(value->second);
}

bool SummaryReporter::PrintSummary(const std::vector<Comparison>& comparisons) const
{
    bool allMet = true;
    std::printf("\n%-44s %9s %8s  %s\n", "Figure", "ratio", "target", "measured");
    for (const Comparison& comparison : comparisons) {
        double ratio = 0;
        std::string measured;
        // A comparison without a baseline is a Counted one, and its counter is the ratio itself.
        if (comparison.baseline.empty()) {
            ratio = Counter(comparison.subject, comparison.counter);
        } else {
            const double subject = SecondsPerIteration(comparison.subject, comparison.clock);
            const double baseline = SecondsPerIteration(comparison.baseline, comparison.clock);
            // A missing subject or baseline gives NaN here, and that line is shown as "not run"
            // without affecting the result. For example, 6 ms against 2.5 ms gives 2.4, which
            // meets a target of 3.
            ratio = subject / baseline;
            if (!std::isnan(ratio))
                measured = Figure(subject) + " vs " + Figure(baseline) +
                           (comparison.clock == Comparison::Clock::Wall ? " (wall)" : " (cpu)");
        }
        if (std::isnan(ratio)) {
            std::printf("%-44s %9s %8s  not run\n", comparison.label.c_str(), "-", "-");
            continue;
        }
        // The target is an upper bound: a ratio equal to it still counts as met.
        const bool met = ratio <= comparison.target;
        allMet = allMet && met;
        std::printf("%-44s %9.2f %8.1f  %s%s\n", comparison.label.c_str(), ratio, comparison.target, measured.c_str(),
                    met ? "" : "  MISSED");
    }
    std::fflush(stdout);
    return allMet;
}

int RunAndSummarise(const std::vector<Comparison>& comparisons)
{
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Shutdown runs before the summary so the library's teardown is done. The summary only reads
    // figures the reporter already holds.
    benchmark::Shutdown();
    return reporter.PrintSummary(comparisons) ? 0 : 1;
}

} // namespace talewright::bench
