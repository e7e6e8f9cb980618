#!/usr/bin/env bash
# The package closure check: silent with the project's lists, and naming the
# package when one that the build needs is taken off the list.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/check-closure.sh"
source "$root/scripts/setup.sh"
set +e # the set-up script turns it on; here each case reports for itself
all=("${quorix_run_packages[@]}" "${quorix_test_packages[@]}")

failures=0
cases=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake_dir="/usr/lib/$(gcc -print-multiarch)/cmake"
if [ ! -d "$cmake_dir/Qt6OpenGL" ] || [ ! -d "$cmake_dir/Qt6Charts" ]; then
    echo "Qt 6 development packages not installed here; nothing to check"
    exit 0
fi

# A cache as a configure of the window leaves it: the packages it found.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/CMakeCache.txt" <<CACHE
Qt6OpenGL_DIR:PATH=$cmake_dir/Qt6OpenGL
Qt6Charts_DIR:PATH=$cmake_dir/Qt6Charts
Qt6Widgets_DIR:PATH=$cmake_dir/Qt6Widgets
benchmark_DIR:PATH=$cmake_dir/benchmark
CMAKE_HOME_DIRECTORY:INTERNAL=$root
CACHE

# The full lists cover it.
cases=$((cases + 1))
if ! out="$(bash "$check" "$scratch" 2>&1)"; then
    fail "the project's lists are reported incomplete: $out"
fi

# Each of these, taken off, must be named.
for dropped in libqt6opengl6-dev qt6-charts-dev libbenchmark-dev; do
    cases=$((cases + 1))
    shortened=()
    for pkg in "${all[@]}"; do [ "$pkg" = "$dropped" ] || shortened+=("$pkg"); done
    out="$(bash "$check" "$scratch" "${shortened[@]}" 2>&1)"
    status=$?
    [ $status -eq 1 ] || fail "without $dropped: exit $status, expected 1"
    grep -q "^  $dropped " <<<"$out" || fail "without $dropped: not named in: $out"
done

# A package pulled in by a listed one is not reported: Qt's base development
# package comes with the charts package, so dropping it from the list is fine.
cases=$((cases + 1))
shortened=()
for pkg in "${all[@]}"; do [ "$pkg" = qt6-base-dev ] || shortened+=("$pkg"); done
out="$(bash "$check" "$scratch" "${shortened[@]}" 2>&1)" || fail "a hard dependency reported missing: $out"

# No cache: a usage error, not a silent pass.
cases=$((cases + 1))
bash "$check" "$scratch/none" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing cache is not reported"

echo "closure check: $((cases - failures)) passed, $failures failed"
[ $failures -eq 0 ]
