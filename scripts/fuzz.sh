#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for a bounded time on a scratch copy of its seed corpus, so the repository gains no files.
# Any crash, leak, timeout or broken property fails the script and leaves the input in the build folder.
# FUZZ_SECONDS sets the time per target (60); FUZZ_TARGETS the targets run (all);
# TALEWRIGHT_FUZZ_BUILD the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALEWRIGHT_FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

"$root/scripts/deps.sh" clang libclang-rt-14-dev
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DTALEWRIGHT_BUILD_FUZZERS=ON -DTALEWRIGHT_BUILD_UI=OFF -DTALEWRIGHT_BUILD_TESTS=OFF \
    -DTALEWRIGHT_BUILD_BENCHMARKS=OFF -DTALEWRIGHT_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target project_file_fuzzer script_text_fuzzer player_fuzzer quest_changes_fuzzer urq_import_fuzzer

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings="$build/findings"
rm -rf "$findings"
mkdir -p "$findings"
failed=0
read -r -a targets <<<"${FUZZ_TARGETS:-project_file script_text player quest_changes urq_import}"
for target in "${targets[@]}"; do
    cp -r "$root/fuzz/corpus/$target" "$scratch/$target"
    echo "== fuzzing $target for ${seconds}s"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
        -dict="$root/fuzz/$target.dict" -print_final_stats=1 -artifact_prefix="$findings/$target-")
    # The fuzzers' own scratch files go to the scratch folder too.
    if ! TMPDIR="$scratch" "$build/fuzz/${target}_fuzzer" "$scratch/$target" "${options[@]}" 2>"$scratch/$target.log"; then
        failed=1
        tail -n 60 "$scratch/$target.log"
        for input in "$findings/$target"-*; do
            [[ -e $input ]] && { echo "-- $input:"; od -An -c "$input" | head -n 40; }
        done
    else
        grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done [0-9]+ runs)' "$scratch/$target.log" || true
    fi
done
exit "$failed"
