#!/usr/bin/env python3
"""Checks that the runner's sources include only their own layer and those below it.

The layers are the table under "## Layers" in ARCHITECTURE.md: one row a layer, bottom first, its folders in
backticks. A source belongs to the longest folder (or file) of the table that its path starts with; an include of a
project file belongs to the target's. An include whose target stands in a later row than its source is upward: it
fails unless include_layers_exceptions.txt beside this script lists it (source, include, reason). A listed include
that is no longer upward, or no longer there, fails too, so the list only shrinks.

A header stands beside its body: a header whose .cpp of the same name lies in another folder fails unless the
exceptions file lists the pair (header, body, reason) too, and a listed pair that stands together again fails. So
does a header that declares a function whose only bodies lie in a later row than the header (a function of a higher
layer declared low, where a lower source could call it with no include of the higher layer): such a header is away
from its bodies too, and its listed pair (with its body of the same name) covers it.

It prints what it counts: the sources with an upward include, the headers away from their bodies, and the cycles
among the table's folders over all includes and over the includes of headers by headers.

  include_layers.py [--root DIR] [--doc FILE] [--exceptions FILE] [--list]
--list prints every upward include in the exceptions file's form (to start a list, or to see them all).
"""
import argparse
import os
import re
import sys

TOPS = ("Files", "Platform", "Linux")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ENTRY = re.compile(r"`([^`]+)`")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# A free function declared (ending in ';') or defined (ending in '{') at the start of a line: a return type, the
# name, its parameters. Members stand indented in their class, and a qualified name (A::B) is a member's body.
FUNCTION = r"^(?!typedef\b|using\b|return\b|static\b|friend\b|#)(?:[A-Za-z_][\w:<>,*&]*[ \t*&]+)+?[*&]*(\w+)\s*\([^;{}]*\)[\w\s]*"
DECLARATION = re.compile(FUNCTION + ";", re.M)
DEFINITION = re.compile(FUNCTION + r"\{", re.M)
BUILTIN = re.compile(r"^QZ_BUILTIN\((\w+)\)\s*([;{])", re.M)
NOT_NAMES = {"if", "while", "for", "switch", "return", "sizeof", "decltype", "static_assert", "alignof", "defined"}


def read_layers(doc):
    """The table under '## Layers': {folder: layer}, in the document's order."""
    layers = {}
    lines = open(doc, encoding="utf-8").read().splitlines()
    try:
        start = lines.index("## Layers")
    except ValueError:
        sys.exit(f"{doc}: no '## Layers' section")
    in_table = False
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if not line.startswith("|"):
            if in_table:
                break
            continue
        in_table = True
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not cells[0].isdigit():
            continue  # the heading row and its rule
        for folder in ENTRY.findall(cells[1]):
            if folder in layers:
                sys.exit(f"{doc}: {folder} stands in two layers")
            layers[folder] = int(cells[0])
    if not layers:
        sys.exit(f"{doc}: the '## Layers' section has no table of layers")
    return layers


def owner(path, layers):
    """The table's entry that holds path: the longest one its path starts with."""
    parts = path.split("/")
    for n in range(len(parts), 0, -1):
        key = "/".join(parts[:n])
        if key in layers:
            return key
    return None


def sources(root):
    found = []
    for top in TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def includes(root, source):
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m and m.group(1).split("/")[0] in TOPS:
                yield m.group(1)


def headers_away(files):
    """{header: body} for every header whose .cpp of the same name is in another folder."""
    bodies = {}
    for f in files:
        if f.endswith(".cpp"):
            bodies.setdefault(os.path.basename(f)[:-4], []).append(f)
    away = {}
    for f in files:
        if f.endswith(".h"):
            mine = bodies.get(os.path.basename(f)[:-2], [])
            if mine and all(os.path.dirname(b) != os.path.dirname(f) for b in mine):
                away[f] = mine[0]
    return away


def code(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return COMMENT.sub(" ", f.read())


def declared_above(root, files, layers):
    """{header: {a body: [functions]}} for every header declaring functions whose bodies all lie in sources of
    later rows than the header's."""
    declared, bodies = {}, {}
    for f in files:
        text = code(root, f)
        names = [m.group(1) for m in DEFINITION.finditer(text)]
        names += [m.group(1) for m in BUILTIN.finditer(text) if m.group(2) == "{"]
        for name in names:
            bodies.setdefault(name, set()).add(f)
        if f.endswith(".h"):
            mine = declared.setdefault(f, set())
            mine.update(m.group(1) for m in DECLARATION.finditer(text) if m.group(1) not in NOT_NAMES)
            mine.update(m.group(1) for m in BUILTIN.finditer(text) if m.group(2) == ";")
    found = {}
    for header, names in declared.items():
        mine = owner(header, layers)
        if mine is None:
            continue
        for name in sorted(names):
            where = bodies.get(name, set()) - {header}
            if where and all(owner(b, layers) and layers[owner(b, layers)] > layers[mine] for b in where):
                found.setdefault(header, {}).setdefault(min(where), []).append(name)
    return found


def read_exceptions(path, wanted="a source, an include and a reason"):
    """{(first, second): reason} of a list of three fields a line; '#' lines and empty ones are comments."""
    listed = {}
    problems = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split(None, 2)
        if len(fields) < 3:
            problems.append(f"{path}:{number}: wants {wanted}")
            continue
        listed[(fields[0], fields[1])] = fields[2]
    return listed, problems


def cycles(edges):
    """The strongly connected components of more than one node (Tarjan's, without recursion)."""
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, targets = work[-1]
            advanced = False
            for target in targets:
                if target not in index:
                    index[target] = low[target] = counter
                    counter += 1
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(edges.get(target, ())))))
                    advanced = True
                    break
                if target in on_stack:
                    low[node] = min(low[node], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return sorted(found, key=lambda c: (-len(c), c))


def describe(name, components, total):
    if not components:
        print(f"folder cycles over {name}: none")
        return
    print(f"folder cycles over {name}: {len(components)}")
    for c in components:
        print(f"  {len(c)} of {total} folders: {', '.join(c)}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--doc", help="the document with the layer table (ARCHITECTURE.md of the root)")
    parser.add_argument("--exceptions", help="the list of upward references that stand (include_layers_exceptions.txt beside this script)")
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    root = args.root
    layers = read_layers(args.doc or os.path.join(root, "ARCHITECTURE.md"))
    exceptions_path = args.exceptions or os.path.join(here, "include_layers_exceptions.txt")
    listed, problems = read_exceptions(exceptions_path)

    upward = {}  # (source, include) -> (source layer, include layer)
    all_edges, header_edges = {}, {}
    files = sources(root)
    for source in files:
        mine = owner(source, layers)
        if mine is None:
            problems.append(f"{source}: its folder is in no layer of ARCHITECTURE.md's table")
            continue
        for target in includes(root, source):
            theirs = owner(target, layers)
            if theirs is None:
                problems.append(f"{source}: includes {target}, whose folder is in no layer")
                continue
            if theirs != mine:
                all_edges.setdefault(mine, set()).add(theirs)
                if source.endswith(".h") and target.endswith(".h"):
                    header_edges.setdefault(mine, set()).add(theirs)
            if layers[theirs] > layers[mine]:
                upward[(source, target)] = (layers[mine], layers[theirs])

    if args.list:
        for (source, target), (a, b) in sorted(upward.items()):
            print(f"{source} {target} {listed.get((source, target), f'layer {a} includes layer {b}')}")
        return 0

    for (source, target), (a, b) in sorted(upward.items()):
        if (source, target) not in listed:
            problems.append(f"{source}: includes {target} of layer {b} from layer {a} (upward)")
    for source, target in sorted(listed):
        if (source, target) not in upward and not target.endswith(".cpp"):
            problems.append(f"{exceptions_path}: {source} {target} is no longer an upward include: drop the line")

    away = headers_away(files)
    for header, found in sorted(declared_above(root, files, layers).items()):
        if header not in away:
            away[header] = min(found)
        if (header, away[header]) not in listed:
            for body, names in sorted(found.items()):
                problems.append(f"{header}: declares {', '.join(names[:4])}{' ...' if len(names) > 4 else ''}"
                                f" of {body} (layer {layers[owner(body, layers)]}) from layer"
                                f" {layers[owner(header, layers)]}: put them in a header beside their bodies")
    for header, body in sorted(away.items()):
        if (header, body) not in listed and os.path.basename(header)[:-2] == os.path.basename(body)[:-4]:
            problems.append(f"{header}: stands away from its body {body}")
    for source, target in sorted(listed):
        if target.endswith(".cpp") and away.get(source) != target:
            problems.append(f"{exceptions_path}: {source} {target} stand together: drop the line")

    upward_sources = {source for source, _ in upward}
    print(f"sources with an upward include: {len(upward_sources)} of {len(files)}"
          f" ({sum(1 for s in upward_sources if s.endswith('.h'))} headers)")
    print(f"upward includes: {len(upward)}")
    print(f"headers away from their bodies: {len(away)}")
    folders = len(set(layers))
    describe("all includes", cycles(all_edges), folders)
    describe("header-to-header includes", cycles(header_edges), folders)
    for problem in problems:
        print(f"error: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
