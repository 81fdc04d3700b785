#!/bin/bash
# Scores every project of the hair-matting set with Complex Hair Blending on
# and off, through project_matte_bench (the program's own cut-out), and
# prints one table row per project and the means.
#
#   bench/hairset/score.sh [-j JOBS] [-k] [-r] [-o OUT_DIR] [-t TOOLS_BUILD] [-c TODAY_OUT_DIR] BUILD_DIR [SET_DIR [MANIFEST]]
#
# MANIFEST (default SET_DIR/manifest.txt) has one project a line:
# "name project.qovp alpha_gt.png description...". -j runs that many
# projects at once (default 2: a 12 MP one takes about 1 GB). The runs'
# full output is kept under OUT_DIR (default SET_DIR/scores; give each
# build its own), -k also keeps the cut-outs there.
# Columns: SAD with hair on and off, an all-transparent cut-out's SAD,
# inside the patches the SAD over unpainted and over Blend pixels, and the
# background made opaque inside the patches (pixels / largest area).
# A second table (OUT_DIR/metrics.txt, from hairset_cutout_stats) gives per
# project, hair on and off: real hair lost (truth > 0.5, cut-out < 0.1)
# over the image, the mean cut-out where the truth is above 0.9 in the box
# where the two cut-outs differ and there where it is between 0.9 and 1
# (dense hair, without the solid body), and the seams there (the mean jump of the
# error onto rows, columns, at multiples of 128, 256 and 512 over the jump onto
# those 2-6 away, the worst of the three); a row is flagged where hair on fails
# a goal: SAD above off's, more than 2 % more hair lost, either opacity more
# than 0.01 below off's, a seam ratio above 1.1 (or, where off's is above 1.1,
# more than 0.05 above off's), and with -c a SAD more than 1 % above that of
# the same project in TODAY_OUT_DIR (an earlier run's OUT_DIR). -t takes the hair-set tools from
# another build (for scoring a branch that lacks them). -r keeps the
# projects whose logs in OUT_DIR are already whole (to add projects to a
# table, or finish one that was stopped); where their cut-outs were kept, only
# the figures of hairset_cutout_stats are worked out again if they are older.
set -euo pipefail
jobs=2
keep=0
resume=0
out=
tools=
today=
while getopts "j:kro:t:c:" opt; do
    case $opt in
        j) jobs=$OPTARG ;;
        k) keep=1 ;;
        r) resume=1 ;;
        o) out=$OPTARG ;;
        t) tools=$(realpath "$OPTARG") ;;
        c) today=$(realpath "$OPTARG") ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
build=$(realpath "${1:?build folder}")
set_dir=$(realpath "${2:-/work/hairset}")
manifest=${3:-$set_dir/manifest.txt}
# The baseline's tool: from the build, or beside this script when the build
# is of a branch without it.
tool() {
    local found
    for found in "${tools:+$tools/bench/$1}" "$build/bench/$1" "$(dirname "$(realpath "$0")")/$1"; do
        [ -n "$found" ] && [ -x "$found" ] && { echo "$found"; return; }
    done
    echo "no $1 in ${tools:-$build}/bench" >&2
    exit 1
}
alpha_sum=$(tool hairset_alpha_sum)
cutout_stats=$(tool hairset_cutout_stats)
mkdir -p "${out:=$set_dir/scores}"
out=$(realpath "$out")

# One project: both runs and the baseline, each into its own log.
score_one() {
    local name=$1 project=$2 alpha=$3
    if [ "$RESUME" = 1 ] && grep -qs "SAD" "$out/$name.on.log" && grep -qs "SAD" "$out/$name.off.log" &&
        grep -qs "SAD" "$out/$name.zero.log"; then
        grep -qs "seams at worst\|are the same" "$out/$name.stats.log" && return
        # An older table's figures, the cut-outs kept: only the figures again.
        if [ -f "$out/$name.on.png" ] && [ -f "$out/$name.off.png" ]; then
            "$cutout_stats" "$out/$name.on.png" "$out/$name.off.png" "$alpha" >"$out/$name.stats.log" 2>&1 || true
            return
        fi
    fi
    for hair in on off; do
        "$build/bench/project_matte_bench" "$project" "$alpha" "$out/$name.$hair.png" "$hair" \
            >"$out/$name.$hair.log" 2>/dev/null || echo "failed" >>"$out/$name.$hair.log"
    done
    "$cutout_stats" "$out/$name.on.png" "$out/$name.off.png" "$alpha" >"$out/$name.stats.log" 2>&1 || true
    [ "$KEEP" = 1 ] || rm -f "$out/$name.on.png" "$out/$name.off.png"
    "$alpha_sum" "$alpha" >"$out/$name.zero.log"
}
export -f score_one
export build out alpha_sum cutout_stats
export KEEP=$keep RESUME=$resume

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

# The second table: hair lost, dense opacity and seams, on against off.
{
    printf "%-52s %8s %8s | %9s %9s | %7s %7s | %7s %7s | %6s %6s | %6s %6s | %s\n" project "SAD on" "SAD off" \
        "lost on" "lost off" "op. on" "op. off" "hair on" "off" "rows on" "off" "cols on" "off" "hair on fails"
    grep -v '^\s*\(#\|$\)' "$manifest" | awk '{ print $1 }' | while read -r name; do
        stats=$out/$name.stats.log
        on=$(field "$out/$name.on.log" "SAD" 'print $NF')
        off=$(field "$out/$name.off.log" "SAD" 'print $NF')
        lost_on=$(field "$stats" "^hair on: hair lost" 'print $11 + 0')
        lost_off=$(field "$stats" "^hair off: hair lost" 'print $11 + 0')
        op_on=$(field "$stats" "^hair on: mean alpha" 'print $15')
        op_off=$(field "$stats" "^hair off: mean alpha" 'print $15')
        hair_on=$(field "$stats" "^hair on: mean alpha of dense hair" 'print $16')
        hair_off=$(field "$stats" "^hair off: mean alpha of dense hair" 'print $16')
        rows_on=$(field "$stats" "^hair on: seams at worst" 'sub(",", "", $7); print $7')
        rows_off=$(field "$stats" "^hair off: seams at worst" 'sub(",", "", $7); print $7')
        cols_on=$(field "$stats" "^hair on: seams at worst" 'print $9')
        cols_off=$(field "$stats" "^hair off: seams at worst" 'print $9')
        today_on= today_off=
        if [ -n "$today" ]; then
            today_on=$(field "$today/$name.on.log" "SAD" 'print $NF')
            today_off=$(field "$today/$name.off.log" "SAD" 'print $NF')
        fi
        awk -v n="$name" -v on="${on:-nan}" -v off="${off:-nan}" -v lon="${lost_on:-nan}" -v loff="${lost_off:-nan}" \
            -v oon="${op_on:-nan}" -v ooff="${op_off:-nan}" -v hon="${hair_on:-nan}" -v hoff="${hair_off:-nan}" \
            -v ron="${rows_on:-nan}" -v roff="${rows_off:-nan}" \
            -v con="${cols_on:-nan}" -v coff="${cols_off:-nan}" -v ton="$today_on" -v toff="$today_off" '
            # No seam where the box holds no such line (nan).
            function seam(a, b) { return a != "nan" && a + 0 > (b != "nan" && b + 0 > 1.1 ? b + 0.05 : 1.1) }
            BEGIN {
                fails = ""
                if (on > off) fails = fails " SAD"
                if ((ton != "" && on > ton * 1.01) || (toff != "" && off > toff * 1.01)) fails = fails " today"
                if (lon > loff * 1.02) fails = fails " lost"
                if (oon < ooff - 0.01) fails = fails " opacity"
                if (hon < hoff - 0.01) fails = fails " dense"
                if (seam(ron, roff)) fails = fails " rows"
                if (seam(con, coff)) fails = fails " columns"
                printf "%-52s %8s %8s | %9s %9s | %7s %7s | %7s %7s | %6s %6s | %6s %6s |%s\n", n, on, off, lon, loff,
                       oon, ooff, hon, hoff, ron, roff, con, coff, fails
            }'
    done
} >"$out/metrics.txt"
awk 'NR > 1 && $5 + 0 == $5 && $6 + 0 == $6 {
        n++; lon += $5; loff += $6; oon += $8; ooff += $9; hon += $11; hoff += $12; if (NF > 19) failing++
     }
     END { if (n) printf "%-52s %8s %8s | %9.0f %9.0f | %7.4f %7.4f | %7.4f %7.4f | hair on fails a goal on %d of %d\n",
                         "mean", "", "", lon / n, loff / n, oon / n, ooff / n, hon / n, hoff / n, failing, n }' "$out/metrics.txt" >"$out/metrics-mean.txt"
cat "$out/metrics-mean.txt" >>"$out/metrics.txt"
rm -f "$out/metrics-mean.txt"
cat "$out/metrics.txt"
