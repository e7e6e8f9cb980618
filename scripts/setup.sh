#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs what is missing (Debian,
# non-interactive) and builds into build/. Sourced, not run.
set -euo pipefail

QUORIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORIX_BUILD="${QUORIX_BUILD:-$QUORIX_ROOT/build}"

quorix_packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-charts-dev qt6-svg-dev libgl-dev
    libgtest-dev libbenchmark-dev
    clang clang-format
    fonts-ipafont-gothic fonts-noto-cjk
)

quorix_install_missing() {
    local missing=()
    for pkg in "${quorix_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# quorix_build [build-dir] [extra cmake options...]
quorix_build() {
    local dir="${1:-$QUORIX_BUILD}"
    shift || true
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$QUORIX_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    cmake --build "$dir" -j "$(nproc)"
}

# Working folder with copies of the shipped source tables: a user's saves
# change these copies, never the shipped originals. Existing copies are kept.
quorix_prepare_work() {
    local work="${QUORIX_WORK:-$QUORIX_ROOT/work}"
    mkdir -p "$work"
    for table in SDC-1.csv SDP-1.csv MDC-1.csv MDP-1.csv; do
        [ -f "$work/$table" ] || cp "$QUORIX_ROOT/data/tables/$table" "$work/$table"
    done
    echo "$work"
}
