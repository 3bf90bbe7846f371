#!/usr/bin/env bash
# Sets up (Debian packages), builds the game and korvane-mkdemo (only those: the
# tests, the benchmarks and the other tools are ./test.sh's), writes the demo game
# into BUILD/demo with korvane-mkdemo (its five stages, world map, pictures, tunes
# and sounds; saves and rankings in its user_data/ are kept) and starts the game
# there, at its title.
#   KORVANE_BUILD_DIR    build folder (default: build)
#   CMAKE_BUILD_PARALLEL_LEVEL  at most this many compiles at once
set -euo pipefail
cd "$(dirname "$0")"
# Half of every target is a test program or a benchmark: a first game waits for
# none of them.
./tools/build.sh korvane korvane-mkdemo

build="${KORVANE_BUILD_DIR:-build}"
demo="$build/demo"
"$build/bin/korvane-mkdemo" "$demo"
cd "$demo"
exec "../bin/korvane" "$@"
