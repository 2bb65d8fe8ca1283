#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Non-zero exit on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

BUILD=build-test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILDOR_SANITIZE=ON -DQUILDOR_BENCH=OFF
cmake --build "$BUILD"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD" --output-on-failure -j2

# Every fuzz target for a few seconds over its seed corpus (clang build in
# build-fuzz/; longer runs: scripts/fuzz.sh TARGET SECONDS).
./scripts/fuzz.sh --smoke 5

# The catalog loader under ThreadSanitizer: only its tests, in build-tsan/.
TSAN_BUILD=build-tsan
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILDOR_TSAN=ON -DQUILDOR_BENCH=OFF
cmake --build "$TSAN_BUILD" --target test_core_catalog gui_test_catalog_load
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(pwd)/tests/tsan.supp"
"$TSAN_BUILD/bin/test_core_catalog"
"$TSAN_BUILD/bin/gui_test_catalog_load"
