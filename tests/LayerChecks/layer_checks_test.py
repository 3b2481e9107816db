#!/usr/bin/env python3
"""The layer checks on a house of three small files in two layers, built here with the compiler given.

Low/Low_Inner.cpp calls up into High/High_Call.cpp (listed as standing), and Low/Low_Outer.cpp calls
Low_Inner. Compiled as one unity batch at -O2, Low_Inner is inlined into Low_Outer, whose bytes then hold the
reference to High_Call: the link check still finds only the listed pair, as it does with the batch compiled at
-O0. A header of the low layer that declares High_Call fails the include check until the declaration moves to a
header beside its body.

  layer_checks_test.py --tools DIR --cxx COMPILER
"""
import argparse
import os
import subprocess
import sys
import tempfile

TABLE = """# House

## Layers

| Layer | Folders | What |
|---|---|---|
| 0 | `Files/Low` | the low layer |
| 1 | `Files/High` | the high layer |
"""
FILES = {
    "Files/Low/Low_Inner.cpp": "void High_Call(int);\nvoid Low_Inner(int n) { High_Call(n + 1); }\n",
    "Files/Low/Low_Outer.cpp": "void Low_Inner(int);\nvoid Low_Outer(int n) { Low_Inner(n * 2); }\n",
    "Files/High/High_Call.cpp": "volatile int g_seen;\nvoid High_Call(int n) { g_seen = n; }\n",
}
LISTED = "Files/Low/Low_Inner.cpp Files/High/High_Call.cpp the low layer's one call up\n"


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)
    return full


def build(root, cxx, level):
    """The low files as one unity batch and the high file alone, as CMake lays them out; the object list."""
    objects = os.path.join(root, "build", "CMakeFiles", "house.dir")
    unity = write(root, f"build/CMakeFiles/house.dir/Unity/unity_{level}_cxx.cxx",
                  "".join(f'#include "{os.path.join(root, p)}"\n' for p in FILES if p.startswith("Files/Low/")))
    high = os.path.join(root, "Files/High/High_Call.cpp")
    high_object = os.path.join(objects, "Files/High", f"High_Call_{level}.cpp.o")
    os.makedirs(os.path.dirname(high_object), exist_ok=True)
    for source, target in ((unity, unity + ".o"), (high, high_object)):
        out = run([cxx, "-std=c++20", f"-{level}", "-fstack-usage", "-c", source, "-o", target])
        if out.returncode != 0:
            sys.exit(f"compiling {source}: {out.stderr}")
    # The high object's source is found by its path under the target's folder, as CMake names it.
    os.rename(high_object, os.path.join(objects, "Files/High/High_Call.cpp.o"))
    os.rename(high_object[:-2] + ".su", os.path.join(objects, "Files/High/High_Call.cpp.su"))
    listing = write(root, f"objects_{level}.txt", f"{unity}.o\n{os.path.join(objects, 'Files/High/High_Call.cpp.o')}\n")
    return listing, unity + ".o"


def inlined(obj):
    """Whether Low_Outer's own bytes call High_Call (the inner call inlined)."""
    out = run(["objdump", "-dr", obj]).stdout
    body = out.split("<_Z9Low_Outeri>:", 1)[-1].split("\n\n", 1)[0]
    return "High_Call" in body


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tools", required=True)
    parser.add_argument("--cxx", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as root:
        doc = write(root, "ARCHITECTURE.md", TABLE)
        for path, text in FILES.items():
            write(root, path, text)
        links = write(root, "link_exceptions.txt", LISTED)
        includes = write(root, "include_exceptions.txt", "")
        for level in ("O0", "O2"):
            listing, unity = build(root, args.cxx, level)
            if level == "O2" and not inlined(unity):
                failures.append("at -O2 the compiler did not inline Low_Inner into Low_Outer: the case shows nothing")
            out = run([sys.executable, os.path.join(args.tools, "link_layers.py"), "--objects", listing, "--root",
                       root, "--doc", doc, "--exceptions", links, "--show"])
            if out.returncode != 0 or "Files/Low/Low_Outer.cpp" in out.stdout:
                failures.append(f"link check at -{level}:\n{out.stdout}{out.stderr}")
        # A low header declaring the high function: away from its body until the declaration moves up.
        write(root, "Files/Low/Low_Inner.h", "#pragma once\nvoid Low_Inner(int n);\nvoid High_Call(int n);\n")
        check = [sys.executable, os.path.join(args.tools, "include_layers.py"), "--root", root, "--doc", doc,
                 "--exceptions", includes]
        out = run(check)
        if out.returncode == 0 or "Files/Low/Low_Inner.h: declares High_Call of Files/High/High_Call.cpp" not in out.stdout:
            failures.append(f"include check with the low header declaring High_Call:\n{out.stdout}{out.stderr}")
        write(root, "Files/Low/Low_Inner.h", "#pragma once\nvoid Low_Inner(int n);\n")
        write(root, "Files/High/High_Call.h", "#pragma once\nvoid High_Call(int n);\n")
        out = run(check)
        if out.returncode != 0 or "headers away from their bodies: 0" not in out.stdout:
            failures.append(f"include check with the declaration beside its body:\n{out.stdout}{out.stderr}")
    for failure in failures:
        print(f"error: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
