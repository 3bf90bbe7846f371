#!/usr/bin/env bash
# Sets up (Debian packages), builds every target (tools/build.sh) and runs every test.
#   KORVANE_BUILD_DIR    build folder (default: build)
#   KORVANE_CMAKE_ARGS   extra CMake arguments (sanitizer builds)
#   KORVANE_TEST_FILTER  only the tests whose names match this regular expression
#   KORVANE_TEST_SKIP_LABEL  leave out the tests whose CTest labels match this one
#   CMAKE_BUILD_PARALLEL_LEVEL  at most this many compiles at once
set -euo pipefail
cd "$(dirname "$0")"
./tools/build.sh

build="${KORVANE_BUILD_DIR:-build}"
args=(--test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300)
[ -n "${KORVANE_TEST_FILTER:-}" ] && args+=(-R "$KORVANE_TEST_FILTER")
[ -n "${KORVANE_TEST_SKIP_LABEL:-}" ] && args+=(-LE "$KORVANE_TEST_SKIP_LABEL")
# Tests that open a real window need an X server: give them a virtual one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest "${args[@]}"
else
  ctest "${args[@]}"
fi
