#!/usr/bin/env bash
# Idle time: the game headless on a fresh demo project, on the real clock, for
# 3,000 frames (the title with its music). It measures the paced game, each frame
# held to its time as a player's is, so its real time is the pace and its CPU time
# the work: prints the CPU time the whole process takes per frame beside the mean
# interval between presented frames and its spread (standard deviation), all over
# the frames after the first 120, as name=value: interval_mean_ms,
# cpu_ms_per_frame, interval_sd_ms.
#   tools/bench_idle.sh BUILD_DIR [FRAMES]
# The game's threads run where the caller lets them (taskset -c 2-7 ...); say the
# machine's load with the figures.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: tools/bench_idle.sh BUILD_DIR [FRAMES]" >&2; exit 2; }
frames="${2:-3000}"
source "$(dirname "$0")/bench_demo.sh"
run_game KORVANE_FRAMES="$frames" "$bin/bench_game_timing" idle
