#!/usr/bin/env python3
"""The lines of the game's folders that the play sweep's base runs and never runs.

Reads llvm-cov's lcov export of the base's plays and prints, per folder of the
game, the lines with code, those the base runs and those it never runs; then the
unrun lines grouped by the reason the reasons file gives for them, and every
unrun line no reason names (file, function and lines). tools/sweep_coverage.sh
runs it on the play sweep's base.

    sweep_coverage.py LCOV --root DIR [--reasons FILE] [--table DIR --binary BIN
                      --cases LIST [--jobs N]] [--list-all] [--draft]

A line of the reasons file is "PATH [FUNCTION] | N REASON [CASE]": the unrun
lines of the file (of the function, when one is given; its demangled name
without its parameters) count under REASON, and there must be exactly N of
them: a line that comes to be unrun, or comes to run, changes the count and
fails the check until the rule is brought up to date. PATH names one file and
FUNCTION one function, by their exact names (a '*', '?', '[' or ']' of a name
in brackets: '[*]'): a rule that names a folder or everything, with a count or
without, is refused, since one count over many files could not tell a line
that comes to run in one from a line that comes to be unrun in another. The
first matching line decides. '#' starts a comment. A function whose unrun lines
have more than one reason gives each its share: "| N1 REASON1 [CASE]; N2 REASON2";
the shares add up to the rule's count, and with --table the cases reach exactly
as many of its lines as its "values" shares name, each share's case first.

REASON "values" means another value of a field than the base's reaches the
lines; its rule names a case of the table that does (CASE, as the table names
it). With --table, the profiles the table's plays wrote (case-N.profraw: the
worker's profile when case N ran code none of its earlier cases ran) tell which
case first reaches each line: a line under "values" that no case reaches, or a
line under another reason that a case reaches, fails the check, and each
"values" rule's lines are listed with the cases that reach them.

REASON "unnamed" is a line thought to be reached by another value of a field
whose case is not named yet (no play of the table measured so far reached it):
with --table, one that a case reaches fails like any other reason's, until its
rule names the case under "values" or its true reason.

REASON "loaded" is a line that runs only when the machine is loaded (a thread
waited for past its time): the base's plays, on a quiet machine, leave it unrun,
and with --table a case played beside others may run it without a fault (as
many of a rule's lines as its "loaded" shares count; such a rule takes no
"values" share, whose lines the counts could not tell apart).
"""
import argparse
import collections
import concurrent.futures
import fnmatch
import json
import os
import re
import subprocess
import sys
import tempfile

# The game's floors, from the ground; the platform layer is listed apart.
GAME_FOLDERS = ["app/base", "draw", "data", "app/svc", "app/ui", "app/sound", "chara", "stage", "modes", "app"]
OTHER_FOLDERS = ["platform", "platform/display", "res"]
REASONS = ["values", "unnamed", "inside", "absent", "pair", "unused", "machine", "loaded", "choice", "damaged", "tools",
           "older", "windows"]


def folder_of(rel):
    d = os.path.dirname(rel)
    for f in sorted(GAME_FOLDERS + OTHER_FOLDERS, key=len, reverse=True):
        if d == f:
            return f
    return None


def read_lcov(lines_iter, root):
    """{relative file: ({line: count}, [(start line, mangled name)])}"""
    files = {}
    rel = None
    for line in lines_iter:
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
    """{mangled: demangled name without parameters}. A function of internal linkage
    carries its object's source name before a colon ("unity_3_cxx.cxx:_ZN..."),
    which differs between a unity build and a plain one: it is left out."""
    if not names:
        return {}
    bare = [m.split(":", 1)[1] if ":" in m and not m.startswith("_Z") else m for m in names]
    out = subprocess.run(["c++filt"], input="\n".join(bare), capture_output=True, text=True).stdout.split("\n")
    return {m: (d.replace("(anonymous namespace)", "{anonymous}").split("(")[0] if d else b)
            for m, b, d in zip(names, bare, out)}


class Rule:
    def __init__(self, number, path, function, shares):
        self.number, self.path, self.function = number, path, function
        self.shares = shares  # [(count, reason, case)]: one, or the shares of a function of mixed reasons
        self.count = sum(n for n, _, _ in shares)
        self.lines = []  # (file, function, line) matched

    @property
    def reason(self):
        return self.shares[0][1]

    @property
    def case(self):
        return self.shares[0][2]

    def values_shares(self):
        return [(n, case) for n, reason, case in self.shares if reason == "values"]

    def text(self):
        where = self.path + (" " + self.function if self.function else "")
        return f"line {self.number}: {where} | " + "; ".join(
            f"{n} {reason}" + (f" {case}" if case else "") for n, reason, case in self.shares)


def literal(pattern):
    """The pattern matches one name only: no wildcard but a bracketed character
    ("[*]", "[ ]", as glob_escape writes them)."""
    return not re.search(r"[*?\[\]]", re.sub(r"\[.\]", "", pattern))


def read_reasons(path, root):
    rules, errors = [], []
    if not path:
        return rules, errors
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("#") else ""
        if not line:
            continue
        if "|" not in line:
            errors.append(f"line {number}: no '|'")
            continue
        pattern, right = (p.strip() for p in line.split("|", 1))
        parts = pattern.split(None, 1)
        # A count for many files tells none of their lines apart: a line that comes
        # to run in one file and one that comes to be unrun in another leave it
        # as it was.
        many = not parts or not literal(parts[0]) or parts[0].endswith("/") or \
            os.path.isdir(os.path.join(root, parts[0])) or (len(parts) > 1 and not literal(parts[1]))
        if many:
            errors.append(f"line {number}: a rule names a folder or everything: it names one file, or one "
                          "function of it, by its exact name")
        shares = []
        for share in right.split(";"):
            words = share.split(None, 2)
            if len(words) < 2 or not words[0].isdigit() or words[1] not in REASONS:
                errors.append(f"line {number}: expected 'N REASON' after '|' or ';' (a reason of {', '.join(REASONS)})")
                shares = None
                break
            case = words[2].strip() if len(words) > 2 else ""
            if (words[1] == "values") != bool(case):
                errors.append(f"line {number}: a 'values' share names a case of the table, and only it does")
                shares = None
                break
            shares.append((int(words[0]), words[1], case))
        if shares and not many:
            rules.append(Rule(number, parts[0], parts[1] if len(parts) > 1 else None, shares))
    return rules, errors


def glob_escape(name):
    """A name as a glob that matches only itself (a space at its end, where the
    reasons file's line would lose it, in brackets)."""
    name = re.sub(r"([\[\]*?])", r"[\1]", name)
    return name[:-1] + "[ ]" if name.endswith(" ") else name


def ranges(numbers):
    out = []
    for n in sorted(numbers):
        if out and n == out[-1][1] + 1:
            out[-1][1] = n
        else:
            out.append([n, n])
    return ",".join(str(a) if a == b else f"{a}-{b}" for a, b in out)


def covered_lines(profraw, binary, profdata, cov, root):
    """The lines of the game's folders a case profile ran: {(file, line)}."""
    with tempfile.TemporaryDirectory() as tmp:
        merged = os.path.join(tmp, "p.profdata")
        subprocess.run([profdata, "merge", "-sparse", profraw, "-o", merged], check=True, capture_output=True)
        out = subprocess.run([cov, "export", "-format=lcov", "-skip-functions", "-instr-profile=" + merged, binary],
                             check=True, capture_output=True, text=True).stdout
    files = read_lcov(out.splitlines(), root)
    return {(rel, n) for rel, (lines, _) in files.items() for n, c in lines.items() if c > 0}


def first_cases(folder, binary, profdata, cov, root, wanted, jobs):
    """{(file, line): the first case (its place in the table) whose profile runs it}, for the wanted lines."""
    profiles = []
    for name in os.listdir(folder):
        m = re.fullmatch(r"case-(\d+)\.profraw", name)
        if m:
            profiles.append((int(m.group(1)), os.path.join(folder, name)))
    first = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(covered_lines, path, binary, profdata, cov, root): n for n, path in profiles}
        for future in concurrent.futures.as_completed(futures):
            n = futures[future]
            for key in future.result() & wanted:
                if key not in first or n < first[key]:
                    first[key] = n
    return first, len(profiles)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("lcov")
    ap.add_argument("--root", required=True)
    ap.add_argument("--reasons")
    ap.add_argument("--table", help="the folder of the table's case profiles")
    ap.add_argument("--binary", help="with --table: the coverage build's korvane-playsweep")
    ap.add_argument("--cases", help="with --table: the table, 'N NAME' a line")
    ap.add_argument("--profdata", default="llvm-profdata")
    ap.add_argument("--cov", default="llvm-cov")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--cache", help="with --table: keep the first cases found in this file, and read them from it "
                                    "when it is there (the same profiles, the same base)")
    ap.add_argument("--list-all", action="store_true", help="list every unrun line, explained or not")
    ap.add_argument("--draft", action="store_true",
                    help="print a reasons file: one rule per file and function with its count, the present rules' "
                         "reasons, and 'values' with the first case for lines a case reaches")
    args = ap.parse_args()
    root = os.path.normpath(os.path.abspath(args.root))
    files = read_lcov(open(args.lcov, encoding="utf-8", errors="replace"), root)
    names = demangle(sorted({n for _, fns in files.values() for _, n in fns}))
    rules, problems = read_reasons(args.reasons, root)

    # Every unrun line with its function.
    unrun = []  # (file, function, line)
    per_folder = collections.OrderedDict((f, [0, 0, 0]) for f in GAME_FOLDERS + OTHER_FOLDERS)
    for rel in sorted(files):
        lines, fns = files[rel]
        fns = sorted((n, names.get(m, m)) for n, m in fns)
        folder = per_folder[folder_of(rel)]
        folder[0] += len(lines)
        folder[1] += sum(1 for c in lines.values() if c > 0)
        for n in sorted(k for k, c in lines.items() if c == 0):
            fn = "?"
            for start, name in fns:
                if start <= n:
                    fn = name
            unrun.append((rel, fn, n))

    first = {}
    table_names = {}
    if args.table:
        for line in open(args.cases, encoding="utf-8", errors="replace"):
            n, _, name = line.rstrip("\n").partition(" ")
            if n.isdigit():
                table_names[int(n)] = name
        wanted = {(rel, n) for rel, _, n in unrun}
        names = sorted(os.listdir(args.table))
        saved = json.load(open(args.cache, encoding="utf-8")) if args.cache and os.path.exists(args.cache) else None
        if saved and saved.get("names") == names:
            # The first cases of an earlier report on the same profiles: reading a
            # profile per case takes minutes.
            first = {(rel, n): case for rel, n, case in saved["first"] if (rel, n) in wanted}
            profiles = saved["profiles"]
        else:
            first, profiles = first_cases(args.table, args.binary, args.profdata, args.cov, root, wanted, args.jobs)
            if args.cache:
                json.dump({"names": names, "profiles": profiles,
                           "first": [[rel, n, c] for (rel, n), c in sorted(first.items())]},
                          open(args.cache, "w", encoding="utf-8"))
        print(f"the table's plays: {profiles} case profiles; {len(first)} of the base's {len(unrun)} unrun lines "
              "run by a case")
        for (rel, n) in first:
            per_folder[folder_of(rel)][2] += 1

    # Each unrun line to the first rule that names it.
    unexplained = collections.OrderedDict()
    by_reason = collections.Counter()
    per_reason_folder = {}
    listing = []
    for rel, fn, n in unrun:
        rule = None
        for r in rules:
            if fnmatch.fnmatch(rel, r.path) and (r.function is None or fnmatch.fnmatch(fn, r.function)):
                rule = r
                break
        if rule is None:
            unexplained.setdefault((rel, fn), []).append(n)
            continue
        rule.lines.append((rel, fn, n))
        if args.list_all:
            listing.append(f"[{'/'.join(reason for _, reason, _ in rule.shares)}] {rel} {fn}: {n}"
                           + (f" reached by {table_names.get(first[(rel, n)], '?')}" if (rel, n) in first else ""))

    for r in rules:
        if len(r.lines) != r.count:
            problems.append(f"{r.text()}: names {len(r.lines)} unrun lines, not {r.count}"
                            + (" (it matches none: remove it)" if not r.lines else ": name the lines that changed"))
        # A rule of mixed reasons counts its shares; one that no longer holds counts
        # its lines under its first reason.
        shares = r.shares if len(r.lines) == r.count else [(len(r.lines), r.reason, r.case)]
        for rel, _, _ in r.lines[:1]:
            for n, reason, _ in shares:
                by_reason[reason] += n
                per_reason_folder.setdefault(folder_of(rel), collections.Counter())[reason] += n
    if args.table:
        case_numbers = {name: n for n, name in table_names.items()}
        for r in rules:
            if not r.lines:
                continue
            reached = [(rel, fn, n) for rel, fn, n in r.lines if (rel, n) in first]
            valued = r.values_shares()
            loaded = sum(n for n, reason, _ in r.shares if reason == "loaded")
            if valued and loaded:
                # The counts cannot tell a case's line from one the machine's load
                # ran: a case's line that no case reaches would pass unseen.
                problems.append(f"{r.text()}: a 'loaded' share cannot stand beside 'values' shares")
            elif valued:
                wanted = sum(n for n, _ in valued)
                if len(reached) != wanted:
                    missing = [(rel, fn, n) for rel, fn, n in r.lines if (rel, n) not in first]
                    problems.append(f"{r.text()}: cases of the table reach {len(reached)} of its lines, not {wanted}"
                                    + ("; none reaches " + "; ".join(f"{rel} {fn} {n}" for rel, fn, n in missing[:6])
                                       + (" ..." if len(missing) > 6 else "") if len(reached) < wanted else ""))
                for _, case in valued:
                    named = case_numbers.get(case)
                    if named is None:
                        problems.append(f"{r.text()}: the table has no case {case}")
                    elif not any(first.get((rel, n)) == named for rel, _, n in r.lines):
                        cases = sorted({first[(rel, n)] for rel, _, n in reached})
                        problems.append(f"{r.text()}: {case} reaches none of its lines first; "
                                        + ", ".join(table_names.get(c, str(c)) for c in cases[:3]) + " do")
            elif len(reached) > loaded:
                problems.append(f"{r.text()}: a case of the table reaches "
                                + "; ".join(f"{rel} {fn} {n} ({table_names.get(first[(rel, n)], '?')})"
                                            for rel, fn, n in reached[:4])
                                + (" ..." if len(reached) > 4 else ""))

    print("folder            lines   base  table  unrun  run %")
    total = [0, 0, 0]
    for f in GAME_FOLDERS + OTHER_FOLDERS:
        n, run, table = per_folder[f]
        if n == 0:
            continue
        if f in GAME_FOLDERS:
            total = [total[0] + n, total[1] + run, total[2] + table]
        shown = f"{table:6}" if args.table else "     -"
        print(f"{f:<16} {n:6} {run:6} {shown} {n - run - table:6} {100.0 * (run + table) / n:6.1f}")
    if total[0]:
        shown = f"{total[2]:6}" if args.table else "     -"
        print(f"{'the game':<16} {total[0]:6} {total[1]:6} {shown} {total[0] - total[1] - total[2]:6} "
              f"{100.0 * (total[1] + total[2]) / total[0]:6.1f}")
    if by_reason:
        reasons = [r for r in REASONS if by_reason[r]]
        print("\nthe base's unrun lines by folder and reason:")
        print(f"{'folder':<16} " + " ".join(f"{r[:8]:>8}" for r in reasons))
        for f in GAME_FOLDERS + OTHER_FOLDERS:
            cell = per_reason_folder.get(f)
            if cell:
                print(f"{f:<16} " + " ".join(f"{cell[r]:8}" for r in reasons))
        print(f"{'all':<16} " + " ".join(f"{by_reason[r]:8}" for r in reasons))
    if args.table:
        print("\nthe lines under 'values' and the cases that reach them first:")
        for r in rules:
            if not r.values_shares() or not r.lines:
                continue
            by_case = collections.defaultdict(list)
            for rel, fn, n in r.lines:
                by_case[first.get((rel, n))].append(n)
            print(f"  {r.path}{' ' + r.function if r.function else ''}: "
                  + "; ".join(f"{ranges(ns)} {table_names.get(c, 'no case') if c is not None else 'no case'}"
                              for c, ns in sorted(by_case.items(), key=lambda kv: min(kv[1]))))
    count = sum(len(ns) for ns in unexplained.values())
    print(f"\nunrun lines no reason names: {count}")
    for (rel, fn), ns in unexplained.items():
        print(f"  {rel} {fn}: {len(ns)} ({ranges(ns)})")
    print(f"rules that do not hold: {len(problems)}")
    for p in problems:
        print("  " + p)
    for e in listing:
        print("  " + e)
    if args.draft:
        print("\n# draft")
        groups = collections.OrderedDict()
        for rel, fn, n in unrun:
            groups.setdefault(rel, collections.OrderedDict()).setdefault(fn, []).append(n)
        for rel, fns in groups.items():
            drafted = []  # (function, [(count, reason)])
            for fn, ns in fns.items():
                old = next((r for r in rules if fnmatch.fnmatch(rel, r.path)
                            and (r.function is None or fnmatch.fnmatch(fn, r.function))), None)
                reached = sorted(first[(rel, n)] for n in ns if (rel, n) in first)
                shares = []
                if not args.table and old:
                    # Without the table's plays nothing is measured: the present
                    # rule's reasons stand, with its shares where its count holds.
                    shares = [(n, reason + (f" {case}" if case else "")) for n, reason, case in old.shares] \
                        if old.count == len(ns) else [(len(ns), old.reason + (f" {old.case}" if old.case else ""))]
                    drafted.append((fn, shares))
                    continue
                if reached:
                    common = collections.Counter(reached).most_common(1)[0][0]
                    shares.append((len(reached), f"values {table_names.get(common, common)}"))
                rest = len(ns) - len(reached)
                if rest and old and len(old.shares) == 1:
                    # A value's case measured before, outside this run, stands.
                    shares.append((rest, old.reason + (f" {old.case}" if old.case else "")))
                elif rest and old and old.count == len(ns):
                    measured = sum(n for n, _ in old.values_shares())
                    kept = [(n, reason) for n, reason, _ in old.shares if reason != "values"]
                    if len(reached) <= measured and sum(n for n, _ in kept) == rest - (measured - len(reached)):
                        if measured > len(reached):
                            shares.append((measured - len(reached), f"values {old.values_shares()[0][1]}"))
                        shares += kept
                    else:
                        shares.append((rest, "unnamed"))
                elif rest:
                    shares.append((rest, "unnamed" if old else "?"))
                drafted.append((fn, shares))

            def text(shares):
                return "; ".join(f"{n} {reason}" for n, reason in shares)
            # A file whose unrun lines share one reason takes one rule.
            if len({reason for _, shares in drafted for _, reason in shares}) == 1 and \
                    all(len(shares) == 1 for _, shares in drafted):
                print(f"{glob_escape(rel)} | {sum(shares[0][0] for _, shares in drafted)} {drafted[0][1][0][1]}")
            else:
                for fn, shares in drafted:
                    print(f"{glob_escape(rel)} {glob_escape(fn)} | {text(shares)}")
    return 1 if count or problems else 0


if __name__ == "__main__":
    sys.exit(main())
