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

List lines: a symbol as `nm -C` spells it, then optionally " | " and a note. A
line of the unchanged list names the file that defines the global and the reason:
"symbol | path/of/file.cpp | reason" (the path from the repository's top). It
covers the symbol only where that file defines it: a global of the same name that
another file defines is a global of its own, in no list until a line names its
file. The objects' files are read from the build's compile_commands.json (a unity
batch's from its sources); a header's line covers its global wherever the header
is included. A `*` stands for any characters: a family of symbols made by one
macro or template. Lines starting with # are notes.
"""

import argparse
import json
import os
import re
import shlex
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
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
HEADER = re.compile(r"\.(h|hpp|inc)$")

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
        # Each place that defines it: (the library's path, the object's name in it).
        self.places = {(library, obj)}
        # The places no list line covers, and the files the unchanged list names it in.
        self.uncovered = []
        self.listed_in = []
        self.section = section
        self.local = local


class SourceFiles:
    """The source files each object of the libraries was compiled from, as paths
    from the repository's top: a unity batch's object stands for every source of
    the batch. An object given by itself (not in an archive) is its own source,
    its name without ".o"."""

    def __init__(self, root=ROOT):
        self.root = root
        self.builds = {}   # build folder: {object path: source path}
        self.found = {}
        self.unmapped = set()  # archives with no compile_commands.json above them

    def _build_of(self, library):
        folder = os.path.dirname(os.path.abspath(library))
        while True:
            if os.path.exists(os.path.join(folder, "compile_commands.json")):
                return folder
            parent = os.path.dirname(folder)
            if parent == folder:
                return None
            folder = parent

    def _commands(self, build):
        if build not in self.builds:
            table = {}
            with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
                for entry in json.load(f):
                    words = entry.get("arguments") or shlex.split(entry.get("command", ""))
                    out = entry.get("output")
                    if not out and "-o" in words:
                        out = words[words.index("-o") + 1]
                    if out:
                        table[os.path.normpath(os.path.join(entry["directory"], out))] = entry["file"]
            self.builds[build] = table
        return self.builds[build]

    def _relative(self, path):
        path = os.path.normpath(os.path.abspath(path))
        rel = os.path.relpath(path, self.root)
        return path if rel.startswith("..") else rel

    def _unity_sources(self, batch):
        sources = []
        with open(batch, encoding="utf-8") as f:
            for line in f:
                m = re.match(r'^\s*#\s*include\s+"(.*)"', line)
                if m:
                    sources.append(self._relative(m.group(1)))
        return sources

    def of(self, library, obj):
        key = (library, obj)
        if key in self.found:
            return self.found[key]
        sources = set()
        if not library.endswith(".a"):
            sources.add(self._relative(re.sub(r"\.o$", "", library)))
        else:
            build = self._build_of(library)
            if not build:
                self.unmapped.add(library)
            target = re.sub(r"\.a$", "", re.sub(r"^lib", "", os.path.basename(library)))
            for out, source in (self._commands(build).items() if build else []):
                if os.path.basename(out) != obj or "/CMakeFiles/%s.dir/" % target not in out:
                    continue
                if "/Unity/" in source and source.endswith(".cxx"):
                    sources.update(self._unity_sources(source))
                else:
                    sources.add(self._relative(source))
        self.found[key] = sources
        return sources


def read_symbols(libraries, nm, demangler="c++filt"):
    """{name: Symbol} of the writable data symbols the libraries define."""
    raw = []
    for library in libraries:
        proc = subprocess.run([nm, "-f", "sysv", "--defined-only", library], capture_output=True, text=True)
        if proc.returncode != 0:
            sys.exit("check_globals: %s cannot read %s: %s" % (nm, library, proc.stderr.strip()))
        obj = os.path.basename(library)
        for line in proc.stdout.splitlines():
            # An archive member's header: GNU nm writes "Symbols from lib.a[x.o]:",
            # llvm-nm "Symbols from x.o:".
            m = (re.match(r"^Symbols from .*\[(.*)\]:$", line) or re.match(r"^.*\((.*)\):$", line)
                 or re.match(r"^Symbols from (.*):$", line))
            if m:
                obj = os.path.basename(m.group(1))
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
            raw.append((mangled, kind, section, library, obj))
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
            symbols[name].places.add((library, obj))
            symbols[name].local = symbols[name].local or local
        else:
            symbols[name] = Symbol(name, library, obj, section, local)
    return symbols


class Entry:
    def __init__(self, list_name, path, number, pattern, note, optional=False, source=None):
        self.optional = optional
        self.list_name = list_name
        self.path = path
        self.number = number
        self.pattern = pattern
        self.note = note
        # The file that defines it (the unchanged list): the line covers it there only.
        self.source = source
        self.glob = "*" in pattern
        # Only * is special: names hold brackets ("[abi:cxx11]") and question marks.
        self.regex = re.compile("^" + ".*".join(map(re.escape, pattern.split("*"))) + "$", re.S) if self.glob else None

    def matches(self, name):
        return self.regex.match(name) is not None if self.glob else name == self.pattern

    def covers(self, sources):
        """Whether the line covers the global in an object of these source files."""
        return self.source is None or HEADER.search(self.source) is not None or self.source in sources

    def where(self):
        return "%s:%d" % (self.path, self.number)


def read_lists(folder, root=ROOT):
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
            source = None
            if list_name == "unchanged":
                source, _, note = note.partition(" | ")
                source, note = source.strip(), note.strip()
                if not source or not note:
                    problems.append("%s:%d: %s names no file or no reason (\"symbol | path/of/file.cpp | reason\")" %
                                    (path, number, pattern))
                else:
                    problems.extend("%s:%d: %s" % (path, number, p) for p in source_problems(pattern, source, root))
            if "*" in pattern and list_name != "unchanged":
                problems.append("%s:%d: %s: only the unchanged list names families (*)" % (path, number, pattern))
            entries.append(Entry(list_name, path, number, pattern, note, optional, source))
    return entries, problems


def identifier_of(pattern):
    """The last name of a symbol's spelling: the variable's own ("gError" of
    "(anonymous namespace)::gError"); None for a family whose name is open."""
    m = re.search(r"([A-Za-z_][A-Za-z0-9_]*)$", pattern)
    return m.group(1) if m else None


def source_problems(pattern, source, root):
    """Why a file a line names cannot be the one that defines the symbol."""
    full = os.path.join(root, source)
    if os.path.isabs(source) or not os.path.isfile(full):
        return ["%s: the file %s is not in the repository (a path from its top)" % (pattern, source)]
    name = identifier_of(pattern)
    if name:
        with open(full, encoding="utf-8", errors="replace") as f:
            if not re.search(r"\b%s\b" % re.escape(name), f.read()):
                return ["%s: %s does not name %s" % (pattern, source, name)]
    return []


def check(libraries, lists_folder, nm, out, root=ROOT):
    """The problems found, each one line or a few; empty when all is known."""
    symbols = read_symbols(libraries, nm)
    entries, problems = read_lists(lists_folder, root)
    sources = SourceFiles(root)
    seen = {}
    for entry in entries:
        key = (entry.list_name, entry.pattern, entry.source)
        if key in seen:
            problems.append("%s: %s is listed twice (first at line %d)" % (entry.where(), entry.pattern, seen[key]))
        seen[key] = entry.number

    unlisted = []
    used = set()
    for name in sorted(symbols):
        sym = symbols[name]
        named = [e for e in entries if e.matches(name)]
        # Each place of the global is covered by a line: a line of the unchanged
        # list only where its file defines it.
        found = []
        for place in sorted(sym.places):
            files = sources.of(*place)
            covering = [e for e in named if e.covers(files)]
            if not covering:
                sym.uncovered.append(place)
            for e in covering:
                if e not in found:
                    found.append(e)
        for e in found:
            used.add(id(e))
        if sym.uncovered:
            sym.listed_in = sorted({e.source for e in named if e.source})
            unlisted.append(sym)
            continue
        kinds = sorted({e.list_name for e in found})
        if len(kinds) > 1 and kinds != ["held", "put back"]:
            problems.append("%s is in more than one list: %s" %
                            (name, ", ".join("%s (%s)" % (e.list_name, e.where()) for e in found)))
        exact = [e for e in found if not e.glob and e.list_name != "unchanged"]
        if exact and sym.local and len(sym.places) > 1:
            problems.append("%s is defined in %s, which each have one of their own: the %s list cannot tell "
                            "them apart; give one a name of its own" %
                            (name, " and ".join("%s: %s" % (os.path.basename(lib), obj) for lib, obj in
                                                sorted(sym.places)), exact[0].list_name))

    for library in sorted(sources.unmapped):
        problems.append("%s: no compile_commands.json in its folder or above it: the files its objects come from "
                        "are unknown, and no line of the unchanged list covers them" % library)

    for entry in entries:
        if id(entry) not in used and not entry.optional:
            problems.append("%s: %s names no writable global of the libraries: take the line out (or spell it "
                            "as nm -C does)" % (entry.where(), entry.pattern))

    if unlisted:
        lines = ["%d writable global%s of the libraries %s in none of the lists:" %
                 (len(unlisted), "" if len(unlisted) == 1 else "s", "is" if len(unlisted) == 1 else "are")]
        for sym in unlisted:
            where = ", ".join("%s: %s" % (os.path.basename(lib), obj) for lib, obj in sym.uncovered)
            also = "; the unchanged list names it in %s only" % ", ".join(sym.listed_in) if sym.listed_in else ""
            lines.append("  %s    (%s, %s%s)" % (sym.name, where, sym.section, also))
        lines.append("Add each line above (the name as written, before the parenthesis) to one list of %s/:" %
                     LISTS_DIR)
        lines.append("  %-22s when the tests' guard (global_state_check.cpp) puts it back after every test"
                     % LISTS["put back"])
        lines.append("  %-22s when a test that takes it must give it back (the guard checks it and names it)"
                     % LISTS["held"])
        lines.append("  %-22s as \"name | the file that defines it | the reason no test can change it for "
                     "another\" (a scratch buffer every call fills before it reads, a table written once at start)"
                     % LISTS["unchanged"])
        problems.append("\n".join(lines))

    if out:
        for p in problems:
            print("check_globals: " + p, file=out)
        if not problems:
            print("check_globals: %d writable globals, every one listed (%d list lines)" %
                  (len(symbols), len(entries)), file=out)
    return problems


# ---- the self-test ----

# gError: a file-local name that the unchanged list gives another file (the run
# code's), which covers that file's global only.
SCRATCH_SOURCE = r"""
int gScratchCount = 1;
namespace {
int gScratchHidden = 2;
int gError = 0;
}
int ScratchNext(int step) {
  static int calls = 0;
  thread_local int perThread = 0;
  perThread += step;
  gError += step;
  return ++calls + gScratchHidden++ + perThread + gError;
}
"""
SCRATCH_SYMBOLS = ["gScratchCount", "(anonymous namespace)::gScratchHidden", "(anonymous namespace)::gError",
                   "ScratchNext(int)::calls", "ScratchNext(int)::perThread"]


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
            if not re.search(r"^  \(anonymous namespace\)::gError    \(scratch\.cpp\.o: scratch\.cpp\.o, .*"
                             r"the unchanged list names it in \S+ only\)$", report, re.M):
                failures.append("the planted gError was not told apart from the listed one:\n" + report)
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
        print("check_globals self-test: new globals (one named in another file's line), a line taken out and a "
              "line naming nothing are each found")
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
