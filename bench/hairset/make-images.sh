#!/bin/bash
# Renders the hair-matting measurement set's photographs: two subjects over
# five wallpaper photographs at 12 MP and 1 MP, each case a folder with
# image.png and alpha_gt.png.
#
#   bench/hairset/make-images.sh BUILD_DIR SET_DIR [JOBS [SET]]
#
# SET o renders the outside set instead: eight photos over six other
# wallpapers, for checking a choice on photos the first set's rules never
# saw.
#
# Needs the bench target hairset_render built in BUILD_DIR and Debian's
# plasma-workspace-wallpapers (installed here when missing).
set -euo pipefail
build=${1:?build folder}
set_dir=${2:?set folder}
jobs=${3:-3}
which=${4:-a}
wallpapers=/usr/share/wallpapers
if [ ! -d "$wallpapers/EveningGlow" ]; then
    apt-get update && apt-get install -y --no-install-recommends plasma-workspace-wallpapers
fi

# Background name, file, why it is in the set.
backgrounds=(
    "glow EveningGlow/contents/images/2560x1600.jpg brown boats, dark hills and stones: colours near the dark hair"
    "dusk summer_1am/contents/images/2560x1600.jpg smooth dusk gradient over still water"
    "moss OneStandsOut/contents/images/2560x1600.jpg busy: star moss, dark gaps between green tips"
    "sky Kite/contents/images/2560x1600.jpg bright blue sky with white clouds"
    "autumn Autumn/contents/images/2560x1600.jpg bright pale yellow and orange painting: colours near the light hair"
)
sizes=("12mp 4256 2832" "1mp 1248 832")

mkdir -p "$set_dir/images"
list=$(mktemp)
if [ "$which" = o ]; then
    # Case, file, why: a forest path (busy, dark), rippled cold water (smooth,
    # pale), a dim lakeside, a bright canopy, fallen leaves (warm bokeh near
    # the dark hair), smooth red and blue curves.
    outside=(
        "dark-path-12mp Path/contents/images/2560x1600.jpg 4256 2832"
        "light-ripple-12mp ColdRipple/contents/images/2560x1600.jpg 4256 2832"
        "dark-water-1mp BytheWater/contents/images/2560x1600.jpg 1248 832"
        "light-canopee-1mp Canopee/contents/images/3840x2160.png 1248 832"
        "dark-leaf-1mp FallenLeaf/contents/images/2560x1600.jpg 1248 832"
        "light-leaf-12mp FallenLeaf/contents/images/2560x1600.jpg 4256 2832"
        "dark-kokkini-12mp Kokkini/contents/images/3840x2160.png 4256 2832"
        "light-kokkini-1mp Kokkini/contents/images/3840x2160.png 1248 832"
    )
    for entry in "${outside[@]}"; do
        read -r case_name file w h <<<"$entry"
        mkdir -p "$set_dir/images/$case_name"
        echo "${case_name%%-*} $wallpapers/$file $w $h $set_dir/images/$case_name" >>"$list"
    done
else
    for subject in dark light; do
        for entry in "${backgrounds[@]}"; do
            read -r name file _ <<<"$entry"
            for size in "${sizes[@]}"; do
                read -r tag w h <<<"$size"
                case_dir="$set_dir/images/$subject-$name-$tag"
                mkdir -p "$case_dir"
                echo "$subject $wallpapers/$file $w $h $case_dir" >>"$list"
            done
        done
    done
fi
# The 12 MP cases first: they take longest.
sort -k3,3nr "$list" | xargs -P "$jobs" -L 1 "$build/bench/hairset_render"
rm -f "$list"
[ "$which" = o ] && exit 0
{
    echo "# case folders: SUBJECT-BACKGROUND-SIZE; backgrounds from Debian's plasma-workspace-wallpapers"
    for entry in "${backgrounds[@]}"; do echo "$entry"; done
} >"$set_dir/images/BACKGROUNDS.txt"
