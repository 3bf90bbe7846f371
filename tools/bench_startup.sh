#!/usr/bin/env bash
# Start-up: the game started headless on a fresh demo project ten times (or RUNS),
# each timed from just before its start to its first presented frame (which goes
# without waiting for the display's blank, as in the drawing benchmarks). Prints each
# run, then the median last as name=value: first_frame_median_s.
#   tools/bench_startup.sh BUILD_DIR [RUNS]
# The game's threads run where the caller lets them (taskset -c 2-7 ...); say the
# machine's load with the figures.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: tools/bench_startup.sh BUILD_DIR [RUNS]" >&2; exit 2; }
runs="${2:-10}"
source "$(dirname "$0")/bench_demo.sh"
times=()
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s%N)
  out=$(run_game KORVANE_FRAMES=1 "$bin/bench_game_timing" startup)
  first=$(sed -n 's/^first_frame_realtime_ns=//p' <<<"$out")
  [ -n "$first" ] && [ "$first" -gt 0 ] || { echo "run $i: no frame was presented" >&2; exit 1; }
  seconds=$(awk -v a="$start" -v b="$first" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  echo "run $i: ${seconds} s"
  times+=("$seconds")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "first_frame_median_s=$median"
