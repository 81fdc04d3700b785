#!/bin/bash
# Renders the hair-matting measurement set's photographs: two subjects over
# five wallpaper photographs at 12 MP and 1 MP, each case a folder with
# image.png and alpha_gt.png.
#
#   bench/hairset/make-images.sh BUILD_DIR SET_DIR [JOBS [SET]]
#
# SET o renders the outside set instead: eight photos over six other
# wallpapers, for checking a choice on photos the first set's rules never
# saw. SET c renders the check set: two other subjects (long wavy hair with
# flyaways, an animal's dense fur) over wallpapers of two other Debian
# packages (lomiri-wallpapers-16.04, ukui-wallpapers), ten photos meant
# to be kept apart from tuning (the README says which constants they
# decided all the same). SET h renders the held-out set: the four subjects
# over eight more wallpapers of the three packages, fourteen photos made
# after the hue test of the mixed keep samples was chosen, for its check.
# SET s renders the cases a user sees last: long locks over a jacket (the
# body behind the hair, so the truth is opaque there), flyaways over a
# plain generated sky, light hair over a generated golden bokeh of its own
# hue; six photos made after the engine's choices so far.
#
# Needs the bench target hairset_render built in BUILD_DIR and Debian's
# plasma-workspace-wallpapers (installed here when missing; for SET c the
# two other packages).
set -euo pipefail
build=${1:?build folder}
set_dir=${2:?set folder}
jobs=${3:-3}
which=${4:-a}
wallpapers=/usr/share/wallpapers
others=/usr/share/backgrounds
if [ "$which" = c ] || [ "$which" = h ] || [ "$which" = s ]; then
    if [ ! -f "$others/Dragonfly_by_Bolly.jpg" ] || [ ! -f "$others/the-mouse.jpg" ]; then
        apt-get update && apt-get install -y --no-install-recommends lomiri-wallpapers-16.04 ukui-wallpapers
    fi
fi
if [ "$which" != c ] && [ ! -d "$wallpapers/EveningGlow" ]; then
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
# Lists of cases (case, file, width, height) with the folder their files are in.
cases=()
if [ "$which" = c ]; then
    # Case, file, why. lomiri-wallpapers-16.04: a dragonfly among sunlit
    # leaves and blue sky (busy), an autumn forest over green grass (warm,
    # near the ginger fur), a dim forest stream (dark, busy), backlit
    # dandelions (bright bokeh). ukui-wallpapers: a dark scene with glowing
    # colours, flat teal and orange blocks with straight edges.
    from=$others
    cases=(
        "long-dragonfly-12mp Dragonfly_by_Bolly.jpg 4256 2832"
        "long-dragonfly-1mp Dragonfly_by_Bolly.jpg 1248 832"
        "long-mouse-12mp the-mouse.jpg 4256 2832"
        "long-mouse-1mp the-mouse.jpg 1248 832"
        "long-seeding-1mp seeding_by_Clements_Engelhardt.jpg 1248 832"
        "fur-aitz-12mp aitzgorri_by_Aitzol_Berasategi.jpg 4256 2832"
        "fur-aitz-1mp aitzgorri_by_Aitzol_Berasategi.jpg 1248 832"
        "fur-desert-12mp desert.png 4256 2832"
        "fur-desert-1mp desert.png 1248 832"
        "fur-life-12mp life_by_Aitzol_Berasategi.jpg 4256 2832"
    )
elif [ "$which" = h ]; then
    # Case, file, with the package: lomiri-wallpapers-16.04 (sunset, Wine,
    # Bridge, picosdeeuropa, friends), ukui-wallpapers (goldfish, city,
    # calla), plasma-workspace-wallpapers (the rest).
    from=/usr/share
    cases=(
        "dark-sunset-1mp backgrounds/sunset_by_Aitzol_Berasategi.jpg 1248 832"
        "dark-darkest-1mp wallpapers/DarkestHour/contents/images/2560x1600.jpg 1248 832"
        "dark-goldfish-1mp backgrounds/goldfish.png 1248 832"
        "light-icecold-1mp wallpapers/IceCold/contents/images/5120x2880.png 1248 832"
        "light-wine-1mp backgrounds/Wine_by_Jakkub_Mede.jpg 1248 832"
        "light-pastel-1mp wallpapers/PastelHills/contents/images/3200x2000.jpg 1248 832"
        "long-bridge-1mp backgrounds/Bridge_by_Sander_Klootwijk.jpg 1248 832"
        "long-milkyway-1mp wallpapers/MilkyWay/contents/images/5120x2880.png 1248 832"
        "long-city-1mp backgrounds/city.png 1248 832"
        "fur-cascade-1mp wallpapers/Cascade/contents/images/3840x2160.png 1248 832"
        "fur-picos-1mp backgrounds/picosdeeuropa_by_Aitzol_Berasategi.jpg 1248 832"
        "fur-calla-1mp backgrounds/calla.png 1248 832"
        "light-friends-12mp backgrounds/friends_by_Aitzol_Berasategi.jpg 4256 2832"
        "long-volna-12mp wallpapers/Volna/contents/images/5120x2880.jpg 4256 2832"
    )
elif [ "$which" = s ]; then
    # Case, background, with the package: lomiri-wallpapers-16.04 (umang:
    # smooth purple, orange and green); @sky and @bokeh are generated by
    # hairset_render itself.
    from=
    cases=(
        "jacket-umang-12mp /usr/share/backgrounds/umang_by_Abhishek_Mudgal.jpg 4256 2832"
        "jacket-umang-1mp /usr/share/backgrounds/umang_by_Abhishek_Mudgal.jpg 1248 832"
        "fly-sky-12mp @sky 4256 2832"
        "fly-sky-1mp @sky 1248 832"
        "light-bokeh-12mp @bokeh 4256 2832"
        "light-bokeh-1mp @bokeh 1248 832"
    )
elif [ "$which" = o ]; then
    # Case, file, why: a forest path (busy, dark), rippled cold water (smooth,
    # pale), a dim lakeside, a bright canopy, fallen leaves (warm bokeh near
    # the dark hair), smooth red and blue curves.
    from=$wallpapers
    cases=(
        "dark-path-12mp Path/contents/images/2560x1600.jpg 4256 2832"
        "light-ripple-12mp ColdRipple/contents/images/2560x1600.jpg 4256 2832"
        "dark-water-1mp BytheWater/contents/images/2560x1600.jpg 1248 832"
        "light-canopee-1mp Canopee/contents/images/3840x2160.png 1248 832"
        "dark-leaf-1mp FallenLeaf/contents/images/2560x1600.jpg 1248 832"
        "light-leaf-12mp FallenLeaf/contents/images/2560x1600.jpg 4256 2832"
        "dark-kokkini-12mp Kokkini/contents/images/3840x2160.png 4256 2832"
        "light-kokkini-1mp Kokkini/contents/images/3840x2160.png 1248 832"
    )
fi
if [ ${#cases[@]} -gt 0 ]; then
    for entry in "${cases[@]}"; do
        read -r case_name file w h <<<"$entry"
        mkdir -p "$set_dir/images/$case_name"
        echo "${case_name%%-*} ${from:+$from/}$file $w $h $set_dir/images/$case_name" >>"$list"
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
if [ "$which" = c ]; then
    {
        echo "# the check set: no constant is chosen on these photos; backgrounds from $others"
        echo "# (lomiri-wallpapers-16.04: Dragonfly, aitzgorri, life, seeding; ukui-wallpapers: the-mouse, desert)"
        for entry in "${cases[@]}"; do echo "$entry"; done
    } >"$set_dir/images/CHECKSET.txt"
fi
if [ "$which" = s ]; then
    {
        echo "# set s: the cases a user sees last, made after the engine's choices so far"
        echo "# (jacket: locks over a jacket, opaque truth under them; fly: flyaways over a generated plain sky;"
        echo "# light over a generated golden bokeh of its own hue)"
        for entry in "${cases[@]}"; do echo "$entry"; done
    } >"$set_dir/images/SET-S.txt"
fi
[ "$which" = o ] || [ "$which" = c ] || [ "$which" = h ] || [ "$which" = s ] && exit 0
{
    echo "# case folders: SUBJECT-BACKGROUND-SIZE; backgrounds from Debian's plasma-workspace-wallpapers"
    for entry in "${backgrounds[@]}"; do echo "$entry"; done
} >"$set_dir/images/BACKGROUNDS.txt"
