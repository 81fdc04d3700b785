#!/bin/bash
# Quick stand-in projects for the measurement set, one per photo: statuses
# from the known alpha (paint_project_bench), not painted through the
# window. They let measuring start before the painted projects exist.
#
#   bench/hairset/make-standins.sh BUILD_DIR SET_DIR
#
# Appends "name project alpha description" lines to SET_DIR/manifest-standins.txt.
set -euo pipefail
build=${1:?build folder}
set_dir=${2:?set folder}
mkdir -p "$set_dir/standins"
manifest="$set_dir/manifest-standins.txt"
: >"$manifest"

# The patch over the head and its hair, in the 1248 x 832 frame of the
# generator: a rectangle, or a polygon over the head's top and sides.
patch() {  # subject kind scale
    local pts
    case "$1-$2" in
        dark-rect) pts="80,0 790,0 790,560 80,560" ;;
        dark-poly) pts="430,0 760,90 800,420 430,520 60,420 100,90" ;;
        light-rect) pts="540,100 1090,100 1090,600 540,600" ;;
        light-poly) pts="800,110 1080,220 1100,620 800,470 520,620 560,220" ;;
    esac
    local out=""
    for p in $pts; do
        out+=" $(awk -v p="$p" -v s="$3" 'BEGIN { split(p, a, ","); printf "%d,%d", a[1] * s, a[2] * s }')"
    done
    echo "$out"
}

i=0
for case_dir in "$set_dir"/images/*/; do
    name=$(basename "$case_dir")
    subject=${name%%-*}
    i=$((i + 1))
    pair=$(( (i - 1) / 2 ))  # the 12 MP and 1 MP of one photo share it
    kind=rect
    [ $((i % 3)) -eq 0 ] && kind=poly
    if [[ $name == *-12mp ]]; then
        factor=4; scale=$(awk 'BEGIN { print 4256 / 1248 }'); band=24; gap=$(( pair % 2 ? 200 : 0 ))
    else
        factor=1; scale=1; band=8; gap=$(( pair % 2 ? 0 : 60 ))
    fi
    project="$set_dir/standins/standin-$name.qovp"
    # shellcheck disable=SC2046
    "$build/bench/paint_project_bench" "$case_dir/image.png" "$case_dir/alpha_gt.png" "$project" \
        "$factor" "$band:$gap" $(patch "$subject" "$kind" "$scale") 2>/dev/null | tail -1
    echo "standin-$name $project $case_dir""alpha_gt.png statuses from the alpha, 1:$factor, band $band, gap $gap, $kind patch" >>"$manifest"
done
