#!/usr/bin/env python3
"""The tests' guard's own test fails without any one of the guard's checks.

Every entry of tests/support/globals_put_back.txt and globals_held.txt is taken
out of the guard in turn, and the guard's own test must then fail, naming it:

  - a put-back: the test that changes every value and finds each fresh in the
    next must fail with "<symbol> was not put back";
  - a held check: the test that takes every held global must fail with
    "<symbol> was not named";
  - the six pairs of tests that leaked through the guard's former list must each
    fail without the put-back of their global.

The guard leaves a check out when KORVANE_GUARD_WITHOUT names its symbol (as if
its line were deleted). A put-back whose work is one line of a reset in the
game's code (--source) is taken out of the source instead, the test program
built again, and the line put back afterwards.

  tools/guard_removal_check.py BUILD_DIR [--source] [--only SUBSTRING]

Run it where the test programs can show a window (xvfb-run): the held probe of a
shown game window is skipped without a display. Prints one line per entry and
ends with the count of entries whose removal went unnoticed (exit code 1 then).
"""

import argparse
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LISTS = os.path.join(ROOT, "tests", "support")

PUT_BACK_TEST = "GlobalStateCheck.ATestFindsEveryValueAnEarlierOneChangedPutBack"
HELD_TEST = "GlobalStateCheck.ATestThatKeepsAHeldGlobalFailsNamingItAndItIsGivenBack"
PAIRS_TEST = "GlobalStateCheck.PairsThatLeakedStartFreshInOneProcess"
PAIRS = {
    "(anonymous namespace)::gFailed": "the close request's failure",
    "(anonymous namespace)::gBroadPhase": "the contact pass's grid switch",
    "(anonymous namespace)::gWalkInListOrder": "the shot walk's switch",
    "(anonymous namespace)::gFrameNumber": "the frame number",
    "(anonymous namespace)::gToldErrors": "the slots' told errors",
    "cModeManager::ChangeMode(int)::tracedMode": "the traced mode",
}

# Put-backs shared by several globals in one reset of the game's code: each
# global's own line of that reset (the reset's first line, then the line).
RESET_BLOCK_MAP = "void ResetBlockMap(int cells) {\n"
FORGET_INDEXES = "void ForgetContactIndexes() {\n"
SOURCE_LINES = {
    "BlockMap": ("chara/block_map.cpp", RESET_BLOCK_MAP, "  BlockMap.clear();\n"),
    "BlockDefs": ("chara/block_map.cpp", RESET_BLOCK_MAP, "  BlockDefs.clear();\n"),
    "(anonymous namespace)::gSummoned": ("chara/block_map.cpp", RESET_BLOCK_MAP, "  gSummoned.clear();\n"),
    "(anonymous namespace)::tShotTargets": (
        "stage/contacts.cpp", FORGET_INDEXES, "  for (cCharaIndex& index : tShotTargets) index = cCharaIndex();\n"),
    "(anonymous namespace)::tBodies": (
        "stage/contacts.cpp", FORGET_INDEXES, "  for (cCharaIndex& index : tBodies) index = cCharaIndex();\n"),
    "(anonymous namespace)::tShapeRects": (
        "stage/contacts.cpp", FORGET_INDEXES, "  std::vector<cContactRect>().swap(tShapeRects);\n"),
    "(anonymous namespace)::tBodyBoxes": ("stage/contacts.cpp", FORGET_INDEXES, "  tBodyBoxes = cBodyBoxes();\n"),
    "(anonymous namespace)::tShotSnapshot": (
        "stage/contacts.cpp", FORGET_INDEXES, "  tShotSnapshot = cShotSnapshot();\n"),
}


def listed(name):
    out = []
    with open(os.path.join(LISTS, name), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("? "):
                line = line[2:]
            out.append(line.split(" | ")[0])
    return out


def run(build, test, without=""):
    env = dict(os.environ, KORVANE_HEADLESS="1")
    env.pop("KORVANE_GUARD_WITHOUT", None)
    if without:
        env["KORVANE_GUARD_WITHOUT"] = without
    proc = subprocess.run([os.path.join(build, "bin", "korvane_tests"), "--gtest_filter=" + test],
                          capture_output=True, text=True, env=env, timeout=600)
    return proc.returncode, proc.stdout + proc.stderr


def build_tests(build):
    proc = subprocess.run(["cmake", "--build", build, "--target", "korvane_tests"], capture_output=True, text=True)
    if proc.returncode != 0:
        sys.exit("guard_removal_check: the build failed:\n" + proc.stdout[-4000:] + proc.stderr[-4000:])


def check_source(build, symbol, path, reset, line, unnoticed):
    full = os.path.join(ROOT, path)
    with open(full, encoding="utf-8") as f:
        text = f.read()
    start = text.find(reset)
    end = text.find("\n}\n", start) + 1
    at = text.find(line, start, end)
    if start < 0 or at < 0:
        sys.exit("guard_removal_check: %s holds no %r in %r" % (path, line, reset))
    try:
        with open(full, "w", encoding="utf-8") as f:
            f.write(text[:at] + text[at + len(line):])
        build_tests(build)
        code, output = run(build, PUT_BACK_TEST)
        ok = code != 0 and symbol + " was not put back" in output
        print("%-10s %-9s %s (%s)" % ("source", "fails" if ok else "PASSES", symbol, path), flush=True)
        if not ok:
            unnoticed.append("source " + symbol)
    finally:
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--source", action="store_true", help="also take the shared resets' lines out of the source")
    parser.add_argument("--only", default="", help="only the entries whose symbol holds this")
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    unnoticed = []
    for test in (PUT_BACK_TEST, HELD_TEST, PAIRS_TEST):
        code, output = run(build, test)
        if code != 0:
            sys.exit("guard_removal_check: %s fails with the whole guard:\n%s" % (test, output[-4000:]))

    def check(kind, symbol, test, expected):
        code, output = run(build, test, symbol)
        ok = code != 0 and expected in output
        print("%-10s %-9s %s" % (kind, "fails" if ok else "PASSES", symbol), flush=True)
        if not ok:
            unnoticed.append("%s %s" % (kind, symbol))

    for symbol in listed("globals_put_back.txt"):
        if args.only in symbol:
            check("put back", symbol, PUT_BACK_TEST, symbol + " was not put back")
    for symbol in listed("globals_held.txt"):
        if args.only in symbol:
            check("held", symbol, HELD_TEST, symbol + " was not named")
    for symbol, name in PAIRS.items():
        if args.only in symbol:
            check("pair", symbol, PAIRS_TEST, name)

    if args.source:
        try:
            for symbol, (path, reset, line) in SOURCE_LINES.items():
                if args.only in symbol:
                    check_source(build, symbol, path, reset, line, unnoticed)
        finally:
            build_tests(build)  # the test program as the source is again

    print("guard_removal_check: %d removals went unnoticed%s" %
          (len(unnoticed), (": " + ", ".join(unnoticed)) if unnoticed else ""))
    return 1 if unnoticed else 0


if __name__ == "__main__":
    sys.exit(main())
