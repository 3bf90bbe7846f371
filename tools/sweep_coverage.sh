#!/usr/bin/env bash
# The game's lines that the play sweep's base project never runs: the base made
# and prepared as the sweep makes it, each of its plays played once on the
# unchanged files (korvane-playsweep base), in a clang build with source-based
# coverage; then the lines of the game's folders, run and never run, per folder,
# and the unrun lines grouped by the reason tools/sweep_coverage_reasons.txt
# gives for them (what no reason names is listed line by line).
#
#   tools/sweep_coverage.sh [--build DIR] [--keep DIR] [--jobs N]
#     --build DIR  the coverage build (default build-cov; made when missing)
#     --keep DIR   keep the merged profile, the line listing (lcov) and the
#                  report there
#     --jobs N     compile jobs (default 4)
#
# Needs clang and llvm-profdata / llvm-cov (Debian's llvm-14: installed when
# missing).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-cov
keep=""
jobs=4
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

tool() {  # the versioned name where the plain one is missing
  command -v "$1" 2>/dev/null || command -v "$1-14" 2>/dev/null || true
}
if [ -z "$(tool llvm-profdata)" ] || [ -z "$(tool llvm-cov)" ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends llvm-14
fi
profdata="$(tool llvm-profdata)"
cov="$(tool llvm-cov)"

# -O1 keeps the plays quick; the counters are placed before optimisation, so the
# lines stay exact. No debug information: coverage needs none.
flags="-O1 -fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" -DCMAKE_C_FLAGS_DEBUG= -DCMAKE_CXX_FLAGS_DEBUG= \
  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate >/dev/null
cmake --build "$build" -j "$jobs" --target korvane-mkdemo korvane-playsweep >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$build/bin"
project="$work/project"
# Making the base counts nothing of play: its profile goes apart.
LLVM_PROFILE_FILE="$work/mkdemo.profraw" "$bin/korvane-mkdemo" --sweep "$project" >/dev/null
start=$SECONDS
export LLVM_PROFILE_FILE="$work/profiles/%p.profraw"
"$bin/korvane-playsweep" prepare "$project" >/dev/null
if ! "$bin/korvane-playsweep" base "$project" >"$work/base.log"; then
  echo "sweep coverage: a play of the base failed" >&2
  cat "$work/base.log" >&2
  exit 1
fi
unset LLVM_PROFILE_FILE
plays=$((SECONDS - start))
"$profdata" merge -sparse "$work"/profiles/*.profraw -o "$work/base.profdata"
"$cov" export -format=lcov -instr-profile="$work/base.profdata" "$bin/korvane-playsweep" >"$work/base.lcov"
python3 tools/sweep_coverage.py "$work/base.lcov" --root "$PWD" --reasons tools/sweep_coverage_reasons.txt \
  | tee "$work/report.txt"
echo "($(grep -c '^PASS ' "$work/base.log") plays of the base, ${plays}s in the coverage build)"
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work/base.profdata" "$work/base.lcov" "$work/report.txt" "$work/base.log" "$keep/"
fi
