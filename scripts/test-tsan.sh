#!/usr/bin/env bash
# The engine's tests under ThreadSanitizer: every worker pool, background
# task and cancel flag runs under the race detector. Then the colour
# workspace's cases (bucket through the engine and its command thread), the
# model's highlight threads and status array, and the shell's cases that save
# or move the mask opacity while a command runs, with the application built
# the same way (only the three test programs and what they need).
# test.sh runs it last; it also runs on its own (build-tsan/ and
# build-tsan-app/ are kept).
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

# The toolkit's own library is not instrumented: one suppression, explained
# in the file, covers its thread hand-over at the end of a QThread.
cmake -S . -B build-tsan-app -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_THREAD_SANITIZE=ON -DORVANE_BENCH=OFF
cmake --build build-tsan-app -j "$jobs" --target app_colour_tests app_model_tests app_shell_tests
TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$PWD/scripts/tsan-suppressions.txt" QT_QPA_PLATFORM=offscreen \
  build-tsan-app/tests/app/app_colour_tests
TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$PWD/scripts/tsan-suppressions.txt" QT_QPA_PLATFORM=offscreen \
  build-tsan-app/tests/app/app_model_tests --gtest_filter='HighlightThreadTest.*:StatusArrayHighlightTest.*'
TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$PWD/scripts/tsan-suppressions.txt" QT_QPA_PLATFORM=offscreen \
  build-tsan-app/tests/app/app_shell_tests --gtest_filter='SaveWhileBusyTest.*:SaveAndApplyTest.*'
