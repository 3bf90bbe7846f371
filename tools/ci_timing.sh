#!/usr/bin/env bash
# Times a CI run as a fresh CI machine makes it: a fresh clone of this repository
# at REVISION (default: HEAD), CI=true, no compiler cache, pinned to the listed
# processors. The log (each line with the seconds since the start) is kept beside
# the clone; the stage times .ci/run prints at its end are shown.
#
#   tools/ci_timing.sh [--cores LIST] [--keep] [REVISION]
#     --cores LIST  processors to pin the run to (taskset), e.g. 0,1; default: all
#     --keep        keep the clone (its build folders) after the run
set -uo pipefail

cores=""
keep=0
revision=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) revision="$1"; shift ;;
  esac
done

repo="$(cd "$(dirname "$0")/.." && pwd)"
commit="$(git -C "$repo" rev-parse --verify "$revision^{commit}")" || exit 2
clone="$(mktemp -d "${TMPDIR:-/tmp}/ci-timing-XXXXXX")"
log="$clone.log"
git clone -q --no-checkout "$repo" "$clone" && git -C "$clone" checkout -q "$commit" || exit 1

pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")
echo "ci_timing: $commit in $clone, processors ${cores:-all}, log $log"
start="$(date +%s)"
(cd "$clone" && env CI=true CCACHE_DISABLE=1 "${pin[@]}" bash .ci/run) 2>&1 |
  while IFS= read -r line; do
    printf -v now '%(%s)T' -1
    printf '%6d %s\n' $((now - start)) "$line"
  done >"$log"
code=${PIPESTATUS[0]}

sed -n '/== stage times/,$p' "$log"
uptime
[ "$keep" = 1 ] || rm -rf "$clone"
exit "$code"
