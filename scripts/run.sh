#!/usr/bin/env bash
# Set-up, build, then start the program (optionally on an image or project).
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
bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting orvane3 on a virtual X display (xvfb-run, 1280x1024x24)."
  echo "To see it, capture the virtual screen from another terminal (the first free display, normally :99):"
  echo "  XAUTHORITY=\$(ls -d \${TMPDIR:-/tmp}/xvfb-run.*)/Xauthority xwd -root -display :99 -out screen.xwd"
  echo "and open screen.xwd in an image viewer."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/app/shell/orvane3 ${args[@]+"${args[@]}"}
fi
exec build/app/shell/orvane3 ${args[@]+"${args[@]}"}
