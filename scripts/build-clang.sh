#!/usr/bin/env bash
# The whole tree built with clang into build-clang/, then its tests through
# ctest: catches what only one compiler accepts. Kept beside test.sh, not in
# it: a second full build and test run would take CI's run on two cores
# close to its time limit. Installs clang if missing (run as root on Debian 12).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq clang
fi
jobs=$(nproc)
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DORVANE_BENCH=OFF "$@"
cmake --build build-clang -j "$jobs"
(cd build-clang && ctest --output-on-failure -j "$jobs")
