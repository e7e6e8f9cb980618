#!/usr/bin/env bash
# test_layers.sh BUILD_DIR
#
# The core's layers run one way: data -> tally -> alloc -> reports -> ui -> app,
# and with the Qt window charts sits on reports beside ui. Each layer compiles
# against the header folders of itself and the layers it links; here, with the
# include flags the build gives a source of each layer (compile_commands.json),
# a header of a higher layer must fail to compile, and one of its own or a
# lower layer must compile.
set -uo pipefail
build="$1"
layers=(data tally alloc reports ui app)
# One header of each layer.
declare -A header=([data]=data/election_data.h [tally]=tally/ordering.h [alloc]=alloc/engines.h
    [reports]=reports/seat_summary.h [ui]=ui/session.h [app]=app/quorix_dlg.h)

passed=0
failed=0
flags=()
read_flags() { # read_flags LAYER: the include flags of the first source of LAYER, into flags
    local command words i
    flags=()
    command=$(grep -m1 -e "-c [^ ]*/src/$1/[^/ ]*\.cpp" "$build/compile_commands.json") || return 1
    read -ra words <<<"$command"
    for ((i = 0; i < ${#words[@]}; i++)); do
        case "${words[$i]}" in
        -I*) flags+=("${words[$i]}") ;;
        -isystem) flags+=(-isystem "${words[$((i + 1))]}") ;;
        esac
    done
}
check() { # check LAYER HEADER EXPECTED, with the flags of LAYER
    local result
    if printf '#include "%s"\n' "$2" | c++ -std=c++20 -fsyntax-only "${flags[@]}" -x c++ - 2>/dev/null; then
        result=compiles
    else
        result=fails
    fi
    if [ "$result" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: layer $1 including $2 $result, expected it $3"
    fi
}
# A layer sees the headers of the layers up to itself; charts those up to reports.
for layer in "${layers[@]}" charts; do
    if ! read_flags "$layer"; then
        [ "$layer" = charts ] && continue # a build without the Qt window
        failed=$((failed + 1))
        echo "FAIL: no compile command for a source of layer $layer in $build/compile_commands.json"
        continue
    fi
    highest=$layer
    [ "$layer" = charts ] && highest=reports
    expected=compiles
    for other in "${layers[@]}"; do
        check "$layer" "${header[$other]}" "$expected"
        [ "$other" = "$highest" ] && expected=fails
    done
done
echo "layers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
