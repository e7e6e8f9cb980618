#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs what is missing (Debian,
# non-interactive, without recommended packages) and builds into build/.
# Sourced, not run.
#
# Two lists: quorix_run_packages is what building and running the window
# needs; quorix_test_packages adds what only the tests, benchmarks, the
# sanitizer and fuzz builds and the format check need. run.sh installs the
# first, test.sh both. scripts/check-closure.sh verifies after configuring
# that every package the build found is one of these or a hard dependency of
# one of them.
set -euo pipefail

QUORIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORIX_BUILD="${QUORIX_BUILD:-$QUORIX_ROOT/build}"

quorix_run_packages=(
    g++ cmake make pkg-config
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libgl-dev
    qt6-translations-l10n
    libcli11-dev
    fonts-ipafont-gothic fonts-noto-cjk
)

quorix_test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
)

# quorix_install_missing PACKAGE...
# Installs the packages that are not installed yet. Without root and without
# sudo it installs nothing, prints the command to run and fails.
quorix_install_missing() {
    local missing=()
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Quorix needs these Debian packages, which are not installed: ${missing[*]}" >&2
            echo "Run as root, then start again:" >&2
            echo "  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}" >&2
            return 1
        fi
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

quorix_install_run() { quorix_install_missing "${quorix_run_packages[@]}"; }
quorix_install_all() { quorix_install_missing "${quorix_run_packages[@]}" "${quorix_test_packages[@]}"; }

# quorix_build [build-dir] [extra cmake options...]
# Configures a new build folder, or an existing one again when options are
# given (a quick step once configured), then builds it.
quorix_build() {
    local dir="${1:-$QUORIX_BUILD}"
    shift || true
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$QUORIX_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    elif [ $# -gt 0 ]; then
        cmake -S "$QUORIX_ROOT" -B "$dir" "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$(nproc)"
}

# Working folder with copies of the shipped source tables and the 2014
# proportional lists (pr_lists.csv, read beside them): a user's saves
# change these copies, never the shipped originals. Existing copies are kept.
quorix_prepare_work() {
    local work="${QUORIX_WORK:-$QUORIX_ROOT/work}"
    mkdir -p "$work"
    for table in SDC-1.csv SDP-1.csv MDC-1.csv MDP-1.csv pr_lists.csv; do
        [ -f "$work/$table" ] || cp "$QUORIX_ROOT/data/tables/$table" "$work/$table"
    done
    echo "$work"
}
