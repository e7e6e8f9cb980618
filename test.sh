#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, checks that the
# package lists cover every package the build found, and runs every test
# (widget tests headless); then builds the core, its test suites and the
# batch runner once more with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, no window, no benchmarks) and runs those tests again there,
# then the threaded suites with ThreadSanitizer (build-tsan/).
# QUORIX_SANITIZE=0 skips both sanitizer runs.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
quorix_install_all
bash "$QUORIX_ROOT/scripts/format.sh" --check
quorix_build "$QUORIX_BUILD" -DQUORIX_TESTS=ON
bash "$QUORIX_ROOT/scripts/check-closure.sh" "$QUORIX_BUILD"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$QUORIX_BUILD" --output-on-failure -j "$(nproc)"

if [ "${QUORIX_SANITIZE:-1}" != 0 ]; then
    source "$QUORIX_ROOT/scripts/sanitize.sh"
    quorix_sanitize_build
    quorix_sanitize_test
    quorix_tsan_build
    quorix_tsan_test
fi
