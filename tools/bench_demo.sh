# Sourced by the game benchmarks (bench_idle.sh, bench_startup.sh,
# bench_present.sh): checks the build folder given as $1, makes a fresh demo
# project in a temporary folder and goes into it. Sets bin (the build's programs)
# and work (removed on exit). run_game runs the game headless on the real clock,
# with its own lock (bench_present.sh runs it in real windows of its own).
bin="$(cd "$1" && pwd)/bin"
[ -x "$bin/bench_game_timing" ] || { echo "no $bin/bench_game_timing (Google Benchmark missing?)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/korvane-mkdemo" "$work/demo" >/dev/null
cd "$work/demo"
run_game() {
  env -u KORVANE_CLOCK -u KORVANE_DUMP -u KORVANE_TRACE -u KORVANE_INPUT \
    KORVANE_HEADLESS=1 KORVANE_LOCK="$work/game.lock" "$@"
}
