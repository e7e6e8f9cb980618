#!/usr/bin/env bash
# check-closure.sh BUILD_DIR [PACKAGE...]
#
# A fresh machine has only what scripts/setup.sh installs, without
# recommended packages. This check takes every CMake package configuration
# the build found (the *_DIR entries of BUILD_DIR/CMakeCache.txt), asks dpkg
# which package owns it, and fails naming each owner that is neither listed
# nor a hard dependency (Depends, PreDepends, recursively) of a listed
# package. Without PACKAGE arguments the lists of scripts/setup.sh are used.
# Exit status: 0 when the lists are complete, 1 when a package is missing,
# 2 on bad use.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: check-closure.sh BUILD_DIR [PACKAGE...]" >&2
    exit 2
fi
build="$1"
shift
cache="$build/CMakeCache.txt"
if [ ! -f "$cache" ]; then
    echo "check-closure.sh: $cache not found (configure first)" >&2
    exit 2
fi

listed=("$@")
if [ ${#listed[@]} -eq 0 ]; then
    source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
    listed=("${quorix_run_packages[@]}" "${quorix_test_packages[@]}")
fi

closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${listed[@]}" 2>/dev/null |
    sed -nE 's/^ *(PreDepends|Depends): <?([^ >]+)>?.*/\2/p; s/^([^ ]+)$/\1/p' |
    sed 's/:[a-z0-9]*$//' | sort -u)"

missing=()
while read -r dir; do
    [ -d "$dir" ] || continue
    config="$(find "$dir" -maxdepth 1 \( -name '*Config.cmake' -o -name '*-config.cmake' \) \
        ! -name '*Version*' ! -name '*version*' | sort | head -1)"
    [ -n "$config" ] || continue
    owner="$(dpkg -S "$config" 2>/dev/null | head -1 | cut -d: -f1)"
    [ -n "$owner" ] || continue
    grep -qxF "$owner" <<<"$closure" || missing+=("$owner (owns $(basename "$config"))")
done < <(sed -nE 's/^[A-Za-z0-9_]+_DIR:PATH=(\/.*)$/\1/p' "$cache" | sort -u)

if [ ${#missing[@]} -gt 0 ]; then
    echo "The build uses packages that scripts/setup.sh does not install on a fresh machine:" >&2
    printf '  %s\n' "${missing[@]}" | sort -u >&2
    echo "Add them to quorix_run_packages or quorix_test_packages in scripts/setup.sh." >&2
    exit 1
fi
