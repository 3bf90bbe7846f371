#!/usr/bin/env python3
"""Every writable global of the game's libraries is known to the tests' guard.

The tests' guard (tests/support/global_state_check.cpp) gives every test the
globals a fresh process holds. It can only do that for what it knows, so every
writable global of the game's and the platform's libraries, file-level or
function-level, is named in one of three lists under tests/support/:

  globals_put_back.txt   the guard puts it back to the fresh process's value
                         after every test
  globals_held.txt       a test that takes it must give it back: the guard fails
                         a test that keeps it, naming it
  globals_unchanged.txt  nothing a test leaves in it can reach another test, for
                         the reason given on its line

This check reads the libraries' own symbol tables (nm): every symbol in a
writable data section (.data, .bss and their thread-local forms; not the
read-only .data.rel.ro) must be named by a list. A function's guard variable
("guard variable for X") goes with X. The compiler's and the sanitizers' own
symbols are left out. It fails on a symbol no list names, on a list line that
names no symbol, on a symbol in two lists (but for one both put back and held:
its values put back, what it holds given back), and on a name of the put-back or
held list that two files define (the list could not tell which one it means).

  tools/check_globals.py LIB.a...                 check the built libraries
  tools/check_globals.py --self-test --cxx CXX LIB.a...
      plant new globals in a scratch object and expect the check to name each;
      take a line out of a copy of the lists and expect its symbol named; add a
      line no symbol answers and expect it named

List lines: a symbol as `nm -C` spells it, then optionally " | " and a note (the
reason, required in the unchanged list). A `*` stands for any characters: a
family of symbols made by one macro or template. Lines starting with # are notes.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

LISTS = {
    "put back": "globals_put_back.txt",
    "held": "globals_held.txt",
    "unchanged": "globals_unchanged.txt",
}
LISTS_DIR = "tests/support"

# Sections a program writes to after it starts. The relocated read-only data
# (.data.rel.ro: vtables, typeinfo) is written once by the loader and then locked.
WRITABLE = re.compile(r"^\.(data|bss|tdata|tbss)(\.|$)")
READ_ONLY = re.compile(r"^\.data\.rel\.ro(\.|$)")

# The compiler's own symbols, and those the sanitizers and coverage add.
COMPILER_OWN = [
    re.compile(r"^DW\.ref\."),          # exception tables' references
    re.compile(r"^__tls_guard$"),       # a unit's thread-local initialisation flag
    re.compile(r"^\.L"),                # local labels
    re.compile(r"^_?__(asan|ubsan|tsan|sancov|odr_asan|msan)"),
    re.compile(r"^__sancov_gen_"),
    re.compile(r"^___asan"),
    re.compile(r"^__unnamed_\d+$"),    # clang's nameless data: the sanitizers' source places
]

GUARD_VARIABLE = "guard variable for "


def normalise(name):
    """One spelling for every compiler and demangler: GNU writes "> >" where LLVM
    writes ">>", and clang tags a variable's name with its type's ABI tag."""
    name = name.strip().replace("[abi:cxx11]", "")
    while "> >" in name:
        name = name.replace("> >", ">>")
    return name


def demangle(names, demangler):
    """The demangled form of each mangled name. A local copy that a compiler or
    sanitizer made of a global carries a suffix (".0") and is the global itself."""
    bare = [re.sub(r"(\.\d+)+$", "", n) if n.startswith("_Z") else n for n in names]
    proc = subprocess.run([demangler], input="\n".join(bare) + "\n", capture_output=True, text=True)
    if proc.returncode != 0:
        sys.exit("check_globals: %s failed: %s" % (demangler, proc.stderr.strip()))
    out = proc.stdout.splitlines()
    if len(out) != len(bare):
        sys.exit("check_globals: %s gave %d names for %d" % (demangler, len(out), len(bare)))
    return dict(zip(names, out))


class Symbol:
    def __init__(self, name, library, obj, section, local):
        self.name = name
        self.library = library
        self.objects = {obj}
        self.section = section
        self.local = local


def read_symbols(libraries, nm, demangler="c++filt"):
    """{name: Symbol} of the writable data symbols the libraries define."""
    raw = []
    for library in libraries:
        proc = subprocess.run([nm, "-f", "sysv", "--defined-only", library], capture_output=True, text=True)
        if proc.returncode != 0:
            sys.exit("check_globals: %s cannot read %s: %s" % (nm, library, proc.stderr.strip()))
        obj = os.path.basename(library)
        for line in proc.stdout.splitlines():
            m = re.match(r"^Symbols from .*\[(.*)\]:$", line) or re.match(r"^.*\((.*)\):$", line)
            if m:
                obj = m.group(1)
                continue
            parts = line.split("|")
            if len(parts) < 7:
                continue
            mangled = "|".join(parts[:-6]).strip()
            kind = parts[-6].strip()
            section = parts[-1].strip()
            if kind == "C":
                section = ".bss"
            if not WRITABLE.match(section) or READ_ONLY.match(section):
                continue
            if any(p.match(mangled) for p in COMPILER_OWN):
                continue
            raw.append((mangled, kind, section, os.path.basename(library), obj))
    names = demangle(sorted({r[0] for r in raw}), demangler)
    symbols = {}
    for mangled, kind, section, library, obj in raw:
        name = normalise(names[mangled])
        if any(p.match(name) for p in COMPILER_OWN):
            continue
        if name.startswith(GUARD_VARIABLE):
            name = name[len(GUARD_VARIABLE):]
        # A name defined with internal linkage in two files is two globals.
        local = kind.islower() and kind not in ("u", "v")
        if name in symbols:
            symbols[name].objects.add(obj)
            symbols[name].local = symbols[name].local or local
        else:
            symbols[name] = Symbol(name, library, obj, section, local)
    return symbols


class Entry:
    def __init__(self, list_name, path, number, pattern, note, optional=False):
        self.optional = optional
        self.list_name = list_name
        self.path = path
        self.number = number
        self.pattern = pattern
        self.note = note
        self.glob = "*" in pattern
        # Only * is special: names hold brackets ("[abi:cxx11]") and question marks.
        self.regex = re.compile("^" + ".*".join(map(re.escape, pattern.split("*"))) + "$", re.S) if self.glob else None

    def matches(self, name):
        return self.regex.match(name) is not None if self.glob else name == self.pattern

    def where(self):
        return "%s:%d" % (self.path, self.number)


def read_lists(folder):
    entries, problems = [], []
    for list_name, file_name in LISTS.items():
        path = os.path.join(folder, file_name)
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError as e:
            problems.append("%s: cannot be read (%s)" % (path, e.strerror))
            continue
        for number, line in enumerate(lines, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            optional = text.startswith("? ")
            if optional:
                text = text[2:]
            pattern, _, note = text.partition(" | ")
            pattern, note = normalise(pattern), note.strip()
            if list_name == "unchanged" and not note:
                problems.append("%s:%d: %s has no reason (\"symbol | reason\")" % (path, number, pattern))
            if "*" in pattern and list_name != "unchanged":
                problems.append("%s:%d: %s: only the unchanged list names families (*)" % (path, number, pattern))
            entries.append(Entry(list_name, path, number, pattern, note, optional))
    return entries, problems


def check(libraries, lists_folder, nm, out):
    """The problems found, each one line or a few; empty when all is known."""
    symbols = read_symbols(libraries, nm)
    entries, problems = read_lists(lists_folder)
    seen = {}
    for entry in entries:
        key = (entry.list_name, entry.pattern)
        if key in seen:
            problems.append("%s: %s is listed twice (first at line %d)" % (entry.where(), entry.pattern, seen[key]))
        seen[key] = entry.number

    unlisted = []
    used = set()
    for name in sorted(symbols):
        sym = symbols[name]
        found = [e for e in entries if e.matches(name)]
        for e in found:
            used.add(id(e))
        kinds = sorted({e.list_name for e in found})
        if not kinds:
            unlisted.append(sym)
            continue
        if len(kinds) > 1 and kinds != ["held", "put back"]:
            problems.append("%s is in more than one list: %s" %
                            (name, ", ".join("%s (%s)" % (e.list_name, e.where()) for e in found)))
        exact = [e for e in found if not e.glob and e.list_name != "unchanged"]
        if exact and sym.local and len(sym.objects) > 1:
            problems.append("%s is defined in %s, which each have one of their own: the %s list cannot tell "
                            "them apart; give one a name of its own" %
                            (name, " and ".join(sorted(sym.objects)), exact[0].list_name))

    for entry in entries:
        if id(entry) not in used and not entry.optional:
            problems.append("%s: %s names no writable global of the libraries: take the line out (or spell it "
                            "as nm -C does)" % (entry.where(), entry.pattern))

    if unlisted:
        lines = ["%d writable global%s of the libraries %s in none of the lists:" %
                 (len(unlisted), "" if len(unlisted) == 1 else "s", "is" if len(unlisted) == 1 else "are")]
        for sym in unlisted:
            lines.append("  %s    (%s: %s, %s)" % (sym.name, sym.library, ", ".join(sorted(sym.objects)), sym.section))
        lines.append("Add each line above (the name as written, before the parenthesis) to one list of %s/:" %
                     LISTS_DIR)
        lines.append("  %-22s when the tests' guard (global_state_check.cpp) puts it back after every test"
                     % LISTS["put back"])
        lines.append("  %-22s when a test that takes it must give it back (the guard checks it and names it)"
                     % LISTS["held"])
        lines.append("  %-22s as \"name | the reason no test can change it for another\" (a scratch buffer "
                     "every call fills before it reads, a table written once at start)" % LISTS["unchanged"])
        problems.append("\n".join(lines))

    if out:
        for p in problems:
            print("check_globals: " + p, file=out)
        if not problems:
            print("check_globals: %d writable globals, every one listed (%d list lines)" %
                  (len(symbols), len(entries)), file=out)
    return problems


# ---- the self-test ----

SCRATCH_SOURCE = r"""
int gScratchCount = 1;
namespace {
int gScratchHidden = 2;
}
int ScratchNext(int step) {
  static int calls = 0;
  thread_local int perThread = 0;
  perThread += step;
  return ++calls + gScratchHidden++ + perThread;
}
"""
SCRATCH_SYMBOLS = ["gScratchCount", "(anonymous namespace)::gScratchHidden", "ScratchNext(int)::calls",
                   "ScratchNext(int)::perThread"]


def self_test(libraries, lists_folder, nm, cxx):
    work = tempfile.mkdtemp(prefix="check-globals-")
    failures = []
    try:
        # The real libraries pass: the rest would prove nothing otherwise.
        if check(libraries, lists_folder, nm, None):
            failures.append("the libraries as built do not pass (run without --self-test)")

        # New globals of every kind in an object of their own: each named, unlisted.
        source = os.path.join(work, "scratch.cpp")
        with open(source, "w") as f:
            f.write(SCRATCH_SOURCE)
        obj = os.path.join(work, "scratch.cpp.o")
        cxx_words = cxx.split() if cxx else ["c++"]
        proc = subprocess.run(cxx_words + ["-std=c++20", "-O2", "-c", source, "-o", obj],
                              capture_output=True, text=True)
        if proc.returncode != 0:
            failures.append("the scratch object did not compile: " + proc.stderr)
        else:
            problems = check(libraries + [obj], lists_folder, nm, None)
            report = "\n".join(problems)
            for name in SCRATCH_SYMBOLS:
                if not re.search(r"^  " + re.escape(name) + r"    \(", report, re.M):
                    failures.append("a new global %s was not named as unlisted:\n%s" % (name, report))
            if LISTS["put back"] not in report or LISTS["unchanged"] not in report:
                failures.append("the lists to add a new global to were not named:\n" + report)

        # A line taken out of a copy of a list: its symbol is named. A line no
        # symbol answers: named with its place.
        for list_name, file_name in LISTS.items():
            copy = os.path.join(work, "lists-" + file_name)
            shutil.copytree(lists_folder, copy)
            path = os.path.join(copy, file_name)
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
            index = next((i for i, l in enumerate(lines)
                          if l.strip() and not l.startswith("#") and "*" not in l), None)
            if index is None:
                failures.append("%s has no plain line to take out" % file_name)
                continue
            name = normalise(lines[index].partition(" | ")[0])
            kept = lines[:index] + lines[index + 1:]
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(kept + ["ScratchNoSuchGlobal | planted"]) + "\n")
            report = "\n".join(check(libraries, copy, nm, None))
            if not re.search(r"^  " + re.escape(name) + r"    \(", report, re.M):
                failures.append("%s taken out of the %s list was not named:\n%s" % (name, list_name, report))
            if "ScratchNoSuchGlobal names no writable global" not in report:
                failures.append("a %s line naming nothing was not named:\n%s" % (list_name, report))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("check_globals self-test: " + f, file=sys.stderr)
    if not failures:
        print("check_globals self-test: new globals, a line taken out and a line naming nothing are each found")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("libraries", nargs="+", help="the static libraries to read")
    parser.add_argument("--lists", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                        LISTS_DIR), help="the folder of the three lists")
    parser.add_argument("--nm", default="nm", help="the symbol lister (GNU nm or llvm-nm)")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--cxx", default="", help="the C++ compiler, for the self-test's scratch object")
    args = parser.parse_args()
    if args.self_test:
        return self_test(args.libraries, args.lists, args.nm, args.cxx)
    return 1 if check(args.libraries, args.lists, args.nm, sys.stdout) else 0


if __name__ == "__main__":
    sys.exit(main())
