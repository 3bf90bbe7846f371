#!/usr/bin/env bash
# The play sweep: every numeric field of every file the game reads (the project's
# System.ini, System.dat, the ten database files, the common palette, a stage,
# WorldMap.dat; the player's story slot, challenge record, rankings, replay,
# options, keys, Window.dat and Boot.dat), found from the records' own
# registrations, set in turn to the ends of its type (its minimum, its maximum,
# -1, 0; a count also huge) and played by the game long enough that the value is
# used: the first stage with its characters, shots, items and message, the title
# with the options and the challenge, Continue onto the world map and into a
# stage, and a replay. A case passes when every play ends by itself, with no
# sanitizer report, exit code 0 (or 1 with the game's own message on standard
# error), and no file of the player's or the project's changed. A field swept with
# its switch on, or two fields at the corners of their ranges, are a pair: its
# cases must not all play alike (the same play trace and frames), or its switch
# or bound took no effect where the sweep plays it and the pair fails.
#
# The cases play inside one korvane-playsweep process per job, each in a project
# folder of its own that is put back after every case; the game's own start and
# shut-down reset its state between them. A case that takes a worker down (a
# sanitizer's report halts it) or never ends fails, and the worker starts again
# after it; one whose game thread would not end in time plays once more first.
#
#   tests/sweep/play_sweep.sh BUILD_DIR [--every N [--offset O]] [--pairs] [--jobs N] [--from I] [--allow FILE]
#                             [--cases FILE] [--keep DIR] [--list]
#     --every N   only every N-th case of the table (a sample, for slow builds)
#     --pairs     only the cases of pairs (a pair is judged only when all its
#                 cases played: with --pairs or the whole table); with --every N,
#                 every N-th pair of the table, each with all its cases, so that
#                 every pair played is judged
#     --offset O  with --every: the cases (with --pairs: the pairs) O past each
#                 N-th (0 to N-1), so that N runs with the N offsets play the
#                 whole table (every pair) between them
#     --from I    only the cases from position I of the table on
#     --cases F   only the cases whose positions F lists, one a line (to play again
#                 the cases a run names, or those meant to reach some lines)
#     --jobs N    workers side by side (default: the processors)
#     --allow F   cases known to fail, one "FILE FIELD VALUE" a line as the report
#                 names them ('#' starts a comment): counted apart, not failures.
#                 Meant for work in progress only, never in CI
#     --keep DIR  keep the table and every worker's log and results in DIR (made
#                 when missing), also when the run is stopped
#     --list      print the table and stop
#   KORVANE_SWEEP_TIMEOUT   seconds each play of a case may take (default 120)
#   KORVANE_PLAY_SWEEP_FRAMES  frames of play of the first stage (default 600)
#
# Exit code 0 when every case passed; the failures are listed with what the
# game printed.
set -uo pipefail

build="${1:?usage: play_sweep.sh BUILD_DIR [--every N [--offset O]] [--pairs] [--jobs N] [--from I] [--allow FILE] [--cases FILE] [--keep DIR] [--list]}"
shift
every=1
offset=0
jobs=$(nproc)
allow=""
list=0
first=0
pairs=""
keep=""
listed=""
while [ $# -gt 0 ]; do
  case "$1" in
    --every) every="$2"; shift 2 ;;
    --pairs) pairs="--pairs"; shift ;;
    --keep) keep="$2"; shift 2 ;;
    --offset) offset="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --allow) allow="$2"; shift 2 ;;
    --from) first="$2"; shift 2 ;;
    --list) list=1; shift ;;
    --cases) listed="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bin="$(cd "$build/bin" && pwd)"
sweep="$bin/korvane-playsweep"

work="$(mktemp -d)"
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  keep="$(cd "$keep" && pwd)"
fi
finish() {
  if [ -n "$keep" ]; then
    cp "$work"/cases "$work"/worker-*.log "$work"/worker-*.results "$keep/" 2>/dev/null
    cp "$work"/results "$work"/failures "$keep/" 2>/dev/null
  fi
  rm -rf "$work"
}
trap finish EXIT
project="$work/project"
start=$SECONDS
if ! "$bin/korvane-mkdemo" --sweep "$project" >/dev/null 2>"$work/mkdemo.err"; then
  echo "play sweep: korvane-mkdemo failed" >&2; cat "$work/mkdemo.err" >&2
  exit 1
fi
if ! "$sweep" prepare "$project" >/dev/null 2>"$work/prepare.err"; then
  echo "play sweep: the project could not be prepared" >&2; tail -n 40 "$work/prepare.err" >&2
  exit 1
fi
if ! "$sweep" cases "$project" >"$work/cases" 2>"$work/cases.err"; then
  echo "play sweep: no table" >&2; cat "$work/cases.err" >&2
  exit 1
fi
if [ "$list" = 1 ]; then cat "$work/cases"; exit 0; fi
total=$(wc -l <"$work/cases")
# A pair's place among the table's pairs, in the order they first appear (as
# korvane-playsweep counts them): with --pairs, --every chooses whole pairs by it.
chosen=$(awk -v f="$first" -v e="$every" -v o="$offset" -v p="$pairs" -v l="$listed" \
  'BEGIN { if (l != "") while ((getline n < l) > 0) want[n + 0] = 1 }
   {
     place = $1
     if (p != "") {
       if ($0 !~ / with /) next
       key = $2 " " $3
       for (i = 5; i <= NF; i += 3) key = key " with " $(i + 1)
       if (!(key in places)) places[key] = pairs++
       place = places[key]
     }
   }
   $1 >= f && place % e == o && (l == "" || ($1 + 0) in want)' "$work/cases" | wc -l)
judged=""
if [ -n "$pairs" ]; then
  judged=$(awk '/ with /{ key = $2 " " $3; for (i = 5; i <= NF; i += 3) key = key " with " $(i + 1); print key }' \
    "$work/cases" | awk -v e="$every" -v o="$offset" '!($0 in seen) { seen[$0] = n++ } END { for (k in seen) if (seen[k] % e == o) c++; print c + 0 }')
fi
kinds=$(cut -d' ' -f2 "$work/cases" | sort -u | wc -l)
fields=$(cut -d' ' -f2,3 "$work/cases" | sort -u | wc -l)
echo "== play sweep: $fields fields of $kinds files, $total cases; $chosen played (every $every from $offset${pairs:+, pairs only: $judged pairs}${listed:+, listed in $listed}), $jobs workers"

case_name() { sed -n "$(($1 + 1))p" "$work/cases" | cut -d' ' -f2-; }

# One worker, started again after every case that takes it down.
worker() {  # worker W
  local w="$1" from="$first" out="$work/worker-$1" code last folder retried=""
  : >"$out.results"
  while :; do
    "$sweep" run "$project" --worker "$w" --workers "$jobs" --every "$every" --offset "$offset" --from "$from" \
      $pairs ${listed:+--cases "$listed"} >"$out.log" 2>"$out.stderr"
    code=$?
    folder="$(sed -n 's/^FOLDER //p' "$out.log" | head -n1)"
    if [ "$code" = 4 ] && grep -qE '^FRESH ' "$out.log"; then
      # A case of a pair plays first in a process of its own.
      grep -E '^(PASS|FAIL|PLAYED) ' "$out.log" >>"$out.results"
      [ -n "$folder" ] && rm -rf "$folder"
      from="$(sed -n 's/^FRESH //p' "$out.log" | tail -n1)"
      continue
    fi
    last="$(grep -E '^BEGIN ' "$out.log" | tail -n1 | cut -d' ' -f2)"
    if [ "$code" != 0 ] && [ -n "$last" ] && [ "$last" != "$retried" ] &&
       grep -qE "^FAIL $last .*: a thread of the game would not end" "$out.log"; then
      # The game gives its threads a fifth of a second to end; a sanitized play on
      # a loaded machine can need longer. The case plays again in a fresh worker,
      # where a thread that truly hangs fails it again.
      grep -E '^(PASS|FAIL|PLAYED) ' "$out.log" | grep -vE "^FAIL $last " >>"$out.results"
      [ -n "$folder" ] && rm -rf "$folder"
      retried="$last"
      from="$last"
      continue
    fi
    grep -E '^(PASS|FAIL|PLAYED) ' "$out.log" >>"$out.results"
    [ "$code" = 0 ] && break
    if [ -z "$last" ] || grep -qE "^PASS $last " "$out.log"; then
      { echo "FAIL worker $w: ended with exit code $code outside a case"; tail -n 20 "$out.stderr"; } >>"$out.results"
      [ -n "$folder" ] && rm -rf "$folder"
      break
    fi
    if grep -qE "^FAIL $last " "$out.log"; then
      # The worker said why the case failed and ended after it (its game could not
      # be released): the rest of its cases go on in a fresh one.
      [ -n "$folder" ] && rm -rf "$folder"
      from=$((last + 1))
      continue
    fi
    {
      if grep -q "^TIMEOUT $last" "$out.log"; then
        echo "FAIL $last $(case_name "$last"): $(sed -n "s/^TIMEOUT $last: //p" "$out.log")"
      else
        echo "FAIL $last $(case_name "$last"): the worker ended (exit code $code)"
      fi
      # What the game and the sanitizers printed.
      [ -n "$folder" ] && [ -f "$folder/case.err" ] &&
        grep -m 12 -E 'runtime error|ERROR: |SUMMARY|#[0-9] ' "$folder/case.err" | sed 's/^/    /'
    } >>"$out.results"
    [ -n "$folder" ] && rm -rf "$folder"
    from=$((last + 1))
  done
}

for ((w = 0; w < jobs; ++w)); do worker "$w" & done
wait

cat "$work"/worker-*.results >"$work/results"
# The pairs whose every case passed and played alike: "FAIL pair FILE FIELD with FIELD".
awk '
  FNR == NR {
    if ($0 !~ / with /) next
    key = $2 " " $3
    for (i = 5; i <= NF; i += 3) key = key " with " $(i + 1)
    keyof[$1] = key
    total[key]++
    next
  }
  $1 == "PLAYED" && ($2 in keyof) {
    k = keyof[$2]
    played[k]++
    if (!((k, $3) in seen)) { seen[k, $3] = 1; plays[k]++ }
  }
  END {
    for (k in played)
      if (played[k] == total[k] && plays[k] < 2)
        print "FAIL pair " k ": its " total[k] " cases played alike (the same trace and frames): the values took no effect"
  }' "$work/cases" "$work/results" | sort >"$work/pairs"
grep -v '^PLAYED ' "$work/results" >"$work/results.cases"
cat "$work/pairs" >>"$work/results.cases"
mv "$work/results.cases" "$work/results"
passed=$(grep -c '^PASS ' "$work/results")
known=0
failed=0
: >"$work/failures"
while IFS= read -r line; do
  case "$line" in
    "FAIL worker"*|"FAIL pair"*) failed=$((failed + 1)); echo "$line" >>"$work/failures" ;;
    FAIL*)
      name="$(sed -E 's/^FAIL [0-9]+ //; s/: .*$//' <<<"$line")"
      if [ -n "$allow" ] && grep -v '^#' "$allow" | grep -qxF "$name"; then
        known=$((known + 1))
        echo "KNOWN ${line#FAIL }" >>"$work/failures"
      else
        failed=$((failed + 1))
        echo "$line" >>"$work/failures"
      fi ;;
    *) echo "$line" >>"$work/failures" ;;
  esac
done < <(grep -v '^PASS ' "$work/results")
cat "$work/failures"
echo "play sweep: $fields fields of $kinds files, $chosen of $total cases (every $every from $offset), $passed passed," \
  "$failed failures, $known known (allow-list), $((SECONDS - start))s"
[ "$failed" = 0 ] && [ $((passed + known)) = "$chosen" ]
