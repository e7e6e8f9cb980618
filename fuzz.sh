#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang's libFuzzer (and AddressSanitizer
# and UndefinedBehaviorSanitizer) into build-fuzz/, then runs each target for a
# bounded time, one after the other, starting from its committed seed corpus
# fuzz/corpus/<target>/. New corpus entries go to a scratch folder, never into
# the repository; an input that makes a target fail is kept as
# build-fuzz/artifacts/<target>-crash-*, to be fixed and then added to the
# committed corpus.
#
#   ./fuzz.sh [seconds-per-target]
#
# Without an argument every target gets an equal share of at least ten
# minutes in all. QUORIX_FUZZ_SCRATCH names the scratch folder (default
# build-fuzz/scratch-corpus). Exit status: 0 when no target failed.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/scripts/setup.sh"
quorix_install_all

build="$root/build-fuzz"
scratch="${QUORIX_FUZZ_SCRATCH:-$build/scratch-corpus}"
artifacts="$build/artifacts"

targets=()
for source in "$root"/fuzz/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    targets+=("${name#fuzz_}")
done
if [ $# -ge 1 ]; then
    seconds="$1"
else
    total=620
    seconds=$(( (total + ${#targets[@]} - 1) / ${#targets[@]} ))
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    CXX=clang++ CC=clang cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUORIX_FUZZ=ON -DQUORIX_GUI=OFF -DQUORIX_BENCHMARKS=OFF
fi
cmake --build "$build" --target fuzz_targets -j "$(nproc)"

mkdir -p "$artifacts"
# Each input is written to and saved in a temporary folder: a memory file
# system keeps the saves' fsync from bounding the speed.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
failed=()
summary=()
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    log="$build/fuzz-$target.log"
    echo "== fuzz_$target: $seconds s (log: $log)"
    set +e
    "$build/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/fuzz/tables.dict" -artifact_prefix="$artifacts/$target-" \
        "$scratch/$target" "$root/fuzz/corpus/$target" >"$log" 2>&1
    status=$?
    set -e
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    coverage="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)"
    line="fuzz_$target: ${runs:-?} executions (${rate:-?}/s, ${coverage:-cov: ?}) in $seconds s"
    if [ $status -ne 0 ]; then
        line="$line: FAILED (status $status)"
        failed+=("$target")
        grep -E '^(==[0-9]+==ERROR|SUMMARY|quorix fuzz check failed|.*runtime error)' "$log" | head -n 5 || true
        ls "$artifacts/$target-"* 2>/dev/null || true
    fi
    echo "$line"
    summary+=("$line")
done

echo
echo "Fuzzing summary"
printf '  %s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed targets: ${failed[*]} (inputs in $artifacts)"
    exit 1
fi
echo "No target failed."
