#!/usr/bin/env bash
# The sanitizer configurations, each in a build folder of its own (no window,
# no benchmarks):
# - build-asan/: the core library, its test suites, the corpus replay and the
#   batch runner with AddressSanitizer and UndefinedBehaviorSanitizer, and
#   every test run there;
# - build-tsan/: the core with ThreadSanitizer and only the suites that
#   compute in several threads (two elections at once, the simulation's
#   parallel loop, the swing sweeps and simulations of the scenario runs),
#   and those suites run there.
# Any report stops the program, so it fails its test.
# Sourced after scripts/setup.sh (test.sh does both); run alone with
#   bash scripts/sanitize.sh
set -euo pipefail

QUORIX_ROOT="${QUORIX_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
QUORIX_ASAN_BUILD="${QUORIX_ASAN_BUILD:-$QUORIX_ROOT/build-asan}"
QUORIX_TSAN_BUILD="${QUORIX_TSAN_BUILD:-$QUORIX_ROOT/build-tsan}"
# The test programs of the ThreadSanitizer build and the ctest labels of their tests.
quorix_tsan_targets=(test_alloc test_tally test_app)
quorix_tsan_labels='^(alloc|tally|app)$'

quorix_sanitize_build() {
    # float-cast-overflow (a real that does not fit the integer it becomes)
    # is not part of GCC's -fsanitize=undefined.
    if [ ! -f "$QUORIX_ASAN_BUILD/CMakeCache.txt" ]; then
        cmake -S "$QUORIX_ROOT" -B "$QUORIX_ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUORIX_SANITIZE=ON -DQUORIX_GUI=OFF -DQUORIX_BENCHMARKS=OFF \
            -DCMAKE_CXX_FLAGS="-fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow"
    fi
    cmake --build "$QUORIX_ASAN_BUILD" -j "$(nproc)"
}

quorix_sanitize_test() {
    ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
        ctest --test-dir "$QUORIX_ASAN_BUILD" --output-on-failure -j "$(nproc)"
}

quorix_tsan_build() {
    if [ ! -f "$QUORIX_TSAN_BUILD/CMakeCache.txt" ]; then
        cmake -S "$QUORIX_ROOT" -B "$QUORIX_TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUORIX_GUI=OFF -DQUORIX_BENCHMARKS=OFF -DQUORIX_TESTS=ON \
            -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
            -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
    fi
    cmake --build "$QUORIX_TSAN_BUILD" -j "$(nproc)" --target "${quorix_tsan_targets[@]}"
}

quorix_tsan_test() {
    TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}" \
        ctest --test-dir "$QUORIX_TSAN_BUILD" --output-on-failure -j "$(nproc)" -L "$quorix_tsan_labels"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    quorix_sanitize_build
    quorix_sanitize_test
    quorix_tsan_build
    quorix_tsan_test
fi
