#!/usr/bin/env bash
# Installs what is missing, builds, and opens Quorix on the shipped data.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
quorix_install_run
# A first build here is of the program alone; once test.sh has configured
# build/ with the tests, they are kept up to date too.
if [ -f "$QUORIX_BUILD/CMakeCache.txt" ]; then
    quorix_build "$QUORIX_BUILD"
else
    quorix_build "$QUORIX_BUILD" -DQUORIX_TESTS=OFF
fi
work="$(quorix_prepare_work)"
cd "$work"
exec "$QUORIX_BUILD/quorix" "$@"
