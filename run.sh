#!/usr/bin/env bash
# Installs what is missing, builds, and opens Quorix on the shipped data.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
quorix_install_missing
quorix_build
work="$(quorix_prepare_work)"
cd "$work"
exec "$QUORIX_BUILD/quorix" "$@"
