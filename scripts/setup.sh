#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds into build/. Run as root on Debian 12.
# Usage: setup.sh [--target NAME]... [CMAKE_OPTION]...
# Without --target the whole tree is built (tests and benchmarks too).
set -euo pipefail
cd "$(dirname "$0")/.."

targets=()
options=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -gt 1 ]; then
    targets+=("$1" "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done

missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < scripts/packages.txt
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi

. scripts/build-env.sh
jobs=$(nproc)
# -g1: the file and line of every frame of a backtrace at a fraction of
# full debug information's compile time (a third less on the engine's
# batches); configure a tree of your own for a debugger's full view.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DORVANE_UNITY_BUILD=ON ${options[@]+"${options[@]}"}
cmake --build build -j "$jobs" ${targets[@]+"${targets[@]}"}
