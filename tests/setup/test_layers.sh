#!/usr/bin/env bash
# test_layers.sh BUILD_DIR
#
# The core's layers run one way: data -> tally -> alloc -> reports -> ui -> app.
# Each layer compiles against the header folders of itself and the layers
# below it; here a source of each layer that includes a header of a higher
# one must fail to compile, and one that includes its own and lower headers
# must compile.
set -uo pipefail
build="$1"
layers=(data tally alloc reports ui app)
# One header of each layer.
declare -A header=([data]=data/election_data.h [tally]=tally/ordering.h [alloc]=alloc/engines.h
    [reports]=reports/seat_summary.h [ui]=ui/session.h [app]=app/quorix_dlg.h)

passed=0
failed=0
compiles() { # compiles LAYER_INDEX HEADER
    local flags=()
    for ((j = 0; j <= $1; j++)); do flags+=(-I "$build/layers/${layers[$j]}"); done
    printf '#include "%s"\n' "$2" | c++ -std=c++20 -fsyntax-only "${flags[@]}" -x c++ - 2>/dev/null
}
for ((i = 0; i < ${#layers[@]}; i++)); do
    for ((k = 0; k < ${#layers[@]}; k++)); do
        target="${header[${layers[$k]}]}"
        if compiles "$i" "$target"; then result=compiles; else result=fails; fi
        expected=compiles
        [ "$k" -gt "$i" ] && expected=fails
        if [ "$result" = "$expected" ]; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            echo "FAIL: layer ${layers[$i]} including $target $result, expected it $expected"
        fi
    done
done
echo "layers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
