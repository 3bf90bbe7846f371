#!/usr/bin/env python3
"""Names that would meet in a unity batch (-DCMAKE_UNITY_BUILD=ON), for every
pair of sources of one target, whether or not they share a batch today:

  - file-private names (unnamed-namespace members, static functions and
    variables, namespace-scope constants and aliases, classes a .cpp defines for
    itself) that two sources define in one scope or in nested scopes: the same
    signature twice fails to compile, different ones become overloads (or hide
    each other) and a call may silently pick the other file's function;
  - private names that a project header of the target also declares there;
  - macros a .cpp defines and does not #undef again;
  - file-scope `using namespace` in a .cpp, which reaches every later source of
    its batch.

Usage: /usr/bin/python3 tools/unity_clash_scan.py BUILD_DIR [--target REGEX] [--tests]
BUILD_DIR is a configured build (its compile_commands.json); the test programs
(targets named *_tests) only with --tests. Exit status 1 when anything is
listed. Needs libclang's Python binding (Debian: python3-clang).
"""
import argparse
import collections
import glob
import json
import os
import re
import shlex
import sys

try:
    import clang.cindex as ci
except ImportError:  # the distribution's binding, run under another interpreter
    sys.path.append("/usr/lib/python3/dist-packages")
    import clang.cindex as ci


def load_libclang():
    for path in sorted(glob.glob("/usr/lib/llvm-*/lib/libclang*.so*"), reverse=True):
        try:
            ci.Config.set_library_file(path)
            ci.Index.create()
            return
        except Exception:  # try the next one
            ci.Config.loaded = False
    sys.exit("no libclang found")


def resource_dir():
    dirs = sorted(glob.glob("/usr/lib/llvm-*/lib/clang/*/include"), reverse=True)
    return ["-isystem", dirs[0]] if dirs else []


def target_of(obj):
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
    return m.group(1) if m else None


def compile_args(command, source):
    args = shlex.split(command)[1:]
    out, keep, skip = None, [], False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-o":
            out = args[i + 1]
            skip = True
            continue
        if a == "-c" or a == source or a.startswith("-fsanitize") or a.startswith("-O"):
            continue
        keep.append(a)
    return out, keep


DECL_KINDS = {
    ci.CursorKind.FUNCTION_DECL: "function",
    ci.CursorKind.FUNCTION_TEMPLATE: "function template",
    ci.CursorKind.VAR_DECL: "variable",
    ci.CursorKind.STRUCT_DECL: "struct",
    ci.CursorKind.CLASS_DECL: "class",
    ci.CursorKind.UNION_DECL: "union",
    ci.CursorKind.ENUM_DECL: "enum",
    ci.CursorKind.CLASS_TEMPLATE: "class template",
    ci.CursorKind.TYPEDEF_DECL: "alias",
    ci.CursorKind.TYPE_ALIAS_DECL: "alias",
    ci.CursorKind.TYPE_ALIAS_TEMPLATE_DECL: "alias template",
    ci.CursorKind.NAMESPACE_ALIAS: "namespace alias",
    ci.CursorKind.USING_DECLARATION: "using declaration",
}


CLASS_KINDS = (ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_DECL, ci.CursorKind.UNION_DECL,
               ci.CursorKind.ENUM_DECL, ci.CursorKind.CLASS_TEMPLATE)


def signature(c):
    if c.kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.FUNCTION_TEMPLATE):
        return c.type.spelling
    if c.kind == ci.CursorKind.VAR_DECL:
        return c.type.spelling
    if c.kind in (ci.CursorKind.TYPEDEF_DECL, ci.CursorKind.TYPE_ALIAS_DECL):
        return c.underlying_typedef_type.spelling
    return ""


def scan_file(index, source, args, root):
    """What one source defines for itself at namespace scope, and the names its
    project headers declare there."""
    tu = index.parse(source, args=args + resource_dir(),
                     options=ci.TranslationUnit.PARSE_DETAILED_PROCESSING_RECORD
                     | ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES)
    errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    for d in errors[:3]:
        print(f"  parse error in {source}: {d}", file=sys.stderr)
    private, public, usings, macros = [], set(), [], []
    here = os.path.realpath(source)

    def file_of(c):
        return os.path.realpath(c.location.file.name) if c.location.file else ""

    def walk(parent, scope, unnamed, main):
        for c in parent.get_children():
            f = file_of(c)
            in_main = f == here
            if main and not in_main:
                continue
            if not main and (in_main or not f.startswith(root)):
                continue
            k = c.kind
            if k == ci.CursorKind.NAMESPACE:
                anon = c.spelling == ""
                walk(c, scope if anon else scope + (c.spelling,), unnamed or anon, main)
            elif k == ci.CursorKind.LINKAGE_SPEC:
                walk(c, scope, unnamed, main)
            elif k == ci.CursorKind.USING_DIRECTIVE and main:
                usings.append((c.location.line, "::".join(scope),
                               " ".join(t.spelling for t in c.get_tokens())))
            elif k in DECL_KINDS and c.spelling:
                entries = [(c.spelling, DECL_KINDS[k], signature(c), c.location.line)]
                # An unscoped enumeration's enumerators live in the enclosing scope.
                if k == ci.CursorKind.ENUM_DECL and not c.is_scoped_enum():
                    entries += [(e.spelling, "enumerator", c.spelling, e.location.line)
                                for e in c.get_children()
                                if e.kind == ci.CursorKind.ENUM_CONSTANT_DECL]
                if not main:
                    if not unnamed:
                        public.update((scope, name) for name, *_ in entries)
                    continue
                # A class a source defines for itself, even in a named namespace (not
                # the definition of one that a header declares).
                own_class = (k in CLASS_KINDS and c.is_definition()
                             and file_of(c.canonical) == here)
                own = (unnamed or c.linkage in (ci.LinkageKind.INTERNAL, ci.LinkageKind.NO_LINKAGE)
                       or own_class or k == ci.CursorKind.USING_DECLARATION)
                if own:
                    private.extend((scope,) + e for e in entries)
    walk(tu.cursor, (), False, True)
    walk(tu.cursor, (), False, False)
    # A macro the source defines and does not #undef again reaches every later
    # source of its batch (libclang reports no #undef: the text is read for them).
    with open(source, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for c in tu.cursor.get_children():
        if c.kind == ci.CursorKind.MACRO_DEFINITION and file_of(c) == here:
            undone = any(re.match(r"\s*#\s*undef\s+%s\b" % re.escape(c.spelling), l)
                         for l in lines[c.location.line:])
            if not undone:
                body = " ".join(t.spelling for t in list(c.get_tokens())[1:])
                macros.append((c.spelling, body, c.location.line))
    return private, public, usings, macros


def nested(a, b):
    """One scope holds the other (or they are the same): a name in the inner one
    hides, or overloads, the one in the outer for code in the inner one."""
    n = min(len(a), len(b))
    return a[:n] == b[:n]


def show(scope, name):
    return "::".join(scope + (name,))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir")
    ap.add_argument("--target", default="", help="only targets whose names match")
    ap.add_argument("--tests", action="store_true", help="scan the test programs too")
    args = ap.parse_args()
    load_libclang()
    index = ci.Index.create()
    with open(os.path.join(args.build_dir, "compile_commands.json")) as f:
        entries = json.load(f)

    by_target = collections.defaultdict(list)
    for e in entries:
        if not e["file"].endswith(".cpp"):
            continue
        obj, cargs = compile_args(e["command"], e["file"])
        t = target_of(obj or "")
        if not t or not re.search(args.target, t):
            continue
        if not args.tests and t.endswith("_tests"):
            continue
        by_target[t].append((e["file"], cargs, e["directory"]))

    cache = {}
    root = os.path.realpath(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))) + "/"
    found = 0
    for t in sorted(by_target):
        own = collections.defaultdict(list)   # leaf name -> (file, scope, line, kind, sig)
        public = collections.defaultdict(set)  # leaf name -> scopes a project header declares it in
        macro_defs, using_lines = [], []
        for source, cargs, directory in by_target[t]:
            if source not in cache:
                cwd = os.getcwd()
                os.chdir(directory)
                cache[source] = scan_file(index, source, cargs, root)
                os.chdir(cwd)
            private, pub, usings, macros = cache[source]
            rel = os.path.relpath(source, root)
            seen = set()
            for scope, name, kind, sig, line in private:
                if (scope, name, sig) not in seen:
                    seen.add((scope, name, sig))
                    own[name].append((rel, scope, line, kind, sig))
            for scope, name in pub:
                public[name].add(scope)
            macro_defs += [(rel, line, name, body) for name, body, line in macros]
            using_lines += [(rel, line, scope, text) for line, scope, text in usings]
        report = []
        for name, where in sorted(own.items()):
            meets = set()
            for i, a in enumerate(where):
                for b in where[i + 1:]:
                    if a[0] != b[0] and nested(a[1], b[1]):
                        meets.update((a, b))
            shadows = sorted({show(p, name) for p in public[name] for w in where
                              if len(w[1]) >= len(p) and nested(w[1], p)})
            if not meets and not shadows:
                continue
            # Aliases of one type may be declared again: nothing to mend.
            if not shadows and all(w[3] == "alias" for w in meets) and len({w[4] for w in meets}) == 1:
                continue
            sigs = {w[4] for w in meets}
            how = "same type" if len(sigs) <= 1 else "DIFFERENT types"
            report.append(f"  {name}  [{how}]" + (f"  also declared in a header: {', '.join(shadows)}"
                                                  if shadows else ""))
            for rel, scope, line, kind, sig in sorted(meets or where):
                report.append(f"      {rel}:{line}  {show(scope, name)}: {kind} {sig}")
        for rel, line, name, body in macro_defs:
            report.append(f"  #define {name} {body}  ({rel}:{line})")
        for rel, line, scope, text in using_lines:
            report.append(f"  {text}  ({rel}:{line}, in '{scope or '::'}')")
        if report:
            found += 1
            print(f"{t} ({len(by_target[t])} sources)")
            print("\n".join(report))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
