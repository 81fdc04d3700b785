#!/bin/bash
# The trimap road: every photo of the hair set (first, outside and check
# sets) and the shared benchmark images, with an exact trimap made from its
# alpha and the same trimap widened by 32 and 64 pixels, through matte_bench
# of two builds (a reference and a candidate) side by side in one run: each
# photo and trimap runs both builds one after the other, the reference
# first on every other one. Prints per photo and trimap the SAD of each,
# their ratio and the Generate Mask wall times, then the means; a photo
# where the candidate's SAD is more than 2 % above the reference's is
# flagged.
#
#   bench/hairset/trimap-road.sh [-j JOBS] [-s SIZES] [-w WIDENINGS] [-p PATTERN] [-t THREADS] [-k] [-r] [-o OUT_DIR]
#                                REF_BUILD CAND_BUILD [SET_DIR [PHOTO_DIR...]]
#
# -j runs that many photo-and-trimap pairs at once (default 2; a 12 MP run
# takes about 0.6 GB), -s "1mp 12mp" (the default) or one of them, -w the
# widenings (default "0 32 64"), -p keeps only the photo folders whose name
# matches the shell pattern, -t passes a thread count to matte_bench, -k
# keeps the cut-outs, -r keeps the runs whose logs in OUT_DIR already hold
# a SAD from both builds (to add photos to a table). PHOTO_DIRs default to every SET_DIR/images/*/ and
# /work/shared/bench-images/*/. A folder holds image.png and alpha_gt.png;
# its exact trimap is its own trimap.png where it has one, else made by
# hairset_trimap (of either build) into OUT_DIR/trimaps/. The full output of
# every run is kept under OUT_DIR (default SET_DIR/trimap-road), the table
# in OUT_DIR/table.txt.
set -euo pipefail
jobs=2
sizes="1mp 12mp"
widenings="0 32 64"
pattern="*"
threads=
keep=0
resume=0
out=
while getopts "j:s:w:p:t:kro:" opt; do
    case $opt in
        j) jobs=$OPTARG ;;
        s) sizes=$OPTARG ;;
        w) widenings=$OPTARG ;;
        p) pattern=$OPTARG ;;
        t) threads=$OPTARG ;;
        k) keep=1 ;;
        r) resume=1 ;;
        o) out=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
ref=$(realpath "${1:?reference build folder}")
cand=$(realpath "${2:?candidate build folder}")
set_dir=$(realpath "${3:-/work/hairset}")
shift $(($# < 3 ? $# : 3))
photos=("$@")
if [ ${#photos[@]} -eq 0 ]; then
    photos=("$set_dir"/images/*/ /work/shared/bench-images/*/)
fi
for build in "$ref" "$cand"; do
    [ -x "$build/bench/matte_bench" ] || { echo "no $build/bench/matte_bench" >&2; exit 1; }
done
trimapper=$cand/bench/hairset_trimap
[ -x "$trimapper" ] || trimapper=$ref/bench/hairset_trimap
mkdir -p "${out:=$set_dir/trimap-road}/trimaps"
out=$(realpath "$out")

# The photos of the sizes asked for, each with its exact trimap.
list=$out/list.txt
: >"$list"
for dir in "${photos[@]}"; do
    dir=${dir%/}
    name=$(basename "$dir")
    if [ ! -f "$dir/image.png" ] || [ ! -f "$dir/alpha_gt.png" ]; then continue; fi
    # shellcheck disable=SC2053
    [[ $name == $pattern ]] || continue
    [[ $name == *12mp* ]] && size=12mp || size=1mp
    [[ " $sizes " == *" $size "* ]] || continue
    trimap=$dir/trimap.png
    if [ ! -f "$trimap" ]; then
        trimap=$out/trimaps/$name.png
        [ -f "$trimap" ] || "$trimapper" "$dir/alpha_gt.png" "$trimap" >/dev/null
    fi
    for widen in $widenings; do
        echo "$name $size $widen $dir $trimap" >>"$list"
    done
done

# One photo and trimap: both builds, the reference first on every other line.
run_pair() {
    local index=$1 name=$2 widen=$4 dir=$5 trimap=$6
    if [ "$RESUME" = 1 ] && grep -qs '^SAD' "$OUT/$name.w$widen.ref.log" &&
        grep -qs '^SAD' "$OUT/$name.w$widen.cand.log"; then
        return
    fi
    local order="ref cand"
    [ $((index % 2)) = 1 ] && order="cand ref"
    for which in $order; do
        local build=$REF
        [ "$which" = cand ] && build=$CAND
        local cut=$OUT/$name.w$widen.$which.png
        # shellcheck disable=SC2086
        "$build/bench/matte_bench" --widen="$widen" "$dir/image.png" "$trimap" "$cut" "$dir/alpha_gt.png" \
            ${THREADS:+0.5 0.5 $THREADS} >"$OUT/$name.w$widen.$which.log" 2>&1 ||
            echo "failed" >>"$OUT/$name.w$widen.$which.log"
        [ "$KEEP" = 1 ] || rm -f "$cut" "$cut.over.png"
    done
}
export -f run_pair
export REF=$ref CAND=$cand OUT=$out KEEP=$keep RESUME=$resume THREADS=$threads
# The 12 MP ones first: they take longest.
{ grep ' 12mp ' "$list" || true; grep -v ' 12mp ' "$list" || true; } | awk '{ print NR, $0 }' |
    xargs -P "$jobs" -L 1 bash -c 'run_pair "$@"' _

# The table, in the list's order, then the means per size and widening.
value() {  # log awk-pattern field
    awk -v f="$3" "/$2/ { print \$f; exit }" "$1" 2>/dev/null
}
{
    printf "%-24s %5s %5s | %9s %9s %7s | %8s %8s | %7s %7s\n" photo size widen "ref SAD" "cand SAD" ratio \
        "ref s" "cand s" "ref MB" "cand MB"
    while read -r name size widen _; do
        base=$out/$name.w$widen
        r=$(value "$base.ref.log" "^SAD" 2)
        c=$(value "$base.cand.log" "^SAD" 2)
        rt=$(value "$base.ref.log" "^generate mask" 4)
        ct=$(value "$base.cand.log" "^generate mask" 4)
        rm_=$(value "$base.ref.log" "^peak resident" 3)
        cm=$(value "$base.cand.log" "^peak resident" 3)
        awk -v n="$name" -v s="$size" -v w="$widen" -v r="${r:-nan}" -v c="${c:-nan}" -v rt="${rt:-nan}" \
            -v ct="${ct:-nan}" -v rm="${rm_:-nan}" -v cm="${cm:-nan}" 'BEGIN {
                ratio = (r + 0 > 0) ? c / r : 0
                flag = (r == "nan" || c == "nan") ? "  FAILED" : (ratio > 1.02 ? "  WORSE" : "")
                printf "%-24s %5s %5s | %9s %9s %7.3f | %8s %8s | %7s %7s%s\n", n, s, w, r, c, ratio, rt, ct, rm, cm, flag
            }'
    done <"$list"
} >"$out/table.txt"
awk 'NR > 1 && $5 + 0 == $5 && $6 + 0 == $6 {
        key = $2 " widen " $3
        if (!(key in n)) keys[++k] = key
        n[key]++; r[key] += $5; c[key] += $6; q[key] += $7; rt[key] += $9; ct[key] += $10
        n["all"]++; r["all"] += $5; c["all"] += $6
        if ($7 > 1.02) worse[key]++
     }
     END {
        print ""
        printf "%-24s %5s | %9s %9s %7s %10s | %8s %8s | %s\n", "mean over", "n", "ref SAD", "cand SAD", "ratio",
               "mean ratio", "ref s", "cand s", "worse > 2 %"
        for (i = 1; i <= k; ++i) {
            key = keys[i]
            printf "%-24s %5d | %9.1f %9.1f %7.3f %10.3f | %8.3f %8.3f | %d\n", key, n[key], r[key] / n[key],
                   c[key] / n[key], c[key] / r[key], q[key] / n[key], rt[key] / n[key], ct[key] / n[key], worse[key]
        }
        if (n["all"]) printf "%-24s %5d | %9.1f %9.1f %7.3f\n", "all", n["all"], r["all"] / n["all"], c["all"] / n["all"],
                             c["all"] / r["all"]
     }' "$out/table.txt" >"$out/means.txt"
cat "$out/means.txt" >>"$out/table.txt"
rm -f "$out/means.txt"
cat "$out/table.txt"
