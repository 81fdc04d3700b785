#!/bin/bash
# Paints the hair set's projects through the program's main window
# (hairset_paint: mouse events on the canvas, the real engine) and writes
# SET_DIR/manifest.txt, one project a line: "name project alpha description".
#
#   bench/hairset/make-projects.sh BUILD_DIR SET_DIR [JOBS [VARIANT]]
#
# VARIANT b paints the same photos again the other way (careful and
# careless swapped, the band, the patch's kind and the unpainted gap
# toggled, 12 MP at the other workspace resolution, other seeds) into
# projects qNN-* and SET_DIR/manifest-b.txt: a second set to check on what
# was chosen on the first. VARIANT o paints the outside set's photos
# (make-images.sh SET o) into oNN-* and SET_DIR/manifest-o.txt, VARIANT c
# the check set's (make-images.sh SET c) into cNN-* and
# SET_DIR/manifest-c.txt: no constant is chosen on these. VARIANT n paints
# two projects on the held-out photos (make-images.sh SET h), as a new user
# would, careful with a band and careless without, into nNN-* and
# SET_DIR/manifest-n.txt. VARIANT s paints the photos of make-images.sh
# SET s (locks over a jacket, flyaways over a plain sky, light hair over
# golden bokeh), each careful with a band and careless without, the 12 MP
# ones at 1:4 and 1:1, into sNN-* and SET_DIR/manifest-s.txt; the painter
# sees the hair (the photo's hair.png), so a careful band and the patch
# cover the hair lying over the body too.
# Needs the photos of make-images.sh. Each project's canvas at the end is
# kept as SET_DIR/projects/shots/NAME.png, its painter's output as .log.
set -euo pipefail
build=$(realpath "${1:?build folder}")
set_dir=$(realpath "${2:?set folder}")
jobs=${3:-2}
variant=${4:-a}
mkdir -p "$set_dir/projects/shots"

# case  workspace  care  band  unpainted-gap(image px)  patch
recipes=(
    "dark-glow-12mp     4 careful  band   0   rect"
    "dark-glow-1mp      1 careless noband 60  poly"
    "dark-dusk-12mp     1 careful  noband 0   poly"
    "dark-dusk-1mp      1 careful  band   0   rect"
    "dark-moss-12mp     4 careless noband 250 rect"
    "dark-moss-1mp      1 careful  band   40  poly"
    "dark-sky-12mp      4 careful  noband 0   rect"
    "dark-sky-1mp       1 careless band   0   rect"
    "dark-autumn-12mp   1 careless band   200 rect"
    "dark-autumn-1mp    1 careful  band   30  poly"
    "light-glow-12mp    1 careful  band   0   rect"
    "light-glow-1mp     1 careless noband 0   poly"
    "light-dusk-12mp    4 careless band   0   poly"
    "light-dusk-1mp     1 careless band   80  rect"
    "light-moss-12mp    4 careful  noband 300 rect"
    "light-moss-1mp     1 careless band   0   rect"
    "light-sky-12mp     1 careless noband 100 poly"
    "light-sky-1mp      1 careful  noband 50  rect"
    "light-autumn-12mp  4 careful  band   150 poly"
    "light-autumn-1mp   1 careful  noband 0   rect"
)

# The outside set: case workspace care band gap patch seed.
outside=(
    "dark-path-12mp     1 careless band   180 poly 201"
    "light-ripple-12mp  4 careless band   0   rect 202"
    "dark-water-1mp     1 careless band   0   rect 203"
    "light-canopee-1mp  1 careful  noband 60  poly 204"
    "dark-path-12mp     4 careful  noband 200 rect 205"
    "dark-water-1mp     1 careful  band   40  poly 206"
    "light-ripple-12mp  1 careful  band   100 poly 207"
    "light-canopee-1mp  1 careless band   0   rect 208"
    "dark-leaf-1mp      1 careless band   0   rect 209"
    "light-leaf-12mp    4 careful  band   120 poly 210"
    "dark-kokkini-12mp  1 careful  noband 0   rect 211"
    "light-kokkini-1mp  1 careless noband 40  poly 212"
)

# The check set: long hair and fur over other packages' wallpapers.
check=(
    "long-dragonfly-12mp 4 careful  band   0   rect 301"
    "long-mouse-12mp     1 careless noband 150 poly 302"
    "fur-aitz-12mp       4 careless noband 200 rect 303"
    "fur-desert-12mp     1 careful  band   0   poly 304"
    "fur-life-12mp       4 careful  band   100 rect 305"
    "long-dragonfly-1mp  1 careless band   0   rect 306"
    "long-mouse-1mp      1 careful  band   40  poly 307"
    "long-seeding-1mp    1 careless noband 60  rect 308"
    "fur-aitz-1mp        1 careful  noband 0   poly 309"
    "fur-desert-1mp      1 careless band   30  rect 310"
)

# A new user on the held-out photos.
newUser=(
    "dark-goldfish-1mp  1 careful  band   0   poly 401"
    "light-friends-12mp 4 careless noband 100 rect 402"
)

# The cases a user sees last: case workspace care band gap patch seed.
lastSeen=(
    "jacket-umang-12mp  4 careful  band   0   rect 501"
    "jacket-umang-12mp  4 careless noband 120 rect 502"
    "jacket-umang-12mp  1 careful  band   0   rect 503"
    "jacket-umang-12mp  1 careless noband 0   rect 504"
    "jacket-umang-1mp   1 careful  band   0   rect 505"
    "jacket-umang-1mp   1 careless noband 40  rect 506"
    "fly-sky-12mp       4 careful  band   0   rect 507"
    "fly-sky-12mp       4 careless noband 150 rect 508"
    "fly-sky-12mp       1 careful  band   0   poly 509"
    "fly-sky-12mp       1 careless noband 0   poly 510"
    "fly-sky-1mp        1 careful  band   30  poly 511"
    "fly-sky-1mp        1 careless noband 0   rect 512"
    "light-bokeh-12mp   4 careful  band   0   poly 513"
    "light-bokeh-12mp   4 careless noband 100 rect 514"
    "light-bokeh-12mp   1 careful  band   0   rect 515"
    "light-bokeh-12mp   1 careless noband 0   poly 516"
    "light-bokeh-1mp    1 careful  band   0   rect 517"
    "light-bokeh-1mp    1 careless noband 50  poly 518"
)

list=$(mktemp)
seed=0
prefix=p
if [ "$variant" = o ]; then
    recipes=("${outside[@]}")
    prefix=o
elif [ "$variant" = c ]; then
    recipes=("${check[@]}")
    prefix=c
elif [ "$variant" = n ]; then
    recipes=("${newUser[@]}")
    prefix=n
elif [ "$variant" = s ]; then
    recipes=("${lastSeen[@]}")
    prefix=s
fi
for recipe in "${recipes[@]}"; do
    read -r case factor care band gap patch given <<<"$recipe"
    seed=$((seed + 1))
    if [ "$variant" = b ]; then
        prefix=q
        [ "$care" = careful ] && care=careless || care=careful
        [ "$band" = band ] && band=noband || band=band
        [ "$patch" = rect ] && patch=poly || patch=rect
        if [[ $case == *-12mp ]]; then
            [ "$factor" = 4 ] && factor=1 || factor=4
            [ "$gap" = 0 ] && gap=180 || gap=0
        else
            [ "$gap" = 0 ] && gap=50 || gap=0
        fi
    fi
    name=$(printf "%s%02d-%s-1to%s-%s-%s-gap%s-%s" "$prefix" "$seed" "$case" "$factor" "$care" "$band" "$gap" "$patch")
    [ "$variant" = b ] && seed_used=$((seed + 100)) || seed_used=${given:-$seed}
    echo "$name $case $factor $care $band $gap $patch $seed_used" >>"$list"
done

paint_one() {
    local name=$1 case=$2 factor=$3 care=$4 band=$5 gap=$6 patch=$7 seed=$8
    local images=$SET_DIR/images/$case
    local start=$SECONDS hair=()
    [ "$VARIANT" = s ] && hair=("$images/hair.png")
    if "$BUILD/bench/hairset_paint" "$images/image.png" "$images/alpha_gt.png" "$SET_DIR/projects/$name.qovp" \
        "$factor" "$care" "$band" "$gap" "$patch" "$seed" "$SET_DIR/projects/shots/$name.png" "${hair[@]}" \
        >"$SET_DIR/projects/shots/$name.log" 2>&1; then
        echo "$name painted in $((SECONDS - start)) s"
    else
        echo "$name FAILED (see projects/shots/$name.log)"
    fi
}
export -f paint_one
export BUILD=$build SET_DIR=$set_dir VARIANT=$variant
# The 12 MP ones first: they take longest.
{ grep -e -12mp- "$list"; grep -v -e -12mp- "$list"; } | xargs -P "$jobs" -L 1 bash -c 'paint_one "$@"' _

manifest=$set_dir/manifest.txt
[ "$variant" = b ] && manifest=$set_dir/manifest-b.txt
[ "$variant" = o ] && manifest=$set_dir/manifest-o.txt
[ "$variant" = c ] && manifest=$set_dir/manifest-c.txt
[ "$variant" = n ] && manifest=$set_dir/manifest-n.txt
[ "$variant" = s ] && manifest=$set_dir/manifest-s.txt
{
    echo "# name project alpha description (painted through the main window by hairset_paint)"
    while read -r name case factor care band gap patch seed; do
        [ -f "$set_dir/projects/$name.qovp" ] || continue
        plan=$(grep -m1 '^plan:' "$set_dir/projects/shots/$name.log" | cut -d' ' -f2-)
        echo "$name $set_dir/projects/$name.qovp $set_dir/images/$case/alpha_gt.png workspace 1:$factor; $plan; seed $seed"
    done <"$list"
} >"$manifest.tmp"
mv "$manifest.tmp" "$manifest"  # whole, for whoever reads it meanwhile
rm -f "$list"
