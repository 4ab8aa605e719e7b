// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace talewright::bench {

// Reads the file whole, as plainly as the system allows, and cuts it into lines the way a project
// file is cut (CR LF, CR or LF). Returns the number of lines.
std::size_t ReadAndCutLines(const std::filesystem::path& file);

// Writes bytes the way a save must: a temporary file beside the target, flushed to the disk,
// then renamed over the target.
void WriteLikeSave(const std::filesystem::path& file, std::string_view bytes);

// The highest resident set of this process so far, in bytes.
std::size_t PeakResidentBytes();

// One line of the closing summary: a figure and its target (the figure must not exceed it).
struct Comparison {
    // Work that waits for the disk is timed by the wall clock; the rest by the processor time the
    // process used, which other programs on a busy machine disturb far less.
    enum class Clock { Processor, Wall };

    // Time per iteration of subject over that of baseline.
    static Comparison Ratio(std::string label, std::string subject, std::string baseline, double target,
                            Clock clock = Clock::Processor);
    // A counter that the subject itself reports.
    static Comparison Counted(std::string label, std::string subject, std::string counter, double target);

    std::string label;
    std::string subject;
    std::string baseline;
    std::string counter;
    double target = 0;
    Clock clock = Clock::Processor;
};

// Shows every run as the console reporter does and keeps the figures for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Prints one line per comparison; false when a figure misses its target.
    bool PrintSummary(const std::vector<Comparison>& comparisons) const;

private:
    // Median over the repetitions of each benchmark.
    double SecondsPerIteration(const std::string& name, Comparison::Clock clock) const;
    double Counter(const std::string& name, const std::string& counter) const;

    struct Figures {
        std::map<std::string, std::vector<double>> wallSeconds;
        std::map<std::string, std::vector<double>> processorSeconds;
        std::map<std::string, std::map<std::string, std::vector<double>>> counters;
    };
    const Figures& FiguresOf(const std::string& name) const;

    Figures single_;
    Figures medians_;
};

// Runs the registered benchmarks (after benchmark::Initialize) and prints the summary;
// the process's exit status: 1 when a figure misses its target.
int RunAndSummarise(const std::vector<Comparison>& comparisons);

} // namespace talewright::bench
