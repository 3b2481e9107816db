#!/usr/bin/env python3
"""Checks that ARCHITECTURE.md stays a map read in ten minutes, and that no two files differ only by case.

The map: at most 25,000 bytes, every line under 300 characters (longer notes belong in a folder's README.md). The
names: two files of one folder whose names differ only by case are one file on a case-blind file system and two
here, so the tree has none (the build folders and git's own left out).

  map_check.py [--root DIR]
"""
import argparse
import os
import sys

MAP_BYTES = 25000
LINE_CHARACTERS = 300


def map_problems(path):
    problems = []
    data = open(path, "rb").read()
    if len(data) > MAP_BYTES:
        problems.append(f"{path}: {len(data)} bytes, over {MAP_BYTES}: move the longer notes into the folders' README.md")
    for number, line in enumerate(data.decode("utf-8").splitlines(), 1):
        if len(line) >= LINE_CHARACTERS:
            problems.append(f"{path}:{number}: {len(line)} characters, {LINE_CHARACTERS} or more")
    return problems


def case_problems(root):
    problems = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        seen = {}
        for name in sorted(dirs + files):
            other = seen.setdefault(name.lower(), name)
            if other != name:
                where = os.path.relpath(folder, root)
                problems.append(f"{os.path.join(where, other)} and {name}: names that differ only by case")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = map_problems(os.path.join(args.root, "ARCHITECTURE.md")) + case_problems(args.root)
    size = os.path.getsize(os.path.join(args.root, "ARCHITECTURE.md"))
    print(f"ARCHITECTURE.md: {size} bytes")
    for problem in problems:
        print(f"error: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
