#!/usr/bin/env bash
# The sanitizer configuration: the core library, its test suites, the corpus
# replay and the batch runner built with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (no window, no benchmarks), and
# the test run there. Any report stops the program, so it fails its test.
# Sourced after scripts/setup.sh (test.sh does both); run alone with
#   bash scripts/sanitize.sh
set -euo pipefail

QUORIX_ROOT="${QUORIX_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
QUORIX_ASAN_BUILD="${QUORIX_ASAN_BUILD:-$QUORIX_ROOT/build-asan}"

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

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    quorix_sanitize_build
    quorix_sanitize_test
fi
