#!/usr/bin/env bash
# Set-up, build, then start the program (optionally on an image or project).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -x build/app/shell/orvane3 ]; then
  exec build/app/shell/orvane3 "$@"
fi
echo "Built everything; the orvane3 program itself is not part of the tree yet."
