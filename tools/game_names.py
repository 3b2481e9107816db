#!/usr/bin/env python3
"""Checks that the game's code declares each name once.

A record (QZ_FUNCTION, QZ_VARIABLE, QZ_BUILTIN_VARIABLE and their QZ_SHARED_ forms) names a builtin, a script or a
variable for the files that see it. A name that several files use is declared once, in scripts/Game_Names.h or in
the header of the family of files that shares it; a file declares only its own names. A second record of an
identifier or of a name, in the same file or another, fails the check.

It prints what it counts: the records and the distinct names.

  game_names.py [--root DIR]
"""
import argparse
import collections
import glob
import os
import re
import sys

RECORD = re.compile(r'^\s*QZ_(?:SHARED_)?(FUNCTION|VARIABLE|BUILTIN_VARIABLE)\((\w+),\s*"([^"]*)"\)', re.M)
FOLDERS = ("objects", "scripts")


def records(root):
    """Every record of the game's code: (file, line, kind, identifier, name)."""
    for folder in FOLDERS:
        for path in sorted(glob.glob(os.path.join(root, folder, "*.[ch]*"))):
            text = open(path, encoding="utf-8").read()
            for match in RECORD.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                kind = "function" if match.group(1) == "FUNCTION" else "variable"
                yield os.path.relpath(path, root), line, kind, match.group(2), match.group(3)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    root = parser.parse_args().root
    seen = collections.defaultdict(list)
    count = 0
    for path, line, kind, ident, name in records(root):
        count += 1
        seen[("identifier", ident)].append(f"{path}:{line}")
        seen[(kind, name)].append(f"{path}:{line}")
    twice = {key: places for key, places in seen.items() if len(places) > 1}
    for (what, name), places in sorted(twice.items()):
        print(f"{what} {name} declared {len(places)} times: {', '.join(places)}")
    names = sum(1 for what, _ in seen if what == "identifier")
    print(f"{count} records of {names} names in {', '.join(FOLDERS)}")
    return 1 if twice or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
