#!/usr/bin/env bash
# Runs the tests a CTest filter picks many times in a row, pinned to a few cores
# while busy loops keep other cores loaded (and, with --parallel, several test
# programs share those cores), and counts each test's passes: a test that starts
# an X server, a game or a helper and acts at a moment the game does not fix must
# pass every run, and a loaded machine is where it would not.
#
#   tools/repeat_tests.sh [options] REGEX
#     --build DIR    the build folder (default: build)
#     --runs N       runs in a row (default: 30)
#     --cores LIST   the cores the tests run on, as taskset takes them (default: 0,1)
#     --busy N       cores outside LIST kept busy (default: 4; fewer when the
#                    machine has fewer)
#     --busy-cores LIST  exactly these cores kept busy instead (none: "")
#     --parallel N   test programs run at once on those cores (default: 1), as
#                    CI's `ctest -j2` loads a two-core machine: N CTests, each
#                    with a share of the tests (all of them again when fewer)
#     --logs DIR     where a failed run's output is kept (default: a new
#                    temporary folder, printed)
#
# Prints one line per run and, at the end, each test's passes of its runs with its
# slowest and mean times. The exit code is 0 only when every test passed every run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build runs=30 cores=0,1 busy=4 busy_cores=unset parallel=1 logs="" filter=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --busy) busy="$2"; shift 2 ;;
    --busy-cores) busy_cores="$2"; shift 2 ;;
    --logs) logs="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "repeat_tests.sh: unknown option $1" >&2; exit 2 ;;
    *) filter="$1"; shift ;;
  esac
done
[ -n "$filter" ] || { echo "repeat_tests.sh: a test filter (REGEX) is needed" >&2; exit 2; }
[ -d "$build" ] || { echo "repeat_tests.sh: no build folder $build" >&2; exit 2; }
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || { echo "repeat_tests.sh: --parallel takes a number from 1" >&2; exit 2; }
command -v taskset >/dev/null || { echo "repeat_tests.sh: taskset (util-linux) is needed" >&2; exit 2; }
count=$(ctest --test-dir "$build" -N -R "$filter" | sed -n 's/^Total Tests: *//p')
[ "${count:-0}" -gt 0 ] || { echo "repeat_tests.sh: no test matches $filter" >&2; exit 2; }
[ -n "$logs" ] || logs=$(mktemp -d /tmp/repeat-tests.XXXXXX)
mkdir -p "$logs"

# The cores outside the tests' own, each kept busy by a loop of its own.
source "$(dirname "$0")/busy_cores.sh"
keep_cores_busy "$cores" "$busy" "$busy_cores"

# The matched tests by number, dealt in turn into one share for each program run
# at once; with fewer tests than programs they are dealt again, so that every
# program has work. (CTest's own -j would run a test that asks for two processors,
# as the desktop session tests do, alone on two cores.)
mapfile -t numbers < <(ctest --test-dir "$build" -N -R "$filter" | sed -n 's/^ *Test *#\([0-9]*\):.*/\1/p')
shares=()
for ((i = 0; i < (${#numbers[@]} > parallel ? ${#numbers[@]} : parallel); i++)); do
  shares[i % parallel]+=",${numbers[i % ${#numbers[@]}]}"
done

# The tests that show a real window need a display: a virtual one, as ./test.sh
# gives, one for each share (a CTest resource lock holds only within one CTest),
# each looked for from a number of its own.
wrap=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

echo "== $count test(s) matching $filter, $runs runs on cores $cores, $parallel program(s) at once," \
  "${#busy_loops[@]} other cores busy; logs in $logs"
results="$logs/results.txt"
: >"$results"
failed_runs=0
for ((run = 1; run <= runs; run++)); do
  out="$logs/run-$run.txt"
  programs=()
  for ((k = 0; k < parallel; k++)); do
    display=()
    [ ${#wrap[@]} -eq 0 ] || display=("${wrap[@]}" -n $((99 + 10 * k)))
    "${display[@]}" taskset -c "$cores" ctest --test-dir "$build" -I "0,0,0${shares[k]}" --output-on-failure \
      --timeout 900 >"$out.$k" 2>&1 &
    programs+=("$!")
  done
  status=passed
  for program in "${programs[@]}"; do wait "$program" || status=FAILED; done
  cat "$out".* >"$out" && rm -f "$out".*
  [ "$status" = passed ] || failed_runs=$((failed_runs + 1))
  # "  1/3 Test  #12: Suite.Name ........   Passed    3.21 sec", a parameterised
  # test's name followed by "  # GetParam() = ..." before its dots.
  sed -n -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .*\.{3}[ *]*([A-Za-z][A-Za-z: ]*[A-Za-z]) +([0-9.]+) sec.*/\1 \2 \3/p' "$out" >>"$results"
  echo "run $run: $status"
  [ "$status" = passed ] && rm -f "$out"
done

echo "== per test: passes of runs, slowest and mean seconds"
awk '{ n[$1]++; if ($2 == "Passed") p[$1]++; t[$1] += $NF; if ($NF > m[$1]) m[$1] = $NF }
     END { for (k in n) printf "%-90s %3d of %3d  slowest %7.2f  mean %7.2f\n", k, p[k], n[k], m[k], t[k] / n[k] }' \
  "$results" | sort
if [ "$failed_runs" -gt 0 ]; then
  echo "== $failed_runs of $runs runs failed; their output: $logs/run-*.txt"
  exit 1
fi
echo "== every run passed"
