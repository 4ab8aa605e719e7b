#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds every test (core and windows) with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own and runs them; any report fails the test that made it.
# TALEWRIGHT_SANITIZE_BUILD sets the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALEWRIGHT_SANITIZE_BUILD:-$root/build-sanitize}

"$root/scripts/deps.sh"
# Warnings are the normal build's business: gcc warns differently with sanitizers on.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DTALEWRIGHT_BUILD_BENCHMARKS=OFF -DTALEWRIGHT_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
