#!/usr/bin/env bash
# Set-up, build, and run every test through ctest; then every test again
# (engine and application; each application test program as one process)
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# Last, the engine's and the colour workspace's tests under ThreadSanitizer
# (scripts/test-tsan.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-env.sh
stage "set-up and build"
# A warning in our own code fails the main tree's build (not the sanitizers'
# trees, whose optimisation levels warn differently).
bash scripts/setup.sh -DORVANE_WERROR=ON
# Again: the set-up may just have installed Ninja.
. scripts/build-env.sh
jobs=$(nproc)
stage "tests"
(cd build && ctest --output-on-failure -j "$jobs")

# Test discovery runs the executables while building, so the sanitizer
# options hold for the build as well. A huge allocation returns null (as it
# does without the sanitizer) so that the code's own out-of-memory handling
# is what gets tested.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1
# -O1: the tests run several times faster than at -O0 and the sanitizers
# still see every access (the usual level for them); -g1 keeps the file and
# line of every frame in a report at a fraction of full debug information's
# compile and link time.
stage "address sanitizer tree: build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DORVANE_SANITIZE=ON -DORVANE_UNITY_BUILD=ON \
  -DORVANE_BENCH=OFF
cmake --build build-asan -j "$jobs"
stage "address sanitizer tree: tests"
(cd build-asan && ctest --output-on-failure -j "$jobs")

stage "thread sanitizer tree"
bash scripts/test-tsan.sh
stage "done"
