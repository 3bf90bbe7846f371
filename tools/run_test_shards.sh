#!/usr/bin/env bash
# The whole test program in a shuffled order, split into shards of one process
# each: a test that leaves state behind (a global, a scripted answer, a clock, a
# thread) fails another test here, where CTest's one process per test cannot see it.
#
#   tools/run_test_shards.sh BUILD_DIR [EXTRA GTEST ARGUMENTS...]
#
#   KORVANE_SHUFFLE_SEED   the order (1 to 99999); a random one when unset
#   KORVANE_SHARDS         how many processes (default: the number of cores)
#   KORVANE_SHARD_TIMEOUT  seconds each process may take (default 900)
#   KORVANE_SHARD_LOGS     a folder to keep each shard's whole output in (N.log)
#
# Exit code 0 when every shard passed. Otherwise each failed shard is named with
# the seed, its failing tests or the test it hung in, the tail of its output and
# the command that runs the same order again.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [GTEST ARGUMENTS...]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)" || exit 2
shift
program="$build/bin/korvane_tests"
if [ ! -x "$program" ]; then
  echo "run_test_shards: $program is missing (build first)" >&2
  exit 2
fi

# Some tests show windows: give the shards one virtual X server between them
# (starting one per shard races for the display number).
if [ -z "${DISPLAY:-}" ] && [ -z "${KORVANE_SHARDS_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  KORVANE_SHARDS_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$@"
fi

seed="${KORVANE_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}"
shards="${KORVANE_SHARDS:-$(nproc)}"
bound="${KORVANE_SHARD_TIMEOUT:-900}"

# Tests that need a process of their own, each with its reason. (None so far.)
exclude=""

filter=()
[ -n "$exclude" ] && filter=(--gtest_filter="-$exclude")

logs="$(mktemp -d)"
keep="${KORVANE_SHARD_LOGS:-}"
if [ -n "$keep" ]; then
  mkdir -p "$keep" || exit 2
  keep="$(cd "$keep" && pwd)"
fi
trap '[ -n "$keep" ] && cp "$logs"/*.log "$keep"/ 2>/dev/null; rm -rf "$logs"' EXIT

echo "== one-process test run: seed $seed, $shards shards, ${bound}s each"
start=$SECONDS
pids=()
for ((i = 0; i < shards; ++i)); do
  # Each shard in a folder of its own: tests make files where they stand.
  mkdir -p "$logs/shard-$i"
  (
    cd "$logs/shard-$i" || exit 2
    KORVANE_HEADLESS=1 GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
      timeout --kill-after=10 "$bound" "$program" --gtest_shuffle --gtest_random_seed="$seed" \
      "${filter[@]}" "$@" >"$logs/$i.log" 2>&1
  ) &
  pids+=($!)
done

failed=0
for ((i = 0; i < shards; ++i)); do
  wait "${pids[$i]}"
  code=$?
  [ "$code" -eq 0 ] && continue
  failed=1
  log="$logs/$i.log"
  echo
  echo "-- shard $i of $shards (seed $seed) failed, exit code $code"
  # gtest names a test when it starts and again when it ends: the last one
  # started and never ended is the one that hung or took the process down.
  open="$(awk '/^\[ RUN      \]/ {t = $4} /^\[       OK \]|^\[  FAILED  \]|^\[  SKIPPED \]/ {n = $4; sub(/,$/, "", n); if (n == t) t = ""} END {print t}' "$log")"
  if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
    echo "   hung: still running after ${bound}s in ${open:-(no test)}"
  elif [ -n "$open" ]; then
    echo "   the process ended inside $open"
  fi
  grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" | sed 's/^/   /'
  echo "   the last lines of its output:"
  tail -n 40 "$log" | sed 's/^/   | /'
  echo "   again: KORVANE_HEADLESS=1 GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i $program" \
    "--gtest_shuffle --gtest_random_seed=$seed${filter[*]:+ ${filter[*]}}${*:+ $*}"
done

echo
if [ "$failed" -ne 0 ]; then
  echo "== one-process test run FAILED (seed $seed) after $((SECONDS - start))s"
  exit 1
fi
echo "== one-process test run passed (seed $seed) in $((SECONDS - start))s"
