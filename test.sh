#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (widget tests headless).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
quorix_install_missing
quorix_build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$QUORIX_BUILD" --output-on-failure -j "$(nproc)"
