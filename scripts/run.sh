#!/usr/bin/env bash
# Set-up, build, then start the program (optionally on an image or project).
# Only the program and its plug-in are built (tests and benchmarks are
# test.sh's); the time the build took is printed before the program starts.
# Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) the program
# runs on a virtual X display.
set -euo pipefail
args=()
for arg in "$@"; do
  # A file argument is made absolute before the folder changes.
  if [ -e "$arg" ]; then
    arg="$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")"
  fi
  args+=("$arg")
done
cd "$(dirname "$0")/.."
if [ ! -x build/app/shell/orvane3 ]; then
  echo "First build of orvane3 and its plug-in: about 2 minutes on 4 cores; later starts build only what changed."
fi
start=$SECONDS
bash scripts/setup.sh --target orvane3 --target hostlink64
took=$((SECONDS - start))
echo "Set-up and build took $((took / 60)) min $((took % 60)) s."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # The first display number from 99 up that no X server holds, and an
  # authority file of our own, so that the capture command printed is exact.
  display=99
  while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
  done
  authdir="$(mktemp -d "${TMPDIR:-/tmp}/orvane3-xvfb.XXXXXX")"
  trap 'rm -rf "$authdir"' EXIT
  echo "No display found: starting orvane3 on virtual X display :${display} (xvfb-run, 1280x1024x24)."
  echo "To see it, capture the virtual screen from another terminal with:"
  echo "  XAUTHORITY=${authdir}/Xauthority xwd -root -display :${display} -out screen.xwd"
  echo "and open screen.xwd in an image viewer."
  status=0
  xvfb-run -n "$display" -f "$authdir/Xauthority" -s "-screen 0 1280x1024x24" \
    build/app/shell/orvane3 ${args[@]+"${args[@]}"} || status=$?
  exit "$status"
fi
exec build/app/shell/orvane3 ${args[@]+"${args[@]}"}
