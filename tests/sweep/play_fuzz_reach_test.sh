#!/usr/bin/env bash
# The play fuzzer's reach: of the lines the base leaves unrun, those a rule of one
# reason calls "pair" or "absent" count exactly, those of a rule of mixed reasons
# as a range (its share names how many of its lines have the reason, not which);
# a line the base runs counts under no reason. Small line listings (lcov) of one
# file stand in for the coverage runs.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# stage/a.cpp: Alpha (lines 1-4), Beta (10-13); $1..$6: the counts of lines 2, 3,
# 4, 11, 12, 13.
listing() {
  cat <<LCOV
SF:$root/stage/a.cpp
FN:1,_Z5Alphav
FN:10,_Z4Betav
DA:1,1
DA:2,$1
DA:3,$2
DA:4,$3
DA:10,1
DA:11,$4
DA:12,$5
DA:13,$6
end_of_record
LCOV
}
printf '%s\n' 'stage/a.cpp Alpha | 2 pair' 'stage/a.cpp Beta | 1 values data\System.dat cEdSystem.nFoo max; 2 absent' \
  >"$work/reasons.txt"
listing 1 0 0 0 0 0 >"$work/base.lcov"

failed=0
# name, the fuzzer's counts of lines 2, 3, 4, 11, 12, 13, then lines the report must hold
check() {
  local name="$1"
  listing "$2" "$3" "$4" "$5" "$6" "$7" >"$work/fuzz.lcov"
  shift 7
  python3 "$root/tools/play_fuzz_reach.py" "$work/base.lcov" "$work/fuzz.lcov" --root "$root" \
    --reasons "$work/reasons.txt" >"$work/out.txt" 2>&1
  local code=$? ok=1
  for want in "$@"; do
    grep -qE -- "$want" "$work/out.txt" || ok=0
  done
  if [ "$code" != 0 ] || [ "$ok" = 0 ]; then
    echo "FAIL $name: exit code $code, report:"
    sed 's/^/    /' "$work/out.txt"
    failed=1
  else
    echo "ok   $name"
  fi
}

check "nothing reached" 0 0 0 0 0 0 '^pair +2 +0 ' '^absent +2 +0 '
check "a line of a rule of one reason" 0 1 0 0 0 0 '^pair +2 +1 ' 'Alpha: 1 of 2'
check "a line the base runs counts nothing" 1 0 0 0 0 0 '^pair +2 +0 '
check "a rule of mixed reasons gives a range" 0 0 0 1 1 0 '^absent +2 +1-2 ' 'Beta: 2 of its 3 lines, 2 of them absent'
check "every line of a mixed rule: its whole share" 0 0 0 1 1 1 '^absent +2 +2 '
exit "$failed"
