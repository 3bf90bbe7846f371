#!/usr/bin/env bash
# Runs every libFuzzer target of a build for its time, as many side by side as
# the machine has processors: the record reader, under every file,
# KORVANE_RECORD_FUZZ_SECONDS (default 60); the play fuzzer (its base, made by
# korvane-mkdemo --fuzz, played with fuzzed values in its files and display
# settings) KORVANE_PLAY_FUZZ_SECONDS (default 120); each file kind's own reader
# KORVANE_FUZZ_SECONDS (default 20). Each starts from its seed corpus in
# fuzz/corpus/NAME (the play fuzzer's is written from fuzz/play_seeds.txt by
# fuzz/play_seeds.py).
#
#   fuzz/run_fuzzers.sh BUILD_DIR
#
# A fuzzer that finds a crash, a leak, an input that runs too long or too much
# memory, or that does not end, fails the run: its output's tail is printed, and
# the input it found in base64 with the command that replays it. (The play
# fuzzer's stalls are its own finding, a crash with the play and the frame named;
# an input of several plays, each first measured on the unchanged base, may take
# minutes under the sanitizers, so its bound on one input is wider.)
set -uo pipefail

build="${1:?usage: run_fuzzers.sh BUILD_DIR}"
bin="$(cd "$build/bin" && pwd)"
corpora="$(cd "$(dirname "$0")" && pwd)/corpus"
jobs="$(nproc)"
seconds="${KORVANE_FUZZ_SECONDS:-20}"
# One input that runs this long is a finding in itself (libFuzzer's own default
# is 20 minutes, longer than the whole run may take).
input_limit=60
play_input_limit=600

targets=()
for t in "$bin"/fuzz_*; do [ -x "$t" ] && targets+=("$t"); done
if [ ${#targets[@]} = 0 ]; then
  echo "run_fuzzers: no fuzz targets in $bin" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

play_seconds="${KORVANE_PLAY_FUZZ_SECONDS:-120}"
fuzz_seconds() {
  case "$1" in
    record) echo "${KORVANE_RECORD_FUZZ_SECONDS:-60}" ;;
    play) echo "$play_seconds" ;;
    *) echo "$seconds" ;;
  esac
}

run_one() {  # run_one NAME TARGET SECONDS: its output, findings and exit code under $work/NAME
  local name="$1" target="$2" secs="$3" dir="$work/$1" limit="$input_limit"
  [ "$1" = play ] && limit="$play_input_limit"
  mkdir -p "$dir/corpus" "$dir/found"
  [ -d "$corpora/$name" ] && cp -r "$corpora/$name/." "$dir/corpus/"
  # The outer bound catches a fuzzer that never comes back to check its clock.
  timeout -k 10 $((secs + limit + 120)) "$target" -max_total_time="$secs" -timeout="$limit" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/found/" "$dir/corpus" >"$dir/log" 2>&1
  echo $? >"$dir/code"
}

# The longest first, so that the others fill the processors around it.
order=()
for t in "${targets[@]}"; do
  name="$(basename "$t")"
  name="${name#fuzz_}"
  order+=("$(fuzz_seconds "$name") $name $t")
done
mapfile -t order < <(printf '%s\n' "${order[@]}" | sort -k1,1nr -k2,2)

start=$SECONDS
for entry in "${order[@]}"; do
  read -r secs name target <<<"$entry"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_one "$name" "$target" "$secs" &
done
wait

failed=()
for entry in "${order[@]}"; do
  read -r secs name target <<<"$entry"
  dir="$work/$name"
  code="$(cat "$dir/code" 2>/dev/null || echo 'none')"
  runs="$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$')"
  if [ "$code" = 0 ]; then
    echo "-- $name (${secs}s): ${runs:-?} inputs, nothing found"
    continue
  fi
  failed+=("$name")
  if [ "$code" = 124 ] || [ "$code" = 137 ]; then
    echo "-- $name (${secs}s): FAILED, did not end"
  else
    echo "-- $name (${secs}s): FAILED, exit code $code"
  fi
  tail -n 60 "$dir/log"
  for found in "$dir/found"/*; do
    [ -f "$found" ] || continue
    kind="$(basename "$found")"
    kind="${kind%%-*}"
    echo "-- $name: the $kind input ($(stat -c %s "$found") bytes), base64; replay it with"
    echo "--   base64 -d >input.bin <<'EOF' ... EOF; $build/bin/fuzz_$name input.bin"
    base64 -w 76 "$found"
  done
done

echo "fuzzers: ${#order[@]} run, ${#failed[@]} failed, $((SECONDS - start))s${failed[*]:+ (${failed[*]})}"
[ ${#failed[@]} = 0 ]
