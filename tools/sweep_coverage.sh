#!/usr/bin/env bash
# The game's lines that the play sweep's base project never runs: the base made
# and prepared as the sweep makes it, each of its plays played on the unchanged
# files (korvane-playsweep base), in a clang build with source-based coverage;
# then the lines of the game's folders, run and never run, per folder, and the
# unrun lines grouped by the reason tools/sweep_coverage_reasons.txt gives for
# them, each rule with the exact count of lines it names (what no reason names is
# listed line by line; a rule whose count no longer holds is listed too).
#
#   tools/sweep_coverage.sh [--build DIR] [--keep DIR] [--jobs N] [--table [--every N | --cases FILE]] [--checks]
#     --build DIR  the coverage build (default build-cov; made when missing)
#     --keep DIR   keep the merged profile, the line listing (lcov), the table's
#                  case profiles and the report there
#     --jobs N     compile jobs and sweep workers (default 4)
#     --table      also play the sweep's table (tests/sweep/play_sweep.sh) in the
#                  coverage build: the first case that runs each of the base's
#                  unrun lines is named, a line under "values" that no case
#                  reaches fails, and so does a line under another reason that a
#                  case reaches (with --every N: a sample of the table; with
#                  --cases FILE: the cases whose positions FILE lists)
#     --checks     the coverage build also carries the cheap checks of the
#                  sweep's UndefinedBehaviorSanitizer build (-O2, no recovery), so
#                  that one play of the whole table serves both
#
# Needs clang and llvm-profdata / llvm-cov (Debian's llvm-14: installed when
# missing). Exit code 0 when every unrun line has its reason and every rule holds.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-cov
keep=""
jobs=4
table=0
every=1
cases=""
checks=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --table) table=1; shift ;;
    --every) every="$2"; shift 2 ;;
    --cases) cases="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
    --checks) checks=1; shift ;;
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
# lines stay exact. No debug information: coverage needs none (the checks' reports
# need only line tables).
flags="-O1 -fprofile-instr-generate -fcoverage-mapping"
sanitize=""
if [ "$checks" = 1 ]; then
  flags="-O2 -gline-tables-only -fprofile-instr-generate -fcoverage-mapping"
  sanitize="-DKORVANE_SANITIZE=undefined"
fi
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" -DCMAKE_C_FLAGS_DEBUG= -DCMAKE_CXX_FLAGS_DEBUG= \
  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate -DCMAKE_UNITY_BUILD=ON $sanitize >/dev/null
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

table_args=()
if [ "$table" = 1 ]; then
  # The table's workers write a profile after each case that ran new code; what
  # they count otherwise goes apart.
  mkdir -p "$work/cases" "$work/rest"
  start=$SECONDS
  set +e
  KORVANE_SWEEP_PROFILES="$work/cases" LLVM_PROFILE_FILE="$work/rest/%p.profraw" \
    tests/sweep/play_sweep.sh "$build" --jobs "$jobs" --every "$every" ${cases:+--cases "$cases"} | tee "$work/table.log"
  set -e
  echo "(the table's plays: $((SECONDS - start))s)"
  tests/sweep/play_sweep.sh "$build" --list >"$work/table.txt"
  table_args=(--table "$work/cases" --binary "$bin/korvane-playsweep" --cases "$work/table.txt"
              --profdata "$profdata" --cov "$cov" --jobs "$jobs")
fi
set +e
python3 tools/sweep_coverage.py "$work/base.lcov" --root "$PWD" --reasons tools/sweep_coverage_reasons.txt \
  "${table_args[@]}" | tee "$work/report.txt"
code=${PIPESTATUS[0]}
set -e
echo "($(grep -c '^PASS ' "$work/base.log") plays of the base, ${plays}s in the coverage build)"
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp -r "$work/base.profdata" "$work/base.lcov" "$work/report.txt" "$work/base.log" "$keep/"
  [ "$table" = 1 ] && cp -r "$work/cases" "$work/table.log" "$work/table.txt" "$keep/"
fi
exit "$code"
