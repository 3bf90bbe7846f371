#!/usr/bin/env bash
# The bad-input sweep: every kind of project file of the demo project, damaged in
# every way of one table, run through the game (headless) and through
# korvane-data, each run under a time limit. A run passes when it ends by itself
# (no hang, no signal, no sanitizer report), with exit code 0, or 1 and a line on
# standard error, and leaves every file of the project as it was (checksums
# before and after; the files the game itself writes are left out, and a
# player's file it cannot read may be kept byte for byte as NAME.bak). The cases of
# the player's own files play on, writing the options, a story slot and a
# replay where they cannot be written: each is told, and nothing under user_data
# changes.
#
#   tests/sweep/bad_input_sweep.sh BUILD_DIR [--every N] [--jobs N]
#     --every N   only every N-th case of the table (a sample, for slow builds)
#     --jobs N    cases run side by side (default: half the processors)
#
# Exit code 0 when every case passed; the failures are listed.
set -uo pipefail

build="${1:?usage: bad_input_sweep.sh BUILD_DIR [--every N] [--jobs N]}"
shift
every=1
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
while [ $# -gt 0 ]; do
  case "$1" in
    --every) every="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
bin="$(cd "$build/bin" && pwd)"
limit="${KORVANE_SWEEP_TIMEOUT:-60}"

# The project files, by kind (relative to the project folder).
files=(
  "System.ini"
  "data/System.dat"
  "data/database/AnimeSet.dat"
  "data/database/Anime.dat"
  "data/database/Bmp_CharaExc.dat"
  "data/database/SwordType.dat"
  "data/database/Effect.dat"
  "data/database/CharaEffect.dat"
  "data/database/ScrEffect.dat"
  "data/database/Picture.dat"
  "data/database/Sound.dat"
  "data/database/Bgm.dat"
  "data/CommonPalette.cplt4"
  "data/WorldMap.dat"
  "data/stg4/w01-1.stg4_752"
  "user_data/Window.dat"
  "user_data/Option.dat"
  "user_data/KeyConfig.dat"
  "bmp/plt/Palette.bmp"
  "bmp/hbt/hbt00.dat"
  "se/000.wav"
  "bgm/Title.mid"
)

# The damages: the one table.
damages=(missing empty cut4 cuthalf cutlast folder fifo unreadable garbage hugecount)

# Cases beyond the table: whole-project damages and names.
extra=(
  "@stage-is-folder"         # the stage argument names a folder
  "@stage-sjis-name"         # a Shift-JIS stage name on the command line
  "@stage-bad-bytes-name"    # a stage name whose bytes are no text at all
  "@bmp-folder-missing"      # no bmp folder
  "@project-read-only"       # the report log cannot be written
  "@input-is-folder"         # KORVANE_INPUT names a folder
  "@input-is-fifo"           # KORVANE_INPUT names a FIFO
  "@ini-crlf"                # System.ini with CR LF whose FreeStage names the stage
  "@ini-garbage-values"      # System.ini values that are no numbers, with zero bytes
  "@user-data-full-disk"     # user_data on a full file system (a tmpfs of its own)
  "@user-data-read-only"     # user_data and its folders made read-only
  "@user-data-is-file"       # a file where the user_data folder should be
  "@backup-name-is-folder"   # a damaged ranking whose first copy name is a folder
)

# Keys that write the player's files: the options (entered and left), then a new
# story saved to slot 1 from the map's menu, back on the map into the stage, and
# F1 in play to save the attempt as a replay.
writes_keys() {
  local f k
  for f in 20:UP 30:UP 40:Z 70:X 100:DOWN 110:DOWN 120:Z 150:RIGHT 160:X 190:Z 200:Z 210:UP 220:Z \
           230:X 240:DOWN 250:DOWN 260:Z 290:LEFT 300:Z 310:UP 320:Z 440:F1; do
    k="${f#*:}"; f="${f%%:*}"
    printf '%s %s=1\n%s %s=0\n' "$f" "$k" "$((f + 1))" "$k"
  done
}
# The settings of a run with those keys: the two boxes of the failed options and
# slot answered, then the replay's name typed into the save dialog.
writes_env() { EXTRA_ENV=(KORVANE_FRAMES=470 "KORVANE_INPUT=$work/writes.keys" KORVANE_ANSWERS=ok,ok,file:sweep); }
# What the player is told of each of those writes that fails (UTF-8).
writes_told() {  # writes_told CASE
  printf '%s\n' "オプション設定 user_data\\Option.dat" "セーブデータ user_data\\story\\Story01.dat"
  [ "$1" = @user-data-is-file ] || printf '%s\n' "リプレイファイル user_data\\rpl4\\sweep.rpl4_752"
}

work="$(mktemp -d)"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
pristine="$work/pristine"
if ! "$bin/korvane-mkdemo" "$pristine" >/dev/null 2>&1; then
  echo "sweep: korvane-mkdemo failed" >&2
  exit 1
fi
# The game makes the files it would make on a first start (folders, Window.dat);
# the sweep starts from a project that has run once.
(cd "$pristine" && env KORVANE_HEADLESS=1 KORVANE_CLOCK=virtual KORVANE_FRAMES=2 \
  KORVANE_LOCK="$pristine/../pristine.lock" "$bin/korvane" >/dev/null 2>&1)
rm -f "$pristine/Report_Game.txt"
writes_keys >"$work/writes.keys"

# A full disk is a small tmpfs over user_data, mounted in a mount namespace of the
# run's own (so nothing is left mounted): as root, or as a user through a user
# namespace where the system allows one. Otherwise that case is skipped.
small_fs=""
mkdir -p "$work/mnt-probe"
for try in "unshare -m" "unshare -Urm"; do
  # shellcheck disable=SC2086
  if $try sh -c 'mount -t tmpfs -o size=64k tmpfs "$1"' sh "$work/mnt-probe" 2>/dev/null; then
    small_fs="$try"
    break
  fi
done
rmdir "$work/mnt-probe"

# Root reads every file: the cases of files and folders without permission run
# the programs as nobody (when setpriv is there), or are skipped.
is_root=0
[ "$(id -u)" = 0 ] && is_root=1
as_nobody=0
nobody_cannot=""  # why nobody cannot run the cases, beyond root's reading everything
if [ "$is_root" = 1 ] && command -v setpriv >/dev/null &&
   setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$bin/korvane" 2>/dev/null; then
  chmod 711 "$work"  # nobody reaches the projects (each case's lock is in a folder of its runner's)
  # The temporary folder may lie in a folder of its owner's alone (a TMPDIR inside
  # one of mode 700): then nobody cannot reach the projects.
  if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$work" 2>/dev/null; then
    as_nobody=1
  else
    nobody_cannot=", and user 65534 cannot reach $work"
  fi
fi

# Checksums of every file of the project but those the game writes by design (its
# logs, the window placement, the drawing-mode choice that start-up asks for when
# System.ini is gone).
checksums() {
  (cd "$1" && find . -path ./Report_Game.txt -prune -o -path ./EC_Game.txt -prune -o \
     -path ./user_data/Window.dat -prune -o -path ./user_data/Boot.dat -prune -o -name 'game.lock' -prune -o \
     -type f -print0 |
     sort -z | xargs -0 -r sha256sum)
}

damage() {  # damage FILE KIND (in the current folder)
  local f="$1" kind="$2" size
  # A file the demo does not have (the user's options and keys) is damaged from
  # garbage of its own.
  [ -e "$f" ] || head -c 256 /dev/urandom >"$f"
  size=$(stat -c %s "$f" 2>/dev/null || echo 0)
  case "$kind" in
    missing) rm -f "$f" ;;
    empty) : >"$f" ;;
    cut4) truncate -s 4 "$f" ;;
    cuthalf) truncate -s $((size / 2)) "$f" ;;
    cutlast) truncate -s $((size > 0 ? size - 1 : 0)) "$f" ;;
    folder) rm -f "$f" && mkdir "$f" ;;
    fifo) rm -f "$f" && mkfifo "$f" ;;
    unreadable) chmod 000 "$f" ;;
    garbage) head -c "$((size > 64 ? size : 64))" /dev/urandom >"$f" ;;
    hugecount)
      # After the version word: the first count of the record (its field count),
      # and a count in the middle of the file.
      printf '\xff\xff\xff\x7f' | dd of="$f" bs=1 seek=4 conv=notrunc status=none
      printf '\xff\xff\xff\xff' | dd of="$f" bs=1 seek=$(((size / 8) * 4)) conv=notrunc status=none ;;
  esac
}

# The sums of every file under DIR/user_data (or of user_data itself when it is a file).
user_data_sums() {
  (cd "$1" && if [ -d user_data ]; then find user_data -type f -print0 | sort -z | xargs -0 -r sha256sum; else
     sha256sum user_data; fi)
}

# Inside a mount namespace: user_data of DIR moved onto a tmpfs of its own that is
# then filled, its sums taken before and after the command; the command's code.
on_full_user_data() {  # on_full_user_data DIR COMMAND...
  local dir="$1" code
  shift
  mkdir "$dir.saved" && cp -a "$dir/user_data/." "$dir.saved/" &&
    mount -t tmpfs -o size=256k tmpfs "$dir/user_data" && cp -a "$dir.saved/." "$dir/user_data/" || return 97
  dd if=/dev/zero of="$dir/user_data/filler" bs=1k 2>/dev/null
  user_data_sums "$dir" >"$dir.before"
  "$@"
  code=$?
  user_data_sums "$dir" >"$dir.after"
  return "$code"
}

sanitizer_report() { grep -qE 'ERROR: (Address|Leak|Thread)Sanitizer|runtime error:|SUMMARY: UndefinedBehavior' "$1"; }

# check NAME EXITCODE STDERR: the verdict on one run; prints a failure line.
check() {
  local name="$1" code="$2" err="$3"
  if [ "$code" = 124 ] || [ "$code" = 137 ]; then echo "FAIL $name: no end within ${limit}s"; return 1; fi
  if sanitizer_report "$err"; then echo "FAIL $name: sanitizer report"; grep -m3 -E 'ERROR|runtime error' "$err"; return 1; fi
  if [ "$code" != 0 ] && [ "$code" != 1 ]; then echo "FAIL $name: exit code $code"; tail -n 3 "$err"; return 1; fi
  if [ "$code" = 1 ] && ! [ -s "$err" ]; then echo "FAIL $name: exit code 1 and nothing on standard error"; return 1; fi
  # A game stopped by its lock read none of the damaged files: that is no pass.
  if grep -q 'single-instance lock' "$err"; then echo "FAIL $name: stopped by the lock"; grep -m1 'single-instance lock' "$err"; return 1; fi
  return 0
}

run_game() {  # run_game DIR STDERR [ARG...]
  local dir="$1" err="$2"
  shift 2
  # The game takes its lock only in a folder no other user can write in: one of
  # the case's own, owned by whoever runs the game.
  mkdir -p -m 700 "$dir.lockdir"
  [ "${#RUN_AS[@]}" -gt 0 ] && [ "${RUN_AS[0]}" = setpriv ] && chown 65534:65534 "$dir.lockdir"
  (cd "$dir" && timeout -k 5 "$limit" "${RUN_AS[@]}" env KORVANE_HEADLESS=1 KORVANE_CLOCK=virtual KORVANE_FRAMES=3 \
     KORVANE_LOCK="$dir.lockdir/game.lock" "${EXTRA_ENV[@]}" "$bin/korvane" "$@" >/dev/null 2>"$err")
}

one_case() {  # one_case NAME: runs it, prints PASS or FAIL lines
  local name="$1" dir="$work/case-$$-$RANDOM$RANDOM" ok=1 code
  cp -a "$pristine" "$dir"
  EXTRA_ENV=()
  RUN_AS=()
  local args=() file="" kind=""
  case "$name" in
    @*) ;;
    *) file="${name%%:*}"; kind="${name##*:}" ;;
  esac
  if [ -n "$file" ]; then
    if [ "$kind" = unreadable ] && [ "$is_root" = 1 ]; then
      if [ "$as_nobody" = 0 ]; then echo "SKIP $name (as root every file can be read$nobody_cannot)"; rm -rf "$dir"; return 0; fi
      chmod -R a+rwX "$dir"
      RUN_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    (cd "$dir" && damage "$file" "$kind")
  else
    case "$name" in
      @stage-is-folder) mkdir "$dir/data/stg4/dir.stg4"; args=("data/stg4/dir.stg4") ;;
      @stage-sjis-name)
        # "テスト.stg4_752" in Shift-JIS bytes, on disk and on the command line.
        local sj; sj="$(printf '\x83\x65\x83\x58\x83\x67')"
        cp "$dir/data/stg4/w01-1.stg4_752" "$dir/data/stg4/$sj.stg4_752"
        args=("data/stg4/$sj.stg4") ;;
      @stage-bad-bytes-name)
        local bad; bad="$(printf 'x\xff\xfe')"
        cp "$dir/data/stg4/w01-1.stg4_752" "$dir/data/stg4/$bad.stg4_752"
        args=("data/stg4/$bad.stg4") ;;
      @bmp-folder-missing) rm -rf "$dir/bmp" ;;
      @project-read-only)
        if [ "$is_root" = 1 ]; then
          if [ "$as_nobody" = 0 ]; then echo "SKIP $name (as root every folder can be written$nobody_cannot)"; rm -rf "$dir"; return 0; fi
          chmod -R a+rX "$dir"
          RUN_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        fi
        chmod a-w "$dir" ;;
      @input-is-folder) mkdir "$dir/input"; EXTRA_ENV=("KORVANE_INPUT=$dir/input") ;;
      @input-is-fifo) mkfifo "$dir/input"; EXTRA_ENV=("KORVANE_INPUT=$dir/input") ;;
      @ini-crlf) printf 'Direct3D=0\r\nWindowMode=1\r\nFreeStage=data\\stg4\\w01-1.stg4\r\nExit\r\n' >"$dir/System.ini" ;;
      @ini-garbage-values) printf 'Direct3D=0\nWindowMode=\x00\x01zz\nBpp=abc\nExit\n' >"$dir/System.ini" ;;
      @user-data-full-disk)
        if [ -z "$small_fs" ]; then echo "SKIP $name (no small file system can be mounted here)"; rm -rf "$dir"; return 0; fi
        writes_env
        read -r -a RUN_AS <<<"$small_fs"
        RUN_AS+=(bash -c 'on_full_user_data "$@"' _ "$dir") ;;
      @user-data-read-only)
        # Marked read-only by its user: the same for root, who could write anyway.
        chmod -R a-w "$dir/user_data"
        writes_env ;;
      @user-data-is-file) rm -rf "$dir/user_data" && printf 'not a folder' >"$dir/user_data"; writes_env ;;
      @backup-name-is-folder)
        # The challenge list reads the first stage's ranking as it opens. This one
        # is of this version, its table count far beyond its bytes.
        printf '\xf0\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\x7f' >"$dir/user_data/challenge/c01.rkg"
        mkdir "$dir/user_data/challenge/c01.rkg.bak"
        printf '20 DOWN=1\n21 DOWN=0\n30 DOWN=1\n31 DOWN=0\n40 Z=1\n41 Z=0\n' >"$dir.keys"
        EXTRA_ENV=(KORVANE_FRAMES=60 "KORVANE_INPUT=$dir.keys") ;;
    esac
  fi
  local before after err="$dir.err" sums_before=""
  before="$(checksums "$dir")"
  [ -e "$dir/user_data" ] && sums_before="$(user_data_sums "$dir")"
  run_game "$dir" "$err" "${args[@]}"
  code=$?
  chmod u+w "$dir" 2>/dev/null
  check "$name (game)" "$code" "$err" || ok=0
  # What the cases beyond the table must show.
  case "$name" in
    @stage-is-folder|@input-is-folder|@input-is-fifo|@bmp-folder-missing)
      [ "$code" = 1 ] || { echo "FAIL $name: exit code $code, not 1"; ok=0; } ;;
    @project-read-only)
      { [ "$code" = 1 ] && grep -q Report_Game.txt "$err"; } || { echo "FAIL $name: not refused on standard error"; ok=0; } ;;
    @stage-sjis-name|@stage-bad-bytes-name|@ini-crlf)
      if [ "$code" != 0 ] || grep -qa 'の読み込みに失敗' <(iconv -f CP932 -t UTF-8 -c "$dir/Report_Game.txt" 2>/dev/null); then
        echo "FAIL $name: the stage was not loaded (exit code $code)"; ok=0
      fi ;;
    @ini-garbage-values)
      { [ "$code" = 0 ] && grep -qa 'is not a number' "$dir/Report_Game.txt"; } ||
        { echo "FAIL $name: garbage values not reported (exit code $code)"; ok=0; } ;;
    @user-data-*)
      # Play went on to its last frame; each write told, on standard error too.
      [ "$code" = 0 ] || { echo "FAIL $name: exit code $code, not 0"; ok=0; }
      local told
      while read -r told; do
        grep -qF "korvane: $told の保存に失敗しました！" "$err" || { echo "FAIL $name: not told: $told"; ok=0; }
      done < <(writes_told "$name")
      if [ "$name" = @user-data-is-file ]; then
        # Without its folder the save dialog shows the project's, where the replay goes.
        rm "$dir/sweep.rpl4_752" 2>/dev/null || { echo "FAIL $name: the replay was not kept"; ok=0; }
      fi
      if [ "$name" = @user-data-full-disk ]; then
        [ -s "$dir.before" ] && cmp -s "$dir.before" "$dir.after" ||
          { echo "FAIL $name: user_data changed"; diff "$dir.before" "$dir.after" | head -n 5; ok=0; }
      elif [ "$(user_data_sums "$dir")" != "$sums_before" ]; then
        echo "FAIL $name: user_data changed"; ok=0
      fi ;;
    @backup-name-is-folder)
      # The damaged ranking moved to the next free name; the folder and the rest stay.
      local moved
      moved="$(cd "$dir" && sha256sum user_data/challenge/c01.rkg.1.bak 2>/dev/null | cut -d' ' -f1)"
      { [ "$code" = 0 ] && [ -d "$dir/user_data/challenge/c01.rkg.bak" ] && ! [ -e "$dir/user_data/challenge/c01.rkg" ] &&
        grep -qF "$moved  ./user_data/challenge/c01.rkg" <<<"$before"; } ||
        { echo "FAIL $name: the damaged ranking was not kept beside the folder (exit code $code)"; ok=0; }
      before="$(sed 's|  \./user_data/challenge/c01\.rkg$|  ./user_data/challenge/c01.rkg.1.bak|' <<<"$before" | sort -k2)"
      after="$(checksums "$dir" | sort -k2)"
      [ "$before" = "$after" ] || { echo "FAIL $name: project files changed"; ok=0; } ;;
  esac
  # The data tool reads every data file of the damaged project.
  if [ -n "$file" ]; then
    case "$file" in
      *.ini|*.bmp|*.wav|*.mid|*/hbt*) ;;
      *)
        (cd "$dir" && timeout -k 5 "$limit" "${RUN_AS[@]}" "$bin/korvane-data" dump "$file" >/dev/null 2>"$err.tool")
        code=$?
        check "$name (korvane-data)" "$code" "$err.tool" || ok=0 ;;
    esac
  elif [ "$name" = @stage-sjis-name ] || [ "$name" = @stage-bad-bytes-name ]; then
    local stage="${args[0]}_752"
    (cd "$dir" && timeout -k 5 "$limit" "$bin/korvane-data" dump "$stage" >/dev/null 2>"$err.tool")
    code=$?
    [ "$code" = 0 ] || { echo "FAIL $name (korvane-data): exit code $code"; cat "$err.tool"; ok=0; }
  fi
  if [ "$name" != @backup-name-is-folder ]; then
    after="$(checksums "$dir")"
    # A player's file the game cannot read may be kept beside it, byte for byte,
    # as its damaged copy (the options are, as the game starts).
    if [ -n "$file" ] && [ "${file#user_data/}" != "$file" ] && [ -f "$dir/$file.bak" ] && ! [ -e "$dir/$file" ]; then
      before="$(sed "s|  \./${file//./\\.}\$|  ./$file.bak|" <<<"$before" | sort -k2)"
      after="$(sort -k2 <<<"$after")"
    fi
  fi
  if [ "$before" != "$after" ]; then
    echo "FAIL $name: project files changed"
    diff <(echo "$before") <(echo "$after") | head -n 5
    ok=0
  fi
  chmod -R u+rwx "$dir" 2>/dev/null
  rm -rf "$dir" "$dir.lockdir" "$err" "$err.tool" "$dir.saved" "$dir.before" "$dir.after" "$dir.keys"
  [ "$ok" = 1 ] && echo "PASS $name"
  return 0
}

cases=()
for f in "${files[@]}"; do
  for d in "${damages[@]}"; do cases+=("$f:$d"); done
done
cases+=("${extra[@]}")
chosen=()
for i in "${!cases[@]}"; do
  [ $((i % every)) = 0 ] && chosen+=("${cases[$i]}")
done

export -f one_case damage check checksums run_game sanitizer_report user_data_sums on_full_user_data writes_env \
  writes_told
export work pristine bin limit is_root as_nobody nobody_cannot small_fs
start=$SECONDS
results="$work/results"
printf '%s\n' "${chosen[@]}" | xargs -d '\n' -P "$jobs" -I{} bash -c 'one_case "$1"' _ {} >"$results"
failed=$(grep -c '^FAIL' "$results")
passed=$(grep -c '^PASS' "$results")
skipped=$(grep -c '^SKIP' "$results")
grep -v '^PASS' "$results" | grep -v '^SKIP' || true
echo "bad-input sweep: ${#chosen[@]} of ${#cases[@]} cases, $passed passed, $failed failures, $skipped skipped," \
  "$((SECONDS - start))s"
[ "$failed" = 0 ]
