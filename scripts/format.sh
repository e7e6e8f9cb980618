#!/usr/bin/env bash
# format.sh [--check]
#
# Formats every C++ file of the project with the root .clang-format, in
# place. With --check nothing is changed: the files that are not formatted
# are listed and the exit status is 1.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.cpp' '*.h' '*.hpp' '*.cc' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -gt 0 ] || exit 0

if [ "${1:-}" = "--check" ]; then
    unformatted=()
    for f in "${files[@]}"; do
        if ! clang-format --style=file "$f" | cmp -s - "$f"; then
            unformatted+=("$f")
        fi
    done
    if [ ${#unformatted[@]} -gt 0 ]; then
        echo "Not formatted with .clang-format (run scripts/format.sh to fix):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        exit 1
    fi
else
    clang-format --style=file -i "${files[@]}"
fi
