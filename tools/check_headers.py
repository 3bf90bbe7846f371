#!/usr/bin/env python3
"""Every header of the project compiles on its own, and twice in a row.

A header that leans on what its includers happen to include before it compiles
today and fails the day an includer changes its order or drops an include (or
a unity batch stops lending it one). Each header is compiled alone, as the
only include of an empty source, then twice in one source (its guard holds),
with the flags of a source of the build that includes it (its target's include
folders and definitions), syntax only.

  tools/check_headers.py BUILD_DIR [--jobs N]   check every header of the tree
  tools/check_headers.py BUILD_DIR --self-test  plant a header that lacks an
                                                include and expect a failure

BUILD_DIR is a configured build (its compile_commands.json). Exit status 1 when
a header fails, with the compiler's first lines for each.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Flags of a compile command that name its own input, output or dependency file.
DROP_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ", "-c"}
DROP_ALONE = {"-MD", "-MMD", "-Winvalid-pch"}


def tracked_headers():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "*.h"], check=True, capture_output=True, text=True)
    return sorted(line for line in out.stdout.splitlines() if line)


def compile_flags(entry):
    """The compiler and its flags of one compile command, without input and output."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in DROP_WITH_VALUE:
            skip = True
            continue
        if arg in DROP_ALONE or arg == entry["file"] or arg.endswith(os.path.basename(entry["file"])):
            continue
        # A precompiled header is an include given to every source: it would hide a missing one.
        if arg == "-include" or arg.startswith("-include"):
            skip = arg == "-include"
            continue
        kept.append(arg)
    if "ccache" in os.path.basename(kept[0]):
        kept = kept[1:]
    return kept


def flags_per_header(build_dir, headers):
    """For each header, the flags of a source that includes it (else of a source in its folder)."""
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    by_includer, by_folder = {}, {}
    for entry in entries:
        source = os.path.realpath(entry["file"])
        if not source.startswith(ROOT + os.sep):
            continue
        rel = os.path.relpath(source, ROOT)
        flags = (compile_flags(entry), entry["directory"])
        by_folder.setdefault(os.path.dirname(rel), flags)
        try:
            with open(source, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for name in INCLUDE.findall(text):
            by_includer.setdefault(name, flags)
    chosen = {}
    for header in headers:
        flags = by_includer.get(header)
        folder = os.path.dirname(header)
        while flags is None and folder:
            flags = by_folder.get(folder)
            folder = os.path.dirname(folder)
        if flags is not None:
            chosen[header] = flags
    return chosen


def check_one(header, flags, directory):
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as alone:
        alone.write('#include "%s"\n#include "%s"\n' % (header, header))
    try:
        command = flags[0], *flags[1:], "-fsyntax-only", "-x", "c++", alone.name
        done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return header, done.returncode, done.stdout + done.stderr
    finally:
        os.unlink(alone.name)


def check(build_dir, headers, jobs):
    chosen = flags_per_header(build_dir, headers)
    unchecked = [h for h in headers if h not in chosen]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = [pool.submit(check_one, h, *chosen[h]) for h in headers if h in chosen]
        for run in concurrent.futures.as_completed(runs):
            header, code, text = run.result()
            if code != 0:
                failed.append((header, text))
    for header, text in sorted(failed):
        print("%s does not compile on its own:" % header)
        print("\n".join(text.splitlines()[:12]))
    for header in unchecked:
        print("%s: no source of the build in its folder or including it; not checked" % header)
    print("%d headers compiled on their own, %d failed, %d not checked"
          % (len(chosen) - len(failed), len(failed), len(unchecked)))
    return not failed


def self_test(build_dir, jobs):
    """A header that uses std::string without <string> must fail the check."""
    chosen = flags_per_header(build_dir, ["app/base/report_log.h"])
    if not chosen:
        print("self-test: no flags for app/base to compile the plant with")
        return False
    flags, directory = chosen["app/base/report_log.h"]
    # The plant stands in a folder of its own, never in the tree being checked.
    with tempfile.TemporaryDirectory() as folder:
        planted = "zz_header_check_plant.h"
        with open(os.path.join(folder, planted), "w") as f:
            f.write("#pragma once\ninline std::size_t ZzPlantLength(const std::string& s) { return s.size(); }\n")
        _, code, text = check_one(planted, [*flags, "-I", folder], directory)
    if code == 0:
        print("self-test FAILED: a header without <string> compiled on its own")
        return False
    # It must fail for the missing include, not for a plant the compiler never found.
    if "No such file" in text or "string" not in text:
        print("self-test FAILED: the plant failed for another reason:\n" + text)
        return False
    print("self-test passed: a header that lacks an include fails the check")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return 0 if self_test(args.build_dir, args.jobs) else 1
    return 0 if check(args.build_dir, tracked_headers(), args.jobs) else 1


if __name__ == "__main__":
    sys.exit(main())
