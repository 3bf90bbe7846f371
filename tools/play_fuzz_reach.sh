#!/usr/bin/env bash
# Which lines that tools/sweep_coverage_reasons.txt calls "pair" or "absent" the
# play fuzzer reaches over a corpus. In a clang build with source-based coverage
# (the sweep's coverage flags, the fuzz targets and the cheap checks of
# UndefinedBehaviorSanitizer): the play sweep's base made, prepared and played as
# tools/sweep_coverage.sh plays it, which gives the lines it leaves unrun; then
# the fuzzer run once over every input of the corpus (-runs=0), and once over an
# empty input alone (its start-up: the fuzzer's base made and prepared); then
# tools/play_fuzz_reach.py reads both against the reasons file.
#
#   tools/play_fuzz_reach.sh [--build DIR] [--jobs N] [--keep DIR] [--list] [CORPUS ...]
#     --build DIR  the coverage build (default build-reach; made when missing)
#     --jobs N     compile jobs (default 4)
#     --keep DIR   keep the line listings, the fuzzer's output and the report there
#     --list       list each rule's lines reached and not
#     CORPUS       folders or files of inputs (default fuzz/corpus/play)
#
# An input that makes the fuzzer fail (a fault it finds) is named, and its lines
# are not counted: the fuzzer writes its profile after every input, and the run
# goes on with the inputs after it in a new process.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-reach
jobs=4
keep=""
list=()
corpora=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --list) list=(--list); shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) corpora+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
  esac
done
[ ${#corpora[@]} = 0 ] && corpora=("$PWD/fuzz/corpus/play")

tool() {  # the versioned name where the plain one is missing
  command -v "$1" 2>/dev/null || command -v "$1-14" 2>/dev/null || true
}
profdata="$(tool llvm-profdata)"
cov="$(tool llvm-cov)"
if [ -z "$profdata" ] || [ -z "$cov" ]; then
  echo "play_fuzz_reach: llvm-profdata and llvm-cov are needed (Debian's llvm-14)" >&2
  exit 2
fi

flags="-O1 -fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" -DCMAKE_C_FLAGS_DEBUG= -DCMAKE_CXX_FLAGS_DEBUG= \
  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate -DCMAKE_UNITY_BUILD=ON \
  -DKORVANE_FUZZ=ON -DKORVANE_SANITIZE=undefined >/dev/null
cmake --build "$build" -j "$jobs" --target korvane-mkdemo korvane-playsweep fuzz_play >/dev/null
bin="$(cd "$build/bin" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The base's plays, as tools/sweep_coverage.sh plays them (making the base counts nothing).
LLVM_PROFILE_FILE="$work/mkdemo.profraw" "$bin/korvane-mkdemo" --sweep "$work/project" >/dev/null
mkdir -p "$work/base"
LLVM_PROFILE_FILE="$work/base/%p.profraw" "$bin/korvane-playsweep" prepare "$work/project" >/dev/null
if ! LLVM_PROFILE_FILE="$work/base/%p.profraw" "$bin/korvane-playsweep" base "$work/project" >"$work/base.log"; then
  echo "play_fuzz_reach: a play of the base failed" >&2
  cat "$work/base.log" >&2
  exit 1
fi
"$profdata" merge -sparse "$work"/base/*.profraw -o "$work/base.profdata"
"$cov" export -format=lcov -instr-profile="$work/base.profdata" "$bin/korvane-playsweep" >"$work/base.lcov"

# fuzz NAME INPUT...: the fuzzer over the inputs, a new process after each one
# that fails; the lines of all of them as $work/NAME.lcov.
failed=()
fuzz() {
  local name="$1" n=0
  shift
  local inputs=("$@")
  mkdir -p "$work/$name"
  while [ ${#inputs[@]} -gt 0 ]; do
    n=$((n + 1))
    local log="$work/$name-$n.log"
    if LLVM_PROFILE_FILE="$work/$name/%p.profraw" "$bin/fuzz_play" -runs=0 "${inputs[@]}" >"$log" 2>&1; then
      break
    fi
    local last
    last="$(grep -o '^Running: .*' "$log" | tail -n 1 | cut -c10-)"
    if [ -z "$last" ]; then
      echo "play_fuzz_reach: the fuzzer failed before its first input" >&2
      tail -n 40 "$log" >&2
      exit 1
    fi
    failed+=("$last")
    echo "play_fuzz_reach: $last fails (its lines are not counted):" >&2
    grep -m 3 -E 'play fuzzer:|runtime error:|ERROR: AddressSanitizer' "$log" | sed 's/^/  /' >&2 || true
    local rest=() seen=0
    for i in "${inputs[@]}"; do
      [ "$seen" = 1 ] && rest+=("$i")
      [ "$i" = "$last" ] && seen=1
    done
    inputs=("${rest[@]+"${rest[@]}"}")
  done
  "$profdata" merge -sparse "$work/$name"/*.profraw -o "$work/$name.profdata"
  "$cov" export -format=lcov -instr-profile="$work/$name.profdata" "$bin/fuzz_play" >"$work/$name.lcov"
}

: >"$work/empty"
fuzz startup "$work/empty"
inputs=()
for c in "${corpora[@]}"; do
  if [ -d "$c" ]; then
    while IFS= read -r f; do inputs+=("$f"); done < <(find "$c" -type f | sort)
  else
    inputs+=("$c")
  fi
done
if [ ${#inputs[@]} = 0 ]; then
  echo "play_fuzz_reach: no inputs in ${corpora[*]}" >&2
  exit 2
fi
fuzz corpus "${inputs[@]}"

{
  echo "== the fuzzer's start-up alone (its base made and prepared, an input that changes nothing)"
  python3 tools/play_fuzz_reach.py "$work/base.lcov" "$work/startup.lcov" --root "$PWD" \
    --reasons tools/sweep_coverage_reasons.txt "${list[@]+"${list[@]}"}"
  echo
  echo "== the corpus: ${#inputs[@]} inputs (${corpora[*]}), ${#failed[@]} failed"
  python3 tools/play_fuzz_reach.py "$work/base.lcov" "$work/corpus.lcov" --root "$PWD" \
    --reasons tools/sweep_coverage_reasons.txt "${list[@]+"${list[@]}"}"
} | tee "$work/report.txt"
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work"/*.lcov "$work"/*.log "$work/report.txt" "$keep/"
fi
