#!/usr/bin/env python3
"""Checks that ARCHITECTURE.md stays a map read in ten minutes, and that no two files differ only by case.

The map: at most 25,000 bytes, every line under 300 characters (longer notes belong in a folder's README.md). The
names: two files of one folder whose names differ only by case are one file on a case-blind file system and two
here, so the tree has none (git's list of files in a checkout).

  map_check.py [--root DIR]
"""
import argparse
import os
import subprocess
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


def tree_paths(root):
    """The tree's files: git's list in a checkout, else every file outside the build folders and hidden ones."""
    out = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    if out.returncode == 0 and out.stdout:
        return [p for p in out.stdout.decode("utf-8", "replace").split("\0") if p]
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        found += [os.path.relpath(os.path.join(folder, f), root) for f in files]
    return found


def case_problems(root):
    """Two entries of one folder (files or folders) whose names differ only by case."""
    problems, seen = [], {}
    for path in sorted(tree_paths(root)):
        parts = path.split("/")
        for depth in range(len(parts)):
            key = ("/".join(parts[:depth]), parts[depth].lower())
            other = seen.setdefault(key, "/".join(parts[:depth + 1]))
            if other != "/".join(parts[:depth + 1]):
                problems.append(f"{other} and {parts[depth]}: names that differ only by case")
                break
    return sorted(set(problems))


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
