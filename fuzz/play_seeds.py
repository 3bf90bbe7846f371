#!/usr/bin/env python3
"""Writes the play fuzzer's seed inputs from their description by name.

    fuzz/play_seeds.py [--seeds FILE] [--out DIR]

FILE (default fuzz/play_seeds.txt) holds one seed a line, "NAME: CHANGE; CHANGE",
each CHANGE either "play PLAY" (a play of the sweep, by its name) or
"FILE FIELD [@PLACE] = VALUE": a field of the sweep's table by its file's game
path and its name as `korvane-playsweep --list` gives them ("System.ini KEY" for
System.ini's keys), one of its places (from 0; every place without it), and
min, max, -1, 0, huge or a whole number. Each seed is written to DIR/NAME
(default fuzz/corpus/play) in the fuzzer's input format (fuzz/play_fuzz_input.h):
8 bytes a change, the target named by the key of its name. A name the fuzzer
does not know (or whose key an earlier name has) names another target:
--check FUZZER has the fuzzer say what each seed changes
(KORVANE_PLAY_FUZZ_DESCRIBE=1) and fails when a seed names another target than
its description.
"""
import argparse
import os
import struct
import subprocess
import sys

KINDS = {"min": 0, "max": 1, "-1": 2, "0": 3, "huge": 4}
MOST_CHANGES = 8


def key_of(name):
    """FNV-1a of the name's bytes, folded to 16 bits (FuzzKeyOf)."""
    h = 2166136261
    for b in name.encode("latin-1"):
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return ((h >> 16) ^ (h & 0xFFFF)) & 0xFFFF


def target_of(text):
    """The target's name of a change as the fuzzer describes it."""
    text = text.strip()
    if text.startswith("play "):
        return text
    target = text.rpartition("=")[0].strip()
    words = target.rsplit(None, 1)
    return words[0] if len(words) == 2 and words[1].startswith("@") else target


def described(fuzzer, paths):
    """{path: [target names]} as the fuzzer describes the inputs."""
    env = dict(os.environ, KORVANE_PLAY_FUZZ_DESCRIBE="1")
    out = subprocess.run([fuzzer, "-runs=0"] + paths, env=env, capture_output=True, text=True,
                         errors="replace").stderr
    names, current = {}, None
    for line in out.splitlines():
        if line.startswith("Running: "):
            current = line[len("Running: "):]
            names[current] = []
        elif line.startswith("the input's changes:") and current and names[current]:
            current = None  # the same input described again: its first description stands
        elif current and line.startswith("  "):
            target = line.strip()
            if not target.startswith("play "):
                target = target.rpartition(" = ")[0]
                target = target.rsplit(" at place ", 1)[0]
            names[current].append(target)
    return names


def change_bytes(text):
    text = text.strip()
    if text.startswith("play "):
        return struct.pack("<HBBI", key_of(text), 0, 0, 0)
    target, _, value = text.rpartition("=")
    target, value = target.strip(), value.strip()
    if not target or not value:
        raise ValueError(f"'{text}': expected 'FILE FIELD [@PLACE] = VALUE' or 'play PLAY'")
    place = 0
    words = target.rsplit(None, 1)
    if len(words) == 2 and words[1].startswith("@"):
        target, place = words[0], int(words[1][1:]) + 1
    if value in KINDS:
        return struct.pack("<HBBI", key_of(target), place, KINDS[value], 0)
    return struct.pack("<HBBi", key_of(target), place, 5, int(value))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", default=os.path.join(here, "play_seeds.txt"))
    ap.add_argument("--out", default=os.path.join(here, "corpus", "play"))
    ap.add_argument("--check", metavar="FUZZER", help="the fuzz_play binary that checks the seeds' targets")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    written = 0
    wanted = {}
    for number, line in enumerate(open(args.seeds, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, _, changes = line.partition(":")
        parts = [c for c in changes.split(";") if c.strip()]
        if not name.strip() or not parts or len(parts) > MOST_CHANGES:
            sys.exit(f"{args.seeds}:{number}: expected 'NAME: CHANGE; CHANGE' with 1 to {MOST_CHANGES} changes")
        try:
            data = b"".join(change_bytes(c) for c in parts)
        except ValueError as e:
            sys.exit(f"{args.seeds}:{number}: {e}")
        path = os.path.join(os.path.abspath(args.out), name.strip())
        with open(path, "wb") as f:
            f.write(data)
        wanted[path] = [target_of(c) for c in parts]
        written += 1
    print(f"{written} seeds written to {args.out}", flush=True)
    if args.check:
        got = described(args.check, sorted(wanted))
        wrong = [p for p in sorted(wanted) if got.get(p) != wanted[p]]
        for p in wrong:
            print(f"{os.path.basename(p)}: names {got.get(p)}, not {wanted[p]}", file=sys.stderr)
        if wrong:
            sys.exit(1)
        print("every seed names the targets its description names")


if __name__ == "__main__":
    main()
