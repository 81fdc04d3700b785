#!/usr/bin/env bash
# The engine's tests under ThreadSanitizer: every worker pool, background
# task and cancel flag runs under the race detector. test.sh runs it last;
# it also runs on its own (the build in build-tsan/ is kept).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Test discovery runs the executable while building: the options hold for
# the build too. Huge allocations answer null, as they do without the tool.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_THREAD_SANITIZE=ON -DORVANE_ENGINE_ONLY=ON \
  -DORVANE_BENCH=OFF
cmake --build build-tsan -j "$jobs"
(cd build-tsan && ctest --output-on-failure -j "$jobs")
