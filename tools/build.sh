#!/usr/bin/env bash
# The build a user makes, one place for all who make it: ./play.sh, ./test.sh
# and CI's release stage configure and build through here, so that what CI
# proves is what a user gets (one object per source; the sanitizer and thread
# builds add their own CMake arguments).
#   tools/build.sh [TARGET...]   the targets named, or every target
#   KORVANE_BUILD_DIR    build folder (default: build)
#   KORVANE_CMAKE_ARGS   extra CMake arguments
#   CMAKE_BUILD_PARALLEL_LEVEL  at most this many compiles at once (default: the
#                        processors plus two)
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/deps.sh

build="${KORVANE_BUILD_DIR:-build}"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# The commands, as run: a log shows how its build was configured.
echo "+ cmake -S . -B $build -G Ninja ${KORVANE_CMAKE_ARGS:-}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja ${KORVANE_CMAKE_ARGS:-}
echo "+ cmake --build $build ${targets[*]}"
cmake --build "$build" "${targets[@]}"
