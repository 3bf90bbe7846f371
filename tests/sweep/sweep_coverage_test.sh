#!/usr/bin/env bash
# The coverage check's reasons can fail: a line that comes to be unrun, a line no
# rule names, a rule that names a folder or everything (with a count or without), a
# "values" rule without its case, the shares of a file of mixed reasons that do
# not add up; with the table's plays, a line a case reaches under another reason
# and a case's line that no case reaches (a line that runs only on a loaded
# machine may be reached). A small line listing (lcov) of two files of the game
# stands in for a coverage run.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# stage/a.cpp: Alpha (lines 1-4), Beta (10-12); data/b.cpp: Gamma (1-3).
# $1, $2: the counts of lines 3 and 11 (0: unrun).
listing() {
  cat <<EOF
SF:$root/stage/a.cpp
FN:1,_Z5Alphav
FN:10,_Z4Betav
DA:1,1
DA:2,1
DA:3,$1
DA:4,0
DA:10,1
DA:11,$2
DA:12,0
end_of_record
SF:$root/data/b.cpp
FN:1,_Z5Gammav
DA:1,1
DA:2,0
DA:3,0
end_of_record
EOF
}

held='stage/a.cpp Alpha | 1 values data\System.dat cEdSystem.nFoo max
stage/a.cpp Beta | 1 choice
data/b.cpp | 2 damaged'

failed=0
# name, line 3's count, line 11's count, reasons, expected exit code, text the
# report must hold, then any further options of the report
check() {
  listing "$2" "$3" >"$work/run.lcov"
  printf '%s\n' "$4" >"$work/reasons.txt"
  python3 "$root/tools/sweep_coverage.py" "$work/run.lcov" --root "$root" --reasons "$work/reasons.txt" \
    "${@:7}" >"$work/out.txt" 2>&1
  local code=$?
  if [ "$code" != "$5" ] || ! grep -qF -- "$6" "$work/out.txt"; then
    echo "FAIL $1: exit code $code (expected $5), report:"
    sed 's/^/    /' "$work/out.txt"
    failed=1
  else
    echo "ok   $1"
  fi
}

check "every unrun line counted under its reason" 1 1 "$held" 0 "rules that do not hold: 0"
check "a line that comes to be unrun" 0 1 "$held" 1 "names 2 unrun lines, not 1"
check "a line that comes to run" 1 1 "${held/| 1 choice/| 2 choice}" 1 "names 1 unrun lines, not 2"
check "an unrun line no rule names" 1 1 "${held/stage\/a.cpp Beta | 1 choice/}" 1 "unrun lines no reason names: 1"
check "a rule for everything without a count" 1 1 "* | values" 1 "expected 'N REASON'"
# A count that holds over many files cannot tell their lines apart: refused.
folder_or_everything="a rule names a folder or everything"
check "a rule for everything with a count" 1 1 "* | 4 machine" 1 "$folder_or_everything"
check "a rule for a folder's files with a count" 1 1 $'stage/* | 2 choice\ndata/b.cpp | 2 damaged' 1 \
  "$folder_or_everything"
check "a rule for a folder by its name with a count" 1 1 $'stage | 2 choice\ndata/b.cpp | 2 damaged' 1 \
  "$folder_or_everything"
check "a rule for every function of a file with a count" 1 1 "${held/stage\/a.cpp Beta | 1 choice/stage/a.cpp * | 1 choice}" 1 \
  "$folder_or_everything"
check "a values rule without its case" 1 1 "${held/ data\\System.dat cEdSystem.nFoo max/}" 1 \
  "a 'values' share names a case of the table"
check "a file of mixed reasons counts each share" 1 1 "${held/| 2 damaged/| 1 damaged; 1 unused}" 0 \
  "rules that do not hold: 0"
check "shares that do not add up to the unrun lines" 1 1 "${held/| 2 damaged/| 1 damaged; 2 unused}" 1 \
  "names 2 unrun lines, not 3"
check "a share without a count" 1 1 "${held/| 2 damaged/| 2 damaged; unused}" 1 "expected 'N REASON'"

# With the table's plays: case 5 first runs line 11 (Beta). The first cases come
# from the report's cache, as a report on the same case profiles reads them.
mkdir -p "$work/cases"
: >"$work/cases/case-5.profraw"
printf '5 data\\System.dat cEdSystem.nBar min\n' >"$work/table.txt"
printf '{"names": ["case-5.profraw"], "profiles": 1, "first": [["stage/a.cpp", 11, 5]]}' >"$work/first.json"
check_table() {  # name, reasons, expected exit code, text the report must hold
  check "$1" 1 0 "$2" "$3" "$4" --table "$work/cases" --cases "$work/table.txt" --cache "$work/first.json"
}
beta() {  # the reasons with Beta's rule
  printf 'stage/a.cpp Alpha | 1 unused\nstage/a.cpp Beta | %s\ndata/b.cpp | 2 damaged\n' "$1"
}
bar='data\System.dat cEdSystem.nBar min'
check_table "a line a case reaches, under its case" "$(beta "1 values $bar; 1 unused")" 0 "rules that do not hold: 0"
check_table "a line a case reaches, under another reason" "$(beta "2 machine")" 1 \
  "a case of the table reaches stage/a.cpp Beta 11"
check_table "a line under a case that no case reaches" "$(beta "2 values $bar")" 1 \
  "cases of the table reach 1 of its lines, not 2"
check_table "a line that runs only on a loaded machine, run by a case" "$(beta "1 loaded; 1 machine")" 0 \
  "rules that do not hold: 0"
check_table "a loaded machine's line beside a case's line" "$(beta "1 values $bar; 1 loaded")" 1 \
  "a 'loaded' share cannot stand beside 'values' shares"
exit "$failed"
