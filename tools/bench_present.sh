#!/usr/bin/env bash
# The present at each screen size: the game in a real window on an X server of its
# own (Xvfb), on the real clock at 60 frames a second, on a fresh demo project, one
# row after another in one run:
#   window    a 640x480 window on a 1920x1080 screen
#   full1080  full screen on a 1920x1080 screen
#   full2160  full screen on a 3840x2160 screen
# each at the title and again in the demo's first stage (the rows ending in
# _stage: the stage file given on the command line). Every row has a new X server
# and a new copy of the project. For each row, over the frames after the first 120
# (start-up, the window's mapping and the title's fade left out; the game's frame
# sink reads both figures at the 120th frame and at the last one):
#   ROW.game_cpu_ms_per_frame  the CPU time of the whole game process per frame
#   ROW.x_cpu_ms_per_frame     the CPU time of the X server per frame (utime+stime
#                              from /proc/PID/stat, in clock ticks of 10 ms)
#   ROW.interval_mean_ms       the mean interval between presented frames (about 16
#                              when the game keeps its pace)
#   ROW.sound                  device when a sound device plays the mix, none when
#                              there is none (then nothing is mixed and the game's
#                              figure is lower by the mix: SDL_AUDIODRIVER=dummy
#                              gives a device that mixes unheard)
# then memcpy.ms (one plain copy of the 640x480 XRGB8888 picture, 1.2 MB, warm in
# the cache) and last the ratios of the game's CPU: full1080/window and
# full2160/window, at the title and in the stage.
#   tools/bench_present.sh BUILD_DIR [FRAMES] [--no-render]
# FRAMES: frames a row (1800 by default, 30 seconds). --no-render: every X server
# is started without the Render extension (the fallback path).
# The game and its X server run where the caller lets them (taskset -c 2-4 ...);
# say the machine's load with the figures.
set -euo pipefail
usage="usage: tools/bench_present.sh BUILD_DIR [FRAMES] [--no-render]"
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
build="$1"
shift
frames=1800
render=on
for arg in "$@"; do
  case "$arg" in
    --no-render) render=off ;;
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

declare -A cpu
# One row: $1 name, $2 screen size, $3 window|full, $4 title|stage.
run_row() {
  local name="$1" screen="$2" place="$3" at="$4"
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
  local game x interval
  game=$(sed -n 's/^cpu_ms_per_frame=//p' "$work/out")
  x=$(sed -n 's/^x_cpu_ms_per_frame=//p' "$work/out")
  interval=$(sed -n 's/^interval_mean_ms=//p' "$work/out")
  if [ "$code" -ne 0 ] || [ -z "$game" ] || [ -z "$x" ]; then
    echo "row $name: the game ended with $code" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
  fi
  echo "row=$name screen=$screen place=$place at=$at render=$render"
  echo "$name.frames=$(sed -n 's/^frames=//p' "$work/out")"
  echo "$name.interval_mean_ms=$interval"
  echo "$name.game_cpu_ms_per_frame=$game"
  echo "$name.x_cpu_ms_per_frame=$x"
  echo "$name.sound=$(sed -n 's/^sound=//p' "$work/out")"
  cpu[$name]=$game
  rm -rf "$dir"
}

run_row window 1920x1080 window title
run_row full1080 1920x1080 full title
run_row full2160 3840x2160 full title
run_row window_stage 1920x1080 window stage
run_row full1080_stage 1920x1080 full stage
run_row full2160_stage 3840x2160 full stage

echo "row=memcpy bytes=$((640 * 480 * 4))"
echo "memcpy.ms=$("$bin/bench_game_timing" memcpy | sed -n 's/^memcpy_ms=//p')"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "ratio title full1080/window=$(ratio "${cpu[full1080]}" "${cpu[window]}")" \
  "full2160/window=$(ratio "${cpu[full2160]}" "${cpu[window]}");" \
  "stage full1080/window=$(ratio "${cpu[full1080_stage]}" "${cpu[window_stage]}")" \
  "full2160/window=$(ratio "${cpu[full2160_stage]}" "${cpu[window_stage]}")"
