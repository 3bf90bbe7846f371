#!/usr/bin/env python3
"""The lines of the game's folders that a coverage run ran and never ran.

Reads llvm-cov's lcov export and prints, per folder of the game, the lines with
code, those run and those never run; then the unrun lines grouped by the reason
the reasons file gives for them, and every unrun line no reason names (file,
function and lines). tools/sweep_coverage.sh runs it on the play sweep's base.

    sweep_coverage.py LCOV --root DIR [--reasons FILE] [--list-all]

A line of the reasons file is "PATH-GLOB [FUNCTION-GLOB] | REASON": every
unrun line of a matching file (of a matching function, when one is given; the
function's demangled name without its parameters) counts under REASON. The
first matching line decides. '#' starts a comment.
"""
import argparse
import collections
import fnmatch
import os
import subprocess
import sys

# The game's floors, from the ground; the platform layer is listed apart.
GAME_FOLDERS = ["app/base", "draw", "data", "app/svc", "app/ui", "app/sound", "chara", "stage", "modes", "app"]
OTHER_FOLDERS = ["platform", "platform/display", "res"]


def folder_of(rel):
    d = os.path.dirname(rel)
    for f in sorted(GAME_FOLDERS + OTHER_FOLDERS, key=len, reverse=True):
        if d == f:
            return f
    return None


def read_lcov(path, root):
    """{relative file: ({line: count}, [(start line, mangled name)])}"""
    files = {}
    rel = None
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        if line.startswith("SF:"):
            src = os.path.normpath(line[3:])
            rel = os.path.relpath(src, root) if src.startswith(root) else None
            if rel is not None and folder_of(rel) is None:
                rel = None
            if rel is not None:
                files.setdefault(rel, ({}, []))
        elif rel is None:
            continue
        elif line.startswith("DA:"):
            n, count = line[3:].split(",")[:2]
            lines = files[rel][0]
            lines[int(n)] = max(lines.get(int(n), 0), int(count))
        elif line.startswith("FN:"):
            n, name = line[3:].split(",", 1)
            files[rel][1].append((int(n), name))
    return files


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout.split("\n")
    return {m: (d.split("(")[0] if d else m) for m, d in zip(names, out)}


def read_reasons(path):
    rules = []
    if not path:
        return rules
    for raw in open(path, encoding="utf-8"):
        line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("#") else ""
        if "|" not in line:
            continue
        pattern, reason = (p.strip() for p in line.split("|", 1))
        parts = pattern.split(None, 1)
        rules.append((parts[0], parts[1] if len(parts) > 1 else None, reason))
    return rules


def ranges(numbers):
    out = []
    for n in sorted(numbers):
        if out and n == out[-1][1] + 1:
            out[-1][1] = n
        else:
            out.append([n, n])
    return ",".join(str(a) if a == b else f"{a}-{b}" for a, b in out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("lcov")
    ap.add_argument("--root", required=True)
    ap.add_argument("--reasons")
    ap.add_argument("--list-all", action="store_true", help="list every unrun line, explained or not")
    args = ap.parse_args()
    root = os.path.normpath(os.path.abspath(args.root))
    files = read_lcov(args.lcov, root)
    names = demangle(sorted({n for _, fns in files.values() for _, n in fns}))
    rules = read_reasons(args.reasons)

    per_folder = collections.OrderedDict((f, [0, 0]) for f in GAME_FOLDERS + OTHER_FOLDERS)
    by_reason = collections.OrderedDict()
    per_reason_folder = {}
    unexplained = []
    listing = []
    for rel in sorted(files):
        lines, fns = files[rel]
        fns = sorted((n, names.get(m, m)) for n, m in fns)
        folder = per_folder[folder_of(rel)]
        folder[0] += len(lines)
        folder[1] += sum(1 for c in lines.values() if c > 0)
        unrun = collections.OrderedDict()
        for n in sorted(k for k, c in lines.items() if c == 0):
            fn = "?"
            for start, name in fns:
                if start <= n:
                    fn = name
            unrun.setdefault(fn, []).append(n)
        for fn, ns in unrun.items():
            reason = None
            for glob, fglob, why in rules:
                if fnmatch.fnmatch(rel, glob) and (fglob is None or fnmatch.fnmatch(fn, fglob)):
                    reason = why
                    break
            entry = f"{rel} {fn}: {len(ns)} ({ranges(ns)})"
            if reason is None:
                unexplained.append(entry)
            else:
                r = by_reason.setdefault(reason, [0, set()])
                r[0] += len(ns)
                r[1].add(rel)
                cell = per_reason_folder.setdefault(folder_of(rel), collections.Counter())
                cell[reason] += len(ns)
                if args.list_all:
                    listing.append(f"[{reason[:40]}] {entry}")

    print("folder            lines    run  unrun  run %")
    total = [0, 0]
    for f in GAME_FOLDERS + OTHER_FOLDERS:
        n, run = per_folder[f]
        if n == 0:
            continue
        if f in GAME_FOLDERS:
            total[0] += n
            total[1] += run
        print(f"{f:<16} {n:6} {run:6} {n - run:6} {100.0 * run / n:6.1f}")
    if total[0]:
        print(f"{'the game':<16} {total[0]:6} {total[1]:6} {total[0] - total[1]:6} {100.0 * total[1] / total[0]:6.1f}")
    if by_reason:
        reasons = sorted(by_reason, key=lambda r: -by_reason[r][0])
        print("\nunrun lines by folder and reason:")
        print(f"{'folder':<16} " + " ".join(f"{r[:8]:>8}" for r in reasons))
        for f in GAME_FOLDERS + OTHER_FOLDERS:
            cell = per_reason_folder.get(f)
            if cell:
                print(f"{f:<16} " + " ".join(f"{cell[r]:8}" for r in reasons))
        print(f"{'all':<16} " + " ".join(f"{by_reason[r][0]:8}" for r in reasons))
    print(f"\nunrun lines no reason names: {sum(int(e.rsplit(': ', 1)[1].split()[0]) for e in unexplained)}")
    for e in unexplained:
        print("  " + e)
    for e in listing:
        print("  " + e)
    return 0


if __name__ == "__main__":
    sys.exit(main())
