#!/usr/bin/env bash
# A lost window's end: the game in a window on an X server of its own (Xvfb) on a
# fresh demo project, at the title, whose window another client destroys
# (`xdotool windowclose`: XDestroyWindow, as the window-loss tests' X client does),
# RUNS times (30 unless told). Each run is timed from the destruction (once the
# client that destroyed it has closed its connection, so the server has done it)
# to the game's end, and must end as the tests ask: exit code 1, the reason the
# last line on standard error. Prints each run, then the median and the slowest
# as name=value: loss_end_median_s, loss_end_slowest_s.
#   tools/bench_window_loss.sh [options] BUILD_DIR [RUNS]
#     --cores LIST   the game and its X server run on these cores only (taskset)
#     --busy N       cores outside LIST kept busy meanwhile (as
#                    tools/repeat_tests.sh keeps them; default: none)
# Say the machine's load with the figures.
set -euo pipefail
cores="" busy=0 args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --busy) busy="$2"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "bench_window_loss.sh: unknown option $1" >&2; exit 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
[ ${#args[@]} -ge 1 ] || { echo "usage: tools/bench_window_loss.sh [--cores LIST] [--busy N] BUILD_DIR [RUNS]" >&2; exit 2; }
bin="$(cd "${args[0]}" && pwd)/bin"
runs="${args[1]:-30}"
[ -x "$bin/korvane" ] && [ -x "$bin/korvane-mkdemo" ] || { echo "no game in $bin" >&2; exit 1; }
for tool in Xvfb xdotool taskset; do
  command -v "$tool" >/dev/null || { echo "bench_window_loss.sh: $tool is needed" >&2; exit 1; }
done
pinned=()
[ -z "$cores" ] || pinned=(taskset -c "$cores")
if [ "$busy" -gt 0 ]; then
  [ -n "$cores" ] || { echo "bench_window_loss.sh: --busy needs --cores" >&2; exit 2; }
  source "$(dirname "$0")/busy_cores.sh"
  keep_cores_busy "$cores" "$busy" unset
fi

work="$(mktemp -d)"
server=""
finish() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  [ "$(type -t stop_busy_loops)" != function ] || stop_busy_loops
  rm -rf "$work"
}
trap finish EXIT
"$bin/korvane-mkdemo" "$work/demo" >/dev/null
printf 'Direct3D=0\nWindowMode=1\nExit\n' >"$work/demo/System.ini"

# Runs the command every 20 ms until it succeeds; fails after a minute, which only
# ends a hang.
wait_for() {
  local i
  for ((i = 0; i < 3000; i++)); do
    "$@" && return 0
    sleep 0.02
  done
  return 1
}

# The server says its display number once it takes clients.
"${pinned[@]}" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
wait_for test -s "$work/display" || { echo "bench_window_loss.sh: Xvfb did not start" >&2; exit 1; }
display=":$(head -n 1 "$work/display")"

title_shown() { grep -q '"to":0}' "$work/trace.txt" 2>/dev/null; }
said="korvane: the game window on the display $display was destroyed by another program: the game ends"

times=()
for ((run = 1; run <= runs; run++)); do
  rm -f "$work/trace.txt" "$work/demo/Report_Game.txt"
  (cd "$work/demo" && exec env -u KORVANE_CLOCK -u KORVANE_INPUT -u KORVANE_FRAMES KORVANE_HEADLESS=0 \
    DISPLAY="$display" WAYLAND_DISPLAY= SDL_VIDEODRIVER= KORVANE_LOCK="$work/game.lock" \
    KORVANE_TRACE="$work/trace.txt" "${pinned[@]}" "$bin/korvane" 2>"$work/errors.txt") &
  game=$!
  wait_for title_shown || { echo "run $run: the title never came" >&2; exit 1; }
  window=$(DISPLAY="$display" xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n 1)
  [ -n "$window" ] || { echo "run $run: no window shown" >&2; exit 1; }
  DISPLAY="$display" xdotool windowclose "$window"
  lost=$(date +%s%N)
  code=0
  wait "$game" || code=$?
  ended=$(date +%s%N)
  [ "$code" -eq 1 ] || { echo "run $run: exit code $code, not 1" >&2; exit 1; }
  [ "$(tail -n 1 "$work/errors.txt")" = "$said" ] || { echo "run $run: the reason was not the last line" >&2; exit 1; }
  seconds=$(awk -v a="$lost" -v b="$ended" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  echo "run $run: ${seconds} s"
  times+=("$seconds")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 }
  END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "loss_end_median_s=%.3f\nloss_end_slowest_s=%.3f\n", m, v[NR] }'
