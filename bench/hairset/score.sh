#!/bin/bash
# Scores every project of the hair-matting set with Complex Hair Blending on
# and off, through project_matte_bench (the program's own cut-out), and
# prints one table row per project and the means.
#
#   bench/hairset/score.sh [-j JOBS] [-k] [-o OUT_DIR] BUILD_DIR [SET_DIR [MANIFEST]]
#
# MANIFEST (default SET_DIR/manifest.txt) has one project a line:
# "name project.qovp alpha_gt.png description...". -j runs that many
# projects at once (default 2: a 12 MP one takes about 1 GB). The runs'
# full output is kept under OUT_DIR (default SET_DIR/scores; give each
# build its own), -k also keeps the cut-outs there.
# Columns: SAD with hair on and off, an all-transparent cut-out's SAD,
# inside the patches the SAD over unpainted and over Blend pixels, and the
# background made opaque inside the patches (pixels / largest area).
set -euo pipefail
jobs=2
keep=0
out=
while getopts "j:ko:" opt; do
    case $opt in
        j) jobs=$OPTARG ;;
        k) keep=1 ;;
        o) out=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
build=$(realpath "${1:?build folder}")
set_dir=$(realpath "${2:-/work/hairset}")
manifest=${3:-$set_dir/manifest.txt}
# The baseline's tool: from the build, or beside this script when the build
# is of a branch without it.
alpha_sum=$build/bench/hairset_alpha_sum
[ -x "$alpha_sum" ] || alpha_sum=$(dirname "$(realpath "$0")")/hairset_alpha_sum
mkdir -p "${out:=$set_dir/scores}"
out=$(realpath "$out")

# One project: both runs and the baseline, each into its own log.
score_one() {
    local name=$1 project=$2 alpha=$3
    for hair in on off; do
        "$build/bench/project_matte_bench" "$project" "$alpha" "$out/$name.$hair.png" "$hair" \
            >"$out/$name.$hair.log" 2>/dev/null || echo "failed" >>"$out/$name.$hair.log"
        [ "$KEEP" = 1 ] || rm -f "$out/$name.$hair.png"
    done
    "$alpha_sum" "$alpha" >"$out/$name.zero.log"
}
export -f score_one
export build out alpha_sum
export KEEP=$keep

grep -v '^\s*\(#\|$\)' "$manifest" | awk '{ print $1, $2, $3 }' |
    xargs -P "$jobs" -L 1 bash -c 'score_one "$@"' _

# The table, in the manifest's order.
field() {  # log pattern awk-expression
    awk "/$2/ { $3 }" "$1" 2>/dev/null | head -1
}
printf "%-52s %8s %8s %8s %8s | %17s %17s | %15s %15s\n" project "hair on" "hair off" "all 0" "on-off" \
    "on: unp / blend" "off: unp / blend" "on: opaque" "off: opaque"
grep -v '^\s*\(#\|$\)' "$manifest" | awk '{ print $1 }' | while read -r name; do
    on=$(field "$out/$name.on.log" "SAD" 'print $NF')
    off=$(field "$out/$name.off.log" "SAD" 'print $NF')
    zero=$(field "$out/$name.zero.log" "SAD" 'print $NF')
    in_on=$(field "$out/$name.on.log" "^inside patches" 'printf "%7s / %7s", $4, $10')
    in_off=$(field "$out/$name.off.log" "^inside patches" 'printf "%7s / %7s", $4, $10')
    op_on=$(field "$out/$name.on.log" "background opaque" 'printf "%8s / %5s", $11, $15')
    op_off=$(field "$out/$name.off.log" "background opaque" 'printf "%8s / %5s", $11, $15')
    diff=$(awk -v a="${on:-nan}" -v b="${off:-nan}" 'BEGIN { printf "%+.2f", a - b }')
    printf "%-52s %8s %8s %8s %8s | %17s %17s | %15s %15s\n" "$name" "${on:-fail}" "${off:-fail}" "$zero" "$diff" \
        "$in_on" "$in_off" "$op_on" "$op_off"
done | tee "$out/table.txt"
awk '{ if ($2 + 0 == $2 && $3 + 0 == $3) { n++; on += $2; off += $3; zero += $4; if ($2 <= $3) better++ } }
     END { if (n) printf "%-52s %8.1f %8.1f %8.1f %+8.1f | hair on <= off on %d of %d\n", "mean", on / n, off / n,
                         zero / n, (on - off) / n, better, n }' "$out/table.txt"
