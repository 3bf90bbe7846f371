#!/usr/bin/env bash
# The present at each screen size: the game in a real window on an X server of its
# own (Xvfb), on the real clock at its own pace (a frame every 16 ms), on a fresh
# demo project. It measures the paced game, each frame held to its time as a
# player's is: the CPU times below are the work, interval_mean_ms the pace. These
# rows one after another in one run:
#   window    a 640x480 window on a 1920x1080 screen
#   full1080  full screen on a 1920x1080 screen
#   full2160  full screen on a 3840x2160 screen
# each at the title and again in the demo's first stage (the rows ending in
# _stage: the stage file given on the command line). Every row has a new X server
# and a new copy of the project. The rows are run ROUNDS times over, in turn, so
# that a slow spell of the machine falls on every row alike. For each row, over
# the frames after the first 120 (start-up, the window's mapping and the title's
# fade left out; the game's frame sink reads both figures at the 120th frame and
# at the last one):
#   game_cpu_ms_per_frame  the CPU time of the whole game process per frame
#   x_cpu_ms_per_frame     the CPU time of the X server per frame (utime+stime
#                          from /proc/PID/stat, in clock ticks of 10 ms)
#   interval_mean_ms       the mean interval between presented frames
#   sound                  device when a sound device plays the mix, none when
#                          there is none (then nothing is mixed and the game's
#                          figure is lower by the mix: SDL_AUDIODRIVER=dummy gives
#                          a device that mixes unheard)
# Each round's row is one line (round=N row=NAME ...); then, per row, the median
# over the rounds as ROW.NAME=VALUE lines; then memcpy.ms (one plain copy of the
# 640x480 XRGB8888 picture, 1.2 MB, warm in the cache); last the ratios of the
# game's CPU (of the medians, then each round's): full1080/window and
# full2160/window, at the title and in the stage.
#   tools/bench_present.sh BUILD_DIR [FRAMES] [--rounds=N] [--no-render]
# FRAMES: frames a row (1200 by default, 20 seconds); N rounds (3 by default).
# --no-render: every X server is started without the Render extension (the
# fallback path). The game and its X server run where the caller lets them
# (taskset -c 5-7 ...); say the machine's load with the figures.
set -euo pipefail
usage="usage: tools/bench_present.sh BUILD_DIR [FRAMES] [--rounds=N] [--no-render]"
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
build="$1"
shift
frames=1200
rounds=3
render=on
for arg in "$@"; do
  case "$arg" in
    --no-render) render=off ;;
    --rounds=[1-9] | --rounds=[1-9][0-9]) rounds="${arg#--rounds=}" ;;
    *[!0-9]* | "") echo "$usage" >&2; exit 2 ;;
    *) frames="$arg" ;;
  esac
done
[ "$frames" -gt 200 ] || { echo "FRAMES must be more than 200 (the first 120 are left out)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing" >&2; exit 1; }
command -v setsid >/dev/null || { echo "setsid is missing" >&2; exit 1; }

# bench_demo.sh checks the build, makes the demo project in $work/demo and goes there.
source "$(dirname "$0")/bench_demo.sh" "$build"
xpid=""
gamepid=""
cleanup() {
  # The game runs in a process group of its own (with whatever it started).
  [ -n "$gamepid" ] && kill -KILL -- "-$gamepid" 2>/dev/null || true
  [ -n "$xpid" ] && kill -KILL "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
trap 'exit 141' PIPE

# Starts Xvfb with a screen of $1 (WxH) and a free display number the server picks;
# sets xpid and display.
start_x_server() {
  local extra=()
  [ "$render" = off ] && extra=(-extension RENDER)
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset "${extra[@]}" \
    3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
  xpid=$!
  local i
  for ((i = 0; i < 200; i++)); do
    if grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && [ "$(wc -l <"$work/display")" -ge 1 ]; then
      display=":$(head -n 1 "$work/display")"
      return 0
    fi
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
}

stop_x_server() {
  kill -TERM "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  xpid=""
}

declare -A game_cpu x_cpu interval sound
# One row of round $1: $2 name, $3 screen size, $4 window|full, $5 title|stage.
run_row() {
  local round="$1" name="$2" screen="$3" place="$4" at="$5"
  local dir="$work/$name"
  cp -a "$work/demo" "$dir"
  # Full screen is the windowed setting off; the drawing depth is 32 bits in every
  # row (the window's is the screen's, which is 32 bits at depth 24).
  local windowed=1
  [ "$place" = full ] && windowed=0
  sed -i -e "s/^WindowMode=[0-9]*/WindowMode=$windowed/" -e 's/^Bpp=[0-9]*/Bpp=32/' "$dir/System.ini"
  local args=(idle)
  [ "$at" = stage ] && args+=('data\stg4\w01-1.stg4')
  start_x_server "$screen"
  # A row that does not end (a box waiting for an answer) is ended after twice its time.
  local limit=$((frames / 30 + 60))
  (cd "$dir" && exec setsid env -u KORVANE_CLOCK -u KORVANE_DUMP -u KORVANE_TRACE -u KORVANE_INPUT \
    -u KORVANE_ANSWERS -u KORVANE_TESTPLAY KORVANE_HEADLESS=0 DISPLAY="$display" WAYLAND_DISPLAY= \
    SDL_VIDEODRIVER=x11 KORVANE_LOCK="$dir/game.lock" KORVANE_FRAMES="$frames" BENCH_X_SERVER_PID="$xpid" \
    timeout -k 5 "$limit" "$bin/bench_game_timing" "${args[@]}" >"$work/out" 2>"$work/err") &
  gamepid=$!
  local code=0
  wait "$gamepid" || code=$?
  gamepid=""
  stop_x_server
  local game x mean heard
  game=$(sed -n 's/^cpu_ms_per_frame=//p' "$work/out")
  x=$(sed -n 's/^x_cpu_ms_per_frame=//p' "$work/out")
  mean=$(sed -n 's/^interval_mean_ms=//p' "$work/out")
  heard=$(sed -n 's/^sound=//p' "$work/out")
  if [ "$code" -ne 0 ] || [ -z "$game" ] || [ -z "$x" ]; then
    echo "round $round row $name: the game ended with $code" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
  fi
  echo "round=$round row=$name screen=$screen place=$place at=$at render=$render" \
    "game_cpu_ms_per_frame=$game x_cpu_ms_per_frame=$x interval_mean_ms=$mean sound=$heard"
  game_cpu[$name]+="$game "
  x_cpu[$name]+="$x "
  interval[$name]+="$mean "
  sound[$name]=$heard
  rm -rf "$dir"
}

median() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

rows=(window full1080 full2160 window_stage full1080_stage full2160_stage)
for ((round = 1; round <= rounds; round++)); do
  run_row "$round" window 1920x1080 window title
  run_row "$round" full1080 1920x1080 full title
  run_row "$round" full2160 3840x2160 full title
  run_row "$round" window_stage 1920x1080 window stage
  run_row "$round" full1080_stage 1920x1080 full stage
  run_row "$round" full2160_stage 3840x2160 full stage
done
declare -A med
for name in "${rows[@]}"; do
  med[$name]=$(median "${game_cpu[$name]}")
  echo "$name.game_cpu_ms_per_frame=${med[$name]}"
  echo "$name.x_cpu_ms_per_frame=$(median "${x_cpu[$name]}")"
  echo "$name.interval_mean_ms=$(median "${interval[$name]}")"
  echo "$name.sound=${sound[$name]}"
done

echo "memcpy.ms=$("$bin/bench_game_timing" memcpy | sed -n 's/^memcpy_ms=//p')"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The ratios of one field of each round's figures ($1: title or stage rows).
round_ratios() {
  local full=($1) window=($2) out="" i
  for ((i = 0; i < ${#window[@]}; i++)); do out+="${out:+,}$(ratio "${full[$i]}" "${window[$i]}")"; done
  echo "$out"
}
echo "ratio title full1080/window=$(ratio "${med[full1080]}" "${med[window]}")" \
  "full2160/window=$(ratio "${med[full2160]}" "${med[window]}");" \
  "stage full1080/window=$(ratio "${med[full1080_stage]}" "${med[window_stage]}")" \
  "full2160/window=$(ratio "${med[full2160_stage]}" "${med[window_stage]}")"
echo "ratio_rounds title full1080/window=$(round_ratios "${game_cpu[full1080]}" "${game_cpu[window]}")" \
  "full2160/window=$(round_ratios "${game_cpu[full2160]}" "${game_cpu[window]}");" \
  "stage full1080/window=$(round_ratios "${game_cpu[full1080_stage]}" "${game_cpu[window_stage]}")" \
  "full2160/window=$(round_ratios "${game_cpu[full2160_stage]}" "${game_cpu[window_stage]}")"
