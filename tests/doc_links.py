#!/usr/bin/env python3
"""doc_links.py [--root DIR] [--self-test]: every relative link in README.md and
docs/*.md leads somewhere: its file (or folder) exists, and its #anchor, if any,
names a heading of that file. A path of the repository written in backticks
(`tools/deps.sh`, `fuzz/*.cpp`) must exist too, so that a document never names a
source that was moved or removed. Prints each broken one; exit code 1 if any.

--self-test checks the checker on a small made-up tree with one fault of each
kind planted beside sound links: each fault must be found, nothing else."""
import argparse
import glob
import os
import re
import sys
import tempfile

LINK = re.compile(r'!?\[[^\]]*\]\(([^)\s]+)(?:\s+"[^"]*")?\)')
CODE_SPAN = re.compile(r'`([^`]+)`')


def documents(root):
    docs = [os.path.join(root, 'README.md')]
    docs += sorted(glob.glob(os.path.join(root, 'docs', '*.md')))
    return [d for d in docs if os.path.isfile(d)]


def prose(text):
    """The text outside fenced code blocks (a fence's lines are left as blanks)."""
    out, fenced = [], False
    for line in text.split('\n'):
        if line.lstrip().startswith('```'):
            fenced = not fenced
            out.append('')
        else:
            out.append('' if fenced else line)
    return '\n'.join(out)


def slug(heading):
    """The anchor a heading gets on the usual Markdown hosts: lower case, the
    punctuation but hyphens and underscores dropped, spaces made hyphens."""
    text = heading.strip().lower().replace('`', '')
    text = re.sub(r'\[([^\]]*)\]\([^)]*\)', r'\1', text)
    text = ''.join(c for c in text if c.isalnum() or c in ' -_')
    return text.replace(' ', '-')


def anchors(path):
    found, seen = set(), {}
    with open(path, encoding='utf-8') as f:
        for line in prose(f.read()).split('\n'):
            m = re.match(r'^#{1,6}\s+(.*?)\s*#*\s*$', line)
            if not m:
                continue
            base = slug(m.group(1))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f'{base}-{n}')
    return found


def source_entries(root):
    """The repository's top-level folders and files that a backticked path may
    start with (build folders are made, not kept)."""
    return {e for e in os.listdir(root) if not e.startswith('build') and e != '.git'}


def check(root):
    root = os.path.abspath(root)
    entries = source_entries(root)
    faults = []
    for doc in documents(root):
        name = os.path.relpath(doc, root)
        with open(doc, encoding='utf-8') as f:
            text = prose(f.read())
        spans = CODE_SPAN.findall(text)
        for target in LINK.findall(CODE_SPAN.sub('', text)):
            if re.match(r'^[a-z][a-z0-9+.-]*:', target):
                continue  # a web address: not checked here
            path, _, anchor = target.partition('#')
            dest = os.path.normpath(os.path.join(os.path.dirname(doc), path)) if path else doc
            if not dest.startswith(root + os.sep) and dest != root:
                faults.append(f'{name}: {target}: leads out of the repository')
            elif not os.path.exists(dest):
                faults.append(f'{name}: {target}: no such file')
            elif anchor and (not dest.endswith('.md') or anchor not in anchors(dest)):
                faults.append(f'{name}: {target}: no heading #{anchor} there')
        for span in spans:
            token = span.split()[0].rstrip(',;:.') if span.split() else ''
            token = token[2:] if token.startswith('./') else token
            if '/' not in token or token.split('/')[0] not in entries:
                continue
            dest = os.path.join(root, token)
            if not (glob.glob(dest) if '*' in token else os.path.exists(dest)):
                faults.append(f'{name}: `{token}`: no such file in the repository')
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'docs'))
        os.makedirs(os.path.join(root, 'tools'))
        open(os.path.join(root, 'tools', 'deps.sh'), 'w').close()
        open(os.path.join(root, 'tools', 'sweep_a.cpp'), 'w').close()
        with open(os.path.join(root, 'README.md'), 'w', encoding='utf-8') as f:
            f.write('# Game\n\n## The play trace (`KORVANE_TRACE`)\n\n'
                    'Read [the guide](docs/guide.md#what-it-does-not-do-on-linux-and-why), '
                    '[the trace](#the-play-trace-korvane_trace), [a site](https://example.org/x), '
                    '`tools/deps.sh`, `tools/sweep_*.cpp`, `user_data/x`, `[x](nowhere.md)`.\n\n'
                    'Broken: [gone](docs/gone.md), [bad anchor](docs/guide.md#no-such-part), '
                    '`tools/gone.sh --flag`.\n\n```\n[in a fence](fence.md)\n```\n')
        with open(os.path.join(root, 'docs', 'guide.md'), 'w', encoding='utf-8') as f:
            f.write('# Guide\n\n## What it does not do on Linux, and why\n\n'
                    '[back](../README.md#game), [out](../../outside.md), [self](#guide)\n')
        got = sorted(check(root))
    want = sorted([
        'README.md: docs/gone.md: no such file',
        'README.md: docs/guide.md#no-such-part: no heading #no-such-part there',
        'README.md: `tools/gone.sh`: no such file in the repository',
        'docs/guide.md: ../../outside.md: leads out of the repository',
    ])
    if got != want:
        print('self-test FAILED\n  found:\n    ' + '\n    '.join(got) +
              '\n  expected:\n    ' + '\n    '.join(want))
        return 1
    print('self-test passed: each planted fault found, nothing else')
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..'))
    parser.add_argument('--self-test', action='store_true')
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    faults = check(args.root)
    for fault in faults:
        print(fault)
    docs = documents(os.path.abspath(args.root))
    print(f'{len(docs)} documents, {len(faults)} broken links or paths')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
