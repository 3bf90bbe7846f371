#!/usr/bin/env python3
"""Which of the lines the reasons file calls "pair" or "absent" a run of the play
fuzzer reaches.

    play_fuzz_reach.py BASE_LCOV FUZZ_LCOV --root DIR --reasons FILE [--reasons-of pair,absent] [--list]

BASE_LCOV is the line listing of the play sweep's base plays (what
tools/sweep_coverage.sh measures), FUZZ_LCOV that of the play fuzzer's run over
a corpus; tools/play_fuzz_reach.sh makes both. A line counts under a reason when
the base leaves it unrun and the first rule of the reasons file that names it
gives that reason (tools/sweep_coverage.py reads them the same way). A rule of
one reason counts its lines exactly; a rule of mixed reasons names only how many
of its lines have each reason, not which: of the R of its N lines the fuzzer
reaches, at least R - (N - K) and at most min(R, K) are among the K its share
names, and the totals give both ends. Exit code 0 (a measure, not a check).
"""
import argparse
import collections
import os
import sys


def load_sweep_coverage():
    sys.dont_write_bytecode = True  # no cache folder left in the tools' own
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import sweep_coverage
    return sweep_coverage


def unrun_lines(files, names):
    """[(file, function, line)] of the lines a listing leaves unrun."""
    out = []
    for rel in sorted(files):
        lines, fns = files[rel]
        fns = sorted((n, names.get(m, m)) for n, m in fns)
        for n in sorted(k for k, c in lines.items() if c == 0):
            fn = "?"
            for start, name in fns:
                if start <= n:
                    fn = name
            out.append((rel, fn, n))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("base_lcov")
    ap.add_argument("fuzz_lcov")
    ap.add_argument("--root", required=True)
    ap.add_argument("--reasons", required=True)
    ap.add_argument("--reasons-of", default="pair,absent", help="the reasons to measure, comma-separated")
    ap.add_argument("--list", action="store_true", help="list each rule's lines the fuzzer reaches and leaves")
    args = ap.parse_args()
    sc = load_sweep_coverage()
    root = os.path.normpath(os.path.abspath(args.root))
    wanted = [r for r in args.reasons_of.split(",") if r]
    base = sc.read_lcov(open(args.base_lcov, encoding="utf-8", errors="replace"), root)
    fuzz = sc.read_lcov(open(args.fuzz_lcov, encoding="utf-8", errors="replace"), root)
    names = sc.demangle(sorted({n for _, fns in base.values() for _, n in fns}))
    rules, problems = sc.read_reasons(args.reasons, root)
    for p in problems:
        print(f"reasons file: {p}", file=sys.stderr)
    reached = {(rel, n) for rel, (lines, _) in fuzz.items() for n, c in lines.items() if c > 0}

    for rel, fn, n in unrun_lines(base, names):
        for r in rules:
            if sc.fnmatch.fnmatch(rel, r.path) and (r.function is None or sc.fnmatch.fnmatch(fn, r.function)):
                r.lines.append((rel, fn, n))
                break

    # reason: [exact lines, exact reached, mixed lines, mixed reached at least, at most]
    totals = collections.OrderedDict((r, [0, 0, 0, 0, 0]) for r in wanted)
    listing = []
    for r in rules:
        shares = {reason: n for n, reason, _ in r.shares if reason in wanted}
        if not shares or not r.lines:
            continue
        got = [(rel, fn, n) for rel, fn, n in r.lines if (rel, n) in reached]
        total = len(r.lines)
        where = r.path + (" " + r.function if r.function else "")
        held = "" if total == r.count else f" (the rule counts {r.count})"
        for reason, k in shares.items():
            t = totals[reason]
            if len(r.shares) == 1:
                t[0] += total
                t[1] += len(got)
                listing.append((reason, f"{where}: {len(got)} of {total}{held}", r, got))
            else:
                k = min(k, total)
                t[2] += k
                t[3] += max(0, len(got) - (total - k))
                t[4] += min(len(got), k)
                listing.append((reason, f"{where}: {len(got)} of its {total} lines, {k} of them {reason}{held}",
                                r, got))

    print("reason   lines  reached  (rules of one reason: lines, reached; rules of mixed reasons: lines, reached)")
    for reason, (lines, got, mixed, low, high) in totals.items():
        span = f"{low}" if low == high else f"{low}-{high}"
        all_low, all_high = got + low, got + high
        reached_text = f"{all_low}" if all_low == all_high else f"{all_low}-{all_high}"
        print(f"{reason:<8} {lines + mixed:5}  {reached_text:>7}  ({lines}, {got}; {mixed}, {span})")
    for reason in wanted:
        print(f"\n{reason}: the rules and the lines the fuzzer reaches")
        for rr, text, r, got in listing:
            if rr != reason:
                continue
            print(f"  {text}")
            if args.list:
                have = {n for _, _, n in got}
                print(f"    reached: {sc.ranges(have) or '-'}; not: "
                      f"{sc.ranges([n for _, _, n in r.lines if n not in have]) or '-'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
