#!/usr/bin/env bash
# readme_examples.sh BUILD_DIR [DOC]: runs every example of the "Examples"
# section of DOC (docs/tools.md by default) as written, in a fresh folder whose
# build/bin is BUILD_DIR's, and checks what each prints against the lines DOC
# shows under it.
#
# In the section's ```console blocks a line "$ COMMAND" is a command (a line that
# ends in a backslash goes on in the next); the lines up to the next command or the
# block's end are its output, where "..." stands for any number of lines. Every
# shown line must be printed (standard output and standard error together), in
# order, with nothing between two shown lines that no "..." stands for. A command
# must end with exit code 0: the examples of failures show theirs through echo.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: readme_examples.sh BUILD_DIR [DOC]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
readme=${2:-$(dirname "$0")/../docs/tools.md}
[ -x "$build/bin/korvane-probe" ] && [ -x "$build/bin/korvane-data" ] || {
  echo "readme_examples.sh: no korvane-probe or korvane-data in $build/bin" >&2
  exit 2
}
[ -r "$readme" ] || { echo "readme_examples.sh: cannot read $readme" >&2; exit 2; }

work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
# One reading of the document for every check below, whatever happens to it meanwhile.
cp "$readme" "$work/examples.md" || exit 2
readme=$work/examples.md
mkdir "$work/build" && ln -s "$build/bin" "$work/build/bin" || exit 2
export KORVANE_HEADLESS=1 LC_ALL=C.UTF-8

failures=0
ran=0
declare -a shown=()
cmd=""

fail() {
  echo "FAIL: \$ $cmd"
  echo "  $1"
  failures=$((failures + 1))
}

# Whether the printed lines ($1, a file) hold the shown ones in order.
matches() {
  local -a got=()
  mapfile -t got <"$1"
  local g=0 s=0 skipping=0
  for ((s = 0; s < ${#shown[@]}; s++)); do
    if [ "${shown[s]}" = "..." ]; then
      skipping=1
      continue
    fi
    if [ $skipping = 1 ]; then
      while [ $g -lt ${#got[@]} ] && [ "${got[g]}" != "${shown[s]}" ]; do g=$((g + 1)); done
    fi
    if [ $g -ge ${#got[@]} ] || [ "${got[g]}" != "${shown[s]}" ]; then
      missing="${shown[s]}"
      return 1
    fi
    g=$((g + 1))
    skipping=0
  done
  [ $skipping = 1 ] || [ $g -eq ${#got[@]} ] || { missing="(nothing more, but it printed: ${got[g]})"; return 1; }
}

run_pending() {
  [ -n "$cmd" ] || return 0
  ran=$((ran + 1))
  local out="$work/out.txt"
  (cd "$work" && timeout 60 bash -c "$cmd") >"$out" 2>&1
  local code=$?
  if [ $code -ne 0 ]; then
    fail "exit code $code"
    sed 's/^/  | /' "$out"
  elif ! matches "$out"; then
    fail "no line: $missing"
    sed 's/^/  | /' "$out"
  fi
  cmd=""
  shown=()
}

in_section=0 in_block=0 continued=0
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    "## Examples") in_section=1; continue ;;
    "#"*) [ $in_block = 0 ] && in_section=0 ;;
  esac
  [ $in_section = 1 ] || continue
  if [ $in_block = 0 ]; then
    [ "$line" = '```console' ] && in_block=1
    continue
  fi
  if [ "$line" = '```' ]; then
    run_pending
    in_block=0
    continue
  fi
  if [ $continued = 1 ]; then
    cmd+=" ${line#"${line%%[![:space:]]*}"}"
  elif [ "${line:0:2}" = '$ ' ]; then
    run_pending
    cmd=${line:2}
  else
    shown+=("$line")
    continue
  fi
  continued=0
  if [ "${cmd: -1}" = '\' ]; then
    cmd=${cmd%\\}
    continued=1
  fi
done <"$readme"
run_pending

# A section that lost its examples (a renamed heading, a changed fence) must not pass.
awk '/^## Examples$/{on=1; next} /^#/{on=0} on' "$readme" >"$work/examples.txt"
for verb in "korvane-mkdemo" "korvane-data kinds" "korvane-data dump" "korvane-data upgrade" \
  "korvane-probe scroll" "korvane-probe jump" "korvane-probe graphic" "korvane-probe schedule" \
  "korvane-probe aim" "korvane-probe flowtrace" "korvane-probe msgexpand" "korvane-probe runcode" \
  "korvane-probe pattern" "korvane-draw"; do
  if ! grep -q "^\\\$ build/bin/$verb" "$work/examples.txt"; then
    echo "FAIL: the examples show no $verb"
    failures=$((failures + 1))
  fi
done

echo "$ran examples, $failures failures"
[ $failures -eq 0 ]
