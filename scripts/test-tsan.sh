#!/usr/bin/env bash
# The engine's tests under ThreadSanitizer: every worker pool, background
# task and cancel flag runs under the race detector. Then the application's
# threaded paths: the real command thread with the real engine (the model's
# engine tests), the colour workspace (bucket through the engine and its
# command thread), the files (PNG encoder, project image encoding, network
# replies), the canvas, the model's highlight threads and status array, and
# the shell's cases that save, load or move the mask opacity while a command
# or a decode runs. Before them, races of ours planted in code the toolkit
# calls must still be reported with the suppressions in place.
# One tree holds both, built only as far as these test programs need.
# test.sh runs it last; it also runs on its own (build-tsan/ is kept).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-env.sh
jobs=$(nproc)
# Test discovery runs the executable while building: the options hold for
# the build too. Huge allocations answer null, as they do without the tool.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1
# Reports need file and line only (-g1), as in the address sanitizer tree.
stage "thread sanitizer tree: build"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DORVANE_THREAD_SANITIZE=ON -DORVANE_BENCH=OFF -DORVANE_UNITY_BUILD=ON
cmake --build build-tsan -j "$jobs" --target base_tests zembra_tests app_colour_tests \
  app_model_tests app_model_engine_tests app_files_tests app_workspace_tests app_shell_tests \
  tsan_planted_race
stage "thread sanitizer tree: tests"
(cd build-tsan && ctest --output-on-failure -j "$jobs" -L '^(base|zembra)_tests$')

stage "thread sanitizer tree: the application's programs"
# The toolkit's libraries are not instrumented: the suppressions, each
# explained in the file, cover their own hand-overs between threads.
export TSAN_OPTIONS="$TSAN_OPTIONS:suppressions=$PWD/scripts/tsan-suppressions.txt" QT_QPA_PLATFORM=offscreen
# They must not hide a race of ours that passes through the toolkit: each
# planted case has to stop on the checker's report (exit status 66) about
# the planted variable.
for planted in direct queued timer argument children; do
  status=0
  build-tsan/tests/tsan_planted_race "$planted" 2> build-tsan/planted-race.txt || status=$?
  if [ "$status" -ne 66 ] || ! grep -q "Location is global 'plantedCount'" build-tsan/planted-race.txt; then
    cat build-tsan/planted-race.txt >&2
    echo "test-tsan: the race planted through the toolkit ($planted) went unreported (exit status $status)" >&2
    exit 1
  fi
done
build-tsan/tests/app/app_model_engine_tests
build-tsan/tests/app/app_colour_tests
# The network checks and drops run in a process of their own: after the
# files' other suites in the same process their log lines go missing under
# the checker (not so in the normal build), which is still to be explained.
build-tsan/tests/app/app_files_tests --gtest_filter='-HttpChecksTest.*:ImageDropTest.*'
build-tsan/tests/app/app_files_tests --gtest_filter='HttpChecksTest.*:ImageDropTest.*'
build-tsan/tests/app/app_workspace_tests
# In this tree the model's and the shell's programs hold only the files of
# the cases named above (tests/app/CMakeLists.txt): they run whole.
build-tsan/tests/app/app_model_tests
build-tsan/tests/app/app_shell_tests
