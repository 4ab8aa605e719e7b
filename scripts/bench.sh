#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release in their own folder and runs them all: load, save and export of
# a generated large quest (20,000 locations, 120,000 nodes) and a huge one (ten times that), each
# beside a baseline; the main window on the large quest beside one walk over all nodes; the
# editor's peak memory after loading; and the map around a location of the huge quest and of whole
# quests. Ends with a summary of every ratio and its target, and exits
# with 1 when a figure misses its target.
# Arguments go to both benchmark programs; without any, each benchmark is repeated three times and
# its median counts. TALEWRIGHT_BENCH_BUILD chooses the build folder (default build-bench/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALEWRIGHT_BENCH_BUILD:-$root/build-bench}
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALEWRIGHT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target talewright_core_bench talewright_window_bench talewright_play_bench talewright_import_bench talewright_map_bench
arguments=("$@")
if ((${#arguments[@]} == 0)); then
    arguments=(--benchmark_repetitions=3 --benchmark_display_aggregates_only=true)
fi
status=0
"$build/bench/talewright_core_bench" "${arguments[@]}" || status=$?
"$build/bench/talewright_window_bench" "${arguments[@]}" || status=$?
"$build/bench/talewright_play_bench" "${arguments[@]}" || status=$?
"$build/bench/talewright_import_bench" "${arguments[@]}" || status=$?
"$build/bench/talewright_map_bench" "${arguments[@]}" || status=$?
exit "$status"
