#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets. For the table loaders and the
# files of the proportional tier, from the shipped files: the file as shipped,
# re-encoded and with other line ends, cut at several places, and with the
# kinds of damage a hand-edited file shows. For the tally parameters: typical and extreme texts for every
# election type and method. The seeds are committed; run this again only after
# the shipped tables change. Inputs that made a target fail are kept beside
# them under names of their own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tables="$root/data/tables"

# seed <folder> <name> : writes standard input as the seed <folder>/seed-<name>
seed() { cat >"$root/fuzz/corpus/$1/seed-$2"; }

# mangle <table> <sed expression applied to line N>...
for table in sdc sdp mdc mdp; do
    file="$tables/${table^^}-1.csv"
    dir="$root/fuzz/corpus/$table"
    mkdir -p "$dir"
    rm -f "$dir"/seed-*
    size=$(wc -c <"$file")
    seed "$table" shipped <"$file"
    tr -d '\r' <"$file" | seed "$table" lf-only
    iconv -f CP932 -t UTF-8 <"$file" | seed "$table" utf8
    { printf '\xef\xbb\xbf'; iconv -f CP932 -t UTF-8 <"$file"; } | seed "$table" utf8-bom
    { cat "$file"; printf '\r\n'; } | seed "$table" trailing-line-break
    head -c $((size / 2)) "$file" | seed "$table" cut-half
    head -c $((size - 3)) "$file" | seed "$table" cut-last-cell
    head -n 2 "$file" | seed "$table" header-only
    : | seed "$table" empty
done

# Damage at known places (line numbers count the empty first line).
sed '4s/^1,3,3,3,3,/1,3,7,3,3,/' "$tables/SDC-1.csv" | seed sdc count-7
sed '4s/^1,3,3,3,3,/1,3,-1,3,3,/' "$tables/SDC-1.csv" | seed sdc count-negative
sed '4s/^1,3,3,3,3,/1,3,x,3,3,/' "$tables/SDC-1.csv" | seed sdc letters
sed '4s/^1,3,3,3,3,/1,3,99999999999,3,3,/' "$tables/SDC-1.csv" | seed sdc huge
sed '8s/^5,/6,/' "$tables/SDC-1.csv" | seed sdc label-out-of-order
sed '4s/,\r$/\r/' "$tables/SDC-1.csv" | seed sdc no-trailing-comma

sed '4s/^1,7.4,5.3,/1,7.4,13.3,/' "$tables/MDC-1.csv" | seed mdc count-13
sed '4s/^1,7.4,5.3,/1,7.4,5.12,/' "$tables/MDC-1.csv" | seed mdc seats-12
sed '4s/^1,7.4,5.3,/1,4.96,5.3,/' "$tables/MDC-1.csv" | seed mdc seats-10
sed '4s/^1,7.4,5.3,/1,-0.5,5.3,/' "$tables/MDC-1.csv" | seed mdc negative
sed '4s/^1,7.4,5.3,/1,nan,1e999,/' "$tables/MDC-1.csv" | seed mdc not-finite
sed '4s/^1,7.4,5.3,/1,7.4,five,/' "$tables/MDC-1.csv" | seed mdc letters
sed '8s/^5,/6,/' "$tables/MDC-1.csv" | seed mdc label-out-of-order

sed '5s/^0,0,116398,105918,/0,0,116398,3000000000,/' "$tables/SDP-1.csv" | seed sdp vote-3e9
sed '5s/^0,0,116398,105918,/0,0,2147483647,105918,/' "$tables/SDP-1.csv" | seed sdp vote-sum
sed '5s/^0,0,116398,105918,/0,0,-2000000000,105918,/' "$tables/SDP-1.csv" | seed sdp vote-negative
sed '6s/^0,1,2,0,5,10,/0,1,2,0,5,11,/' "$tables/SDP-1.csv" | seed sdp party-11
sed '6s/^0,1,2,0,5,10,/0,1,2,abc,5,1 0,/' "$tables/SDP-1.csv" | seed sdp letters
sed '5s/^0,0,116398,105918,/0,0,116398,/' "$tables/SDP-1.csv" | seed sdp short-line

sed '5s/^0,0,186192,171089,/0,0,186192,3000000000,/' "$tables/MDP-1.csv" | seed mdp vote-3e9
sed '6s/^0,1,0,1,2,4,/0,1,0,1,2,40,/' "$tables/MDP-1.csv" | seed mdp party-40
sed '5s/^0,0,186192,171089,/0,0,186192,,/' "$tables/MDP-1.csv" | seed mdp empty-cell
sed '5s/^0,0,186192,171089,/0,0,186192,171089,5,6,/' "$tables/MDP-1.csv" | seed mdp long-line

# Tally parameters: one byte choosing the election type (byte % 3) and the
# method ((byte >> 2) % 5 for type 0; for the others 4 + ((byte >> 2) & 1)
# with the top bit set, else (byte >> 2) % 3), then the texts of Yr, Cv and
# Fdn, one a line.
dir="$root/fuzz/corpus/tally_params"
mkdir -p "$dir"
rm -f "$dir"/seed-*
params() { # params <name> <type> <method> <yr> <cv> <fdn>
    local byte
    for byte in $(seq 0 255); do
        local method
        if [ "$2" -eq 0 ]; then
            method=$(((byte >> 2) % 5))
        elif [ "$byte" -ge 128 ]; then
            method=$((4 + ((byte >> 2) & 1)))
        else
            method=$(((byte >> 2) % 3))
        fi
        if [ $((byte % 3)) -eq "$2" ] && [ "$method" -eq "$3" ]; then
            { printf "\\$(printf %03o "$byte")"; printf '%s\n%s\n%s' "$4" "$5" "$6"; } >"$dir/seed-$1"
            return
        fi
    done
    echo "no byte for $*" >&2
    exit 1
}
params type0-plain 0 0 2.5 1 50
params type0-borda-then-cooperation 0 4 4 1 50
params type0-no-borda 0 2 0 1 50
params type1-actual 1 0 2.5 1 50
params type1-district 1 1 1.5 0 50
params type1-party 1 2 3.25 -1 30
params type1-two-step 1 5 2 1 50
params type2-equal-on-the-way 2 4 0 -1 50
params type2-district-then-party 2 4 0.4 2 100
params type2-party-then-district 2 5 1 -1 0
params rate-refused 1 0 4.01 1 50
params rate-not-a-number 2 0 nan 1 50
params rate-huge 0 1 1e400 1 50
params rate-hex 1 0 0x1p1 1 50
params cv-huge 1 0 2.5 2147483647 50
params cv-negative 2 1 2.5 -2147483648 50
params cv-beyond-int 1 2 2.5 99999999999 50
params fdn-huge 2 4 2.5 1 2147483647
params fdn-negative 1 5 2.5 1 -2147483648
params fdn-over-100 2 5 2.5 1 150
params texts-with-letters 1 4 " 3.25abc" " +7x" "  33%"
params texts-empty 2 2 "" "" ""
printf '' >"$dir/seed-nothing"

# The proportional tier: pr_lists.csv, then optionally "#duals" and
# pr_duals.csv, from the shipped tiers of 2014, 2024 and 2026.
dir="$root/fuzz/corpus/pr_tier"
mkdir -p "$dir"
rm -f "$dir"/seed-*
data="$root/data"
with_duals() { cat "$data/$1/pr_lists.csv"; printf '#duals\n'; cat "$data/$1/pr_duals.csv"; }
seed pr_tier lists-2014 <"$data/tables/pr_lists.csv"
with_duals 2024 | seed pr_tier duals-2024
with_duals 2026 | seed pr_tier duals-2026
sed 's/$/\r/' "$data/2024/pr_lists.csv" | seed pr_tier crlf
head -n 1 "$data/2024/pr_lists.csv" | seed pr_tier header-only
: | seed pr_tier empty
sed '2s/,694578.943,/,694578.9431,/' "$data/2024/pr_lists.csv" | seed pr_tier four-decimals
sed '2s/,694578.943,/,999999999999999999999,/' "$data/2024/pr_lists.csv" | seed pr_tier votes-huge
sed '2s/,694578.943,2,,0,,3$/,694578.943,2,0,0,,3/' "$data/2024/pr_lists.csv" | seed pr_tier length-0
sed '2s/,694578.943,2,,0,,3$/,0,2,,0,,3/' "$data/2024/pr_lists.csv" | seed pr_tier no-votes
sed '3s/^2024,0,/2024,1,/' "$data/2024/pr_lists.csv" | seed pr_tier bloc-out-of-order
with_duals 2024 | sed '/^#duals$/,$ s/^2024,0,1,1,道下大樹,0,0,/2024,0,1,1,道下大樹,0,99,/' | seed pr_tier dual-list-99
with_duals 2024 | sed '/^#duals$/,$ s/^2024,0,1,1,道下大樹,0,0,/2024,0,31,1,道下大樹,0,0,/' | seed pr_tier dual-district-31
