#!/usr/bin/env python3
"""Checks that the runner's compiled code refers only to its own layer and those below it.

The layers are ARCHITECTURE.md's table, read as tools/include_layers.py reads it. This check looks at what links,
not at what is included: every symbol that the runner's objects refer to (the relocations of their code and data,
what nm shows as undefined, and the references between the files of one unity batch) is resolved against the
object that defines it, and the reference is upward when the defining source stands in a later layer than the
referring one. An upward reference fails unless link_layers_exceptions.txt beside this script lists its pair of
files (the referring source, the defining source, and why); a listed pair that no longer refers upward fails too,
so the list only shrinks.

Sources, not objects: a unity batch compiles up to 16 files into one object, so each function of an object is
mapped to the source that defines it by the compiler's stack-usage lines (-fstack-usage writes a .su beside each
object, one line a function: file:line:column and its name); a relocation belongs to the function whose bytes
hold it, and so to that function's source (a header for its inline functions). A datum, or code the compiler
does not name (static construction, exception tables), belongs to the source of its object that names the
symbol. A reference in a function whose source does not name the symbol was inlined there from another file of
the batch, and is that file's. So the check holds alike in a build with batches and in one without, inlined or
not, with shared or static libraries.

  link_layers.py --objects FILE [--root DIR] [--doc FILE] [--exceptions FILE] [--list] [--show]
FILE lists the runner's objects, one a line (the build writes it: quillory_runner_objects.txt). --list prints every
upward pair in the exceptions file's form; --show prints every upward reference with its symbol.
"""
import argparse
import bisect
import collections
import functools
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_layers  # noqa: E402  (the same table and the same owner rule)

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
IDENT = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
DEFINED_BINDS = ("GLOBAL", "WEAK", "UNIQUE")
# Words of template arguments that name no source's type.
COMMON_WORDS = {"int", "unsigned", "signed", "char", "short", "long", "float", "double", "bool", "void", "const",
                "volatile", "std", "__cxx11", "char_traits", "allocator", "basic_string", "true", "false", "nullptr_t"}


def inside(path, base):
    """Whether path lies under the folder base."""
    return os.path.commonpath([os.path.abspath(path), os.path.abspath(base)]) == os.path.abspath(base)


class Source:
    """A compiled file: its path relative to the root (or 'generated/NAME'), and its layer."""

    def __init__(self, path, layer):
        self.path, self.layer = path, layer


class Objects:
    """The runner's objects with their sources, symbols, functions and relocations."""

    def __init__(self, root, layers, object_files):
        self.root, self.layers = root, layers
        self.problems = []
        self.text = {}
        self.sources = {o: self.sources_of(o) for o in object_files}
        self.read_elf(object_files)
        self.index_kinds()
        self.demangle()
        self.read_stack_usage(object_files)

    # --- the sources an object was compiled from -------------------------------------------------------------

    def layer_of(self, path):
        entry = include_layers.owner(path, self.layers)
        return None if entry is None else self.layers[entry]

    def generated_layer(self, path):
        """A generated source stands where the first runner header it includes stands."""
        for line in open(path, encoding="utf-8", errors="replace"):
            m = INCLUDE.match(line)
            if m and self.layer_of(m.group(1)) is not None:
                return self.layer_of(m.group(1))
        return None

    def source(self, path):
        path = os.path.normpath(path)
        rel = os.path.relpath(path, self.root)
        if not rel.startswith(".."):
            layer = self.layer_of(rel)
            if layer is not None:
                return Source(rel, layer)
        layer = self.generated_layer(path) if path.endswith(".cpp") and os.path.exists(path) else None
        if layer is None:
            self.problems.append(f"{path}: compiled into the runner but in no layer of ARCHITECTURE.md's table")
            return None
        return Source("generated/" + os.path.basename(path), layer)

    def sources_of(self, obj):
        stem = obj[:-2]  # without ".o"
        if re.search(r"/Unity/unity_[^/]*\.cxx$", stem):
            found = []
            for line in open(stem, encoding="utf-8"):
                m = INCLUDE.match(line)
                if m:
                    found.append(self.source(m.group(1)))
            return [s for s in found if s]
        marker = ".dir" + os.sep
        rel = stem[stem.index(marker) + len(marker):] if marker in stem else os.path.basename(stem)
        build = stem[:stem.index(os.sep + "CMakeFiles" + os.sep)] if os.sep + "CMakeFiles" + os.sep in stem else ""
        for candidate in (os.path.join(self.root, rel), os.path.join(build, rel)):
            if os.path.exists(candidate):
                s = self.source(candidate)
                return [s] if s else []
        self.problems.append(f"{obj}: no source found for this object")
        return []

    # --- symbols, sections and relocations ------------------------------------------------------------------

    def read_elf(self, object_files):
        self.symbols = {}    # obj -> list of symbol rows (name, section index or None, value, size, type, bind)
        self.sections = {}   # obj -> {index: name}
        self.relocs = {}     # obj -> list of (target section index, offset, symbol name)
        self.defined = collections.defaultdict(list)  # symbol -> objects defining it (not locally)
        for start in range(0, len(object_files), 200):
            chunk = object_files[start:start + 200]
            out = subprocess.run(["readelf", "-W", "-S", "-s", "-r"] + chunk, capture_output=True, text=True)
            if out.returncode != 0:
                sys.exit(f"readelf failed: {out.stderr.strip()}")
            self.parse_readelf(out.stdout, len(chunk) == 1 and chunk[0])

    def parse_readelf(self, text, only):
        obj = only or None
        rela_target = {}  # offset of a RELA section -> the section it relocates
        target = None
        mode = None
        for line in text.splitlines():
            if line.startswith("File: "):
                obj = line[6:].strip()
                rela_target = {}
                continue
            if not line.strip():
                continue
            if line.startswith("Section Headers:"):
                mode = "sections"
                self.sections[obj] = {}
                self.symbols[obj] = []
                self.relocs[obj] = []
                continue
            if line.startswith("Symbol table"):
                mode = "symbols"
                continue
            if line.startswith("Relocation section"):
                m = re.search(r"at offset (0x[0-9a-f]+)", line)
                target = rela_target.get(int(m.group(1), 16))
                mode = "relocs"
                continue
            if mode == "sections":
                m = re.match(r"\s*\[\s*(\d+)\]\s+(\S*)\s+(\S+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+[0-9a-f]+\s+[0-9a-f]+\s+"
                             r"(\S*)\s+(\d+)\s+(\d+)\s+\d+", line)
                if m:
                    index, name, kind = int(m.group(1)), m.group(2), m.group(3)
                    self.sections[obj][index] = name
                    if kind in ("RELA", "REL"):
                        rela_target[int(m.group(4), 16)] = int(m.group(7))
            elif mode == "symbols":
                parts = line.split()
                if len(parts) < 8 or not parts[0].endswith(":") or parts[0] == "Num:":
                    continue
                value, size, kind, bind, ndx, name = parts[1], parts[2], parts[3], parts[4], parts[6], parts[7]
                section = None if ndx in ("UND", "ABS", "COM") else int(ndx) if ndx.isdigit() else None
                size = int(size, 16) if size.startswith("0x") else int(size)
                self.symbols[obj].append((name, section, int(value, 16), size, kind, bind))
                if section is not None and bind in DEFINED_BINDS:
                    self.defined[name].append(obj)
            elif mode == "relocs" and target is not None:
                parts = line.split()
                if len(parts) >= 5 and re.fullmatch(r"[0-9a-f]{16}", parts[0]):
                    name = parts[4]
                    if not name.startswith("."):  # section symbols and .LC labels stay inside the object
                        self.relocs[obj].append((target, int(parts[0], 16), name))

    def index_kinds(self):
        """Per object, {a symbol it defines: (its type, its binding)}."""
        self.kinds = {}
        for obj, rows in self.symbols.items():
            self.kinds[obj] = {name: (kind, bind) for name, section, _, _, kind, bind in rows if section is not None}

    def demangle(self):
        names = sorted({r[2] for rows in self.relocs.values() for r in rows}
                       | {s[0] for rows in self.symbols.values() for s in rows})
        out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout.splitlines()
        self.pretty = dict(zip(names, out)) if len(out) == len(names) else {n: n for n in names}

    # --- which source defines each function: the compiler's stack-usage lines -------------------------------

    def read_stack_usage(self, object_files):
        """Per object, {a function's name: [(its qualified name, its source or None outside the runner)]}."""
        self.su = {}
        for obj in object_files:
            su = obj[:-2] + ".su"
            if not os.path.exists(su):
                self.problems.append(f"{su}: missing (the runner is compiled with -fstack-usage for this check)")
                continue
            names = collections.defaultdict(list)
            for line in open(su, encoding="utf-8", errors="replace"):
                m = re.match(r"(.+?):(\d+):(\d+):", line)
                if not m:
                    continue
                path = self.resolve(m.group(1), obj)
                src = self.source_for(path) if path else None
                pretty = line[m.end():].split("\t", 1)[0].split(" [with ", 1)[0]
                entry = (qualified(pretty), src)
                # By the name the line gives, and by the name written where it points (a macro may define it).
                keys = {base_name(pretty)}
                if path:
                    keys.add(self.name_at(path, int(m.group(2)), int(m.group(3))))
                for key in keys:
                    if key and entry not in names[key]:
                        names[key].append(entry)
            self.su[obj] = names

    def resolve(self, path, obj):
        """A path as the compiler wrote it (absolute, or relative to the build), as it is found here."""
        build = obj[:obj.index(os.sep + "CMakeFiles" + os.sep)] if os.sep + "CMakeFiles" + os.sep in obj else ""
        candidate = os.path.normpath(os.path.join(build, path))
        if os.path.exists(candidate) and any(inside(candidate, base) for base in (self.root, build) if base):
            return candidate
        # A cached object compiled in another checkout names that checkout's files (which may still be
        # there): find ours first.
        parts = path.split("/")
        for i in range(len(parts)):
            if parts[i] in include_layers.TOPS or parts[i] == "generated":
                for base in (self.root, build):
                    candidate = os.path.join(base, *parts[i:])
                    if os.path.exists(candidate):
                        return candidate
        # Outside the runner (the system's headers).
        if os.path.isabs(path) and os.path.exists(path):
            return os.path.normpath(path)
        return None

    def lines(self, path):
        if path not in self.text:
            self.text[path] = open(path, encoding="utf-8", errors="replace").read().splitlines()
        return self.text[path]

    def name_at(self, path, line, column):
        """The function's name where the compiler says it is defined."""
        lines = self.lines(path)
        if not 0 < line <= len(lines):
            return None
        m = IDENT.match(lines[line - 1], column - 1 + (lines[line - 1][column - 1:column] == "~"))
        return m.group(0) if m else None

    def source_for(self, path):
        if not hasattr(self, "_sources"):
            self._sources = {}
        if path not in self._sources:
            rel = os.path.relpath(path, self.root)
            if not rel.startswith("..") and self.layer_of(rel) is not None:
                self._sources[path] = Source(rel, self.layer_of(rel))
            elif path.endswith(".cpp") and self.generated_layer(path) is not None:
                self._sources[path] = Source("generated/" + os.path.basename(path), self.generated_layer(path))
            else:
                self._sources[path] = None  # a system or outside header
        return self._sources[path]


@functools.lru_cache(maxsize=None)
def base_name(pretty):
    """The identifier a definition is found by: 'A::B<int>::Run(int) const' -> 'Run', 'vtable for C' -> 'C'."""
    for prefix in ("vtable for ", "typeinfo for ", "typeinfo name for ", "guard variable for ", "VTT for ",
                   "construction vtable for ", "non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to ",
                   "reference temporary #0 for ", "TLS init function for ", "TLS wrapper function for "):
        if pretty.startswith(prefix):
            pretty = pretty[len(prefix):]
    s = re.sub(r" \[clone [^\]]*\]", "", pretty)
    s = re.sub(r"\[abi:[^\]]*\]", "", s)
    if "{lambda" in s:
        s = s[:s.index("{lambda")].rstrip(":")
    s = strip_tail(s, "(", ")", (" const", " volatile", " &", " &&", " noexcept"))
    s = strip_tail(s, "<", ">", ())
    last = split_scope(s)[-1].lstrip("~")
    if last.startswith("operator"):
        return "operator"
    m = re.search(r"[A-Za-z_][A-Za-z_0-9]*$", last)
    return m.group(0) if m else last


@functools.lru_cache(maxsize=None)
def qualified(pretty):
    """A function's scopes and name without return type, parameters or template arguments:
    'void ns::{anonymous}::Run<int>(int) const' and 'ns::(anonymous namespace)::Run<int>(int) const' alike."""
    s = re.sub(r" \[clone [^\]]*\]", "", pretty.replace("(anonymous namespace)", "{anonymous}"))
    s = re.sub(r"\[abi:[^\]]*\]", "", s)
    s = strip_tail(s, "(", ")", (" const", " volatile", " &", " &&", " noexcept"))
    depth, start = 0, 0
    for i, c in enumerate(s):  # the last word outside template arguments: the return type goes
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == " " and depth == 0 and not s[max(0, i - 8):i].endswith("operator"):
            start = i + 1
    parts = [strip_tail(p, "<", ">", ()).lstrip("*&") for p in split_scope(s[start:])]
    return "::".join(parts)


def template_arguments(pretty):
    """The identifiers inside the template arguments of a demangled name."""
    found, depth, start = set(), 0, 0
    for i, c in enumerate(pretty):
        if c == "<" and not pretty[max(0, i - 8):i].endswith("operator"):
            if depth == 0:
                start = i
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
            if depth == 0:
                found |= set(IDENT.findall(pretty[start:i]))
    return found


def strip_tail(s, open_c, close_c, suffixes):
    changed = True
    while changed:
        changed = False
        for suffix in suffixes:
            if s.endswith(suffix):
                s, changed = s[:-len(suffix)], True
    if not s.endswith(close_c):
        return s
    depth = 0
    for i in range(len(s) - 1, -1, -1):
        if s[i] == close_c:
            depth += 1
        elif s[i] == open_c:
            depth -= 1
            if depth == 0:
                return s[:i]
    return s


def split_scope(s):
    parts, depth, start = [], 0, 0
    i = 0
    while i < len(s):
        c = s[i]
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif c == ":" and depth == 0 and s[i:i + 2] == "::":
            parts.append(s[start:i])
            start = i + 2
            i += 1
        i += 1
    parts.append(s[start:])
    return parts


class Check:
    def __init__(self, objects):
        self.o = objects
        self.idents, self.texts, self.definer_memo = {}, {}, {}

    def identifiers(self, src):
        """The identifiers of a source's code (comments left out)."""
        if src.path not in self.idents:
            self.idents[src.path] = set(IDENT.findall(self.code(src)))
        return self.idents[src.path]

    def naming(self, obj, name):
        """The sources of an object whose code names the symbol's identifier."""
        ident = base_name(self.o.pretty.get(name, name))
        return [s for s in self.o.sources[obj] if ident in self.identifiers(s)]

    def functions(self, obj):
        """Per section, the defined functions and data sorted by address: (start, end, name, kind)."""
        table = collections.defaultdict(list)
        for name, section, value, size, kind, _ in self.o.symbols[obj]:
            if section is not None and kind in ("FUNC", "OBJECT") and size > 0:
                table[section].append((value, value + size, name, kind))
        for rows in table.values():
            rows.sort()
        return table

    def definers(self, obj, name):
        """The sources that define a symbol of an object: its function's stack-usage line, else the sources
        naming it (those where it looks defined, when there are several); None when it is defined outside
        the runner (a system header's function)."""
        key = (obj, name)
        if key not in self.definer_memo:
            self.definer_memo[key] = self.find_definers(obj, name)
        return self.definer_memo[key]

    def find_definers(self, obj, name):
        pretty = self.o.pretty.get(name, name)
        ident = base_name(pretty)
        kind, bind = self.o.kinds[obj].get(name, ("", ""))
        if kind == "FUNC":
            entries = self.o.su.get(obj, {}).get(ident, [])
            if len(entries) > 1:
                same = [e for e in entries if e[0] == qualified(pretty)]
                entries = same or entries
            if entries:
                found = []
                for _, src in entries:
                    if src is None:
                        return None
                    if src not in found:
                        found.append(src)
                return found
        members = self.class_members(obj, pretty)
        if members:
            return members
        definition = re.compile(r"^(?!extern\b)[A-Za-z_][^()=\n]*[\s*&:]" + re.escape(ident)
                                + r"\s*(\[[^\]\n]*\]\s*)*[=;{]", re.M)
        if bind in ("WEAK", "UNIQUE"):
            # Defined in every object that uses it: an inline variable or a template's, in a header.
            headers = [h for h in self.headers() if ident in self.identifiers(h) and definition.search(self.code(h))]
            if headers:
                return headers
        found = self.naming(obj, name) or list(self.o.sources[obj])
        if len(found) > 1:
            defining = [s for s in found if definition.search(self.code(s))]
            found = defining or found
        return found

    def headers(self):
        if not hasattr(self, "_headers"):
            self._headers = []
            for path in include_layers.sources(self.o.root):
                if path.endswith(".h") and self.o.layer_of(path) is not None:
                    self._headers.append(Source(path, self.o.layer_of(path)))
        return self._headers

    def code(self, src):
        """A source's text without its comments."""
        if src.path not in self.texts:
            path = os.path.join(self.o.root, src.path)
            text = open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""
            self.texts[src.path] = COMMENT.sub(" ", text)
        return self.texts[src.path]

    def referrers(self, obj, holder, name):
        """The sources whose code holds a reference: the function's or datum's that holds it. Code that a
        template instantiates (a hash function, an element's destructor, a comparison for std::sort) is the
        instantiating source's: the one naming the symbol, else one naming the template's arguments."""
        own = self.o.sources[obj]
        if holder is None:
            return self.naming(obj, name) or own
        symbol, kind = holder[2], holder[3]
        if kind != "FUNC":
            return self.data_sources(obj, symbol)
        pretty = self.o.pretty.get(symbol, symbol)
        # Code the compiler names after no source (static construction) is the sources naming the symbol.
        found = self.definers(obj, symbol) if base_name(pretty) in self.o.su.get(obj, {}) else None
        own_paths = {s.path for s in own}
        instantiated = template_arguments(strip_tail(pretty, "(", ")", (" const", " volatile", " &", " &&")))
        if found is None or (instantiated and all(s.path not in own_paths for s in found)):
            by_target = self.naming(obj, name)
            if by_target:
                return by_target
            arguments = instantiated - COMMON_WORDS
            by_argument = [s for s in own if arguments & self.identifiers(s)]
            return by_argument or found or own
        return self.inlined_from(obj, name, found)

    def inlined_from(self, obj, name, found):
        """A reference in the bytes of a function whose source never names the symbol came with a function
        the compiler inlined there from another source of the batch (a unity build at -O2): it is that
        source's, the one naming the symbol, as it is in a build that inlines nothing."""
        ident = base_name(self.o.pretty.get(name, name))
        if ident == "operator" or any(ident in self.identifiers(s) for s in found):
            return found
        return [s for s in self.naming(obj, name) if s.path not in {f.path for f in found}] or found

    def class_members(self, obj, pretty):
        """For a class's vtable or type information: the sources that define its member functions here."""
        m = re.match(r"(vtable|VTT|typeinfo|typeinfo name|construction vtable) for (.*)", pretty)
        if not m:
            return []
        scope = qualified(m.group(2) + "::x")[:-3] + "::"
        members = []
        for entries in self.o.su.get(obj, {}).values():
            for name, src in entries:
                if src and name.startswith(scope) and src.path not in {x.path for x in members}:
                    members.append(src)
        return members

    def data_sources(self, obj, symbol):
        """The sources of a datum of an object: a class's vtable or type information is the sources that
        define the class's member functions here; another datum the sources where it looks defined."""
        return self.definers(obj, symbol) or self.naming(obj, symbol) or self.o.sources[obj]

    def run(self):
        """{(referring source, defining source): {symbol}} for every upward reference."""
        upward = collections.defaultdict(set)
        definer_cache = {}
        for obj in sorted(self.o.sources):
            if not self.o.sources[obj]:
                continue
            table = self.functions(obj)
            starts = {sec: [r[0] for r in rows] for sec, rows in table.items()}
            referrer_cache = {}
            for section, offset, name in self.o.relocs[obj]:
                if name not in definer_cache:
                    found = {}
                    for owner in self.o.defined.get(name, ()):
                        if not self.o.sources[owner]:
                            continue
                        defs = self.definers(owner, name)
                        if defs is None:
                            found = {}
                            break
                        for d in defs:
                            found[d.path] = d
                    definer_cache[name] = list(found.values())
                defs = definer_cache[name]
                if not defs:
                    continue  # defined outside the runner
                low = min(d.layer for d in defs)
                # The function or datum whose bytes hold the reference.
                rows = table.get(section, [])
                i = bisect.bisect_right(starts.get(section, []), offset) - 1
                holder = rows[i] if i >= 0 and offset < rows[i][1] else None
                key = (holder[2], name) if holder else ("", name)
                if key not in referrer_cache:
                    referrer_cache[key] = self.referrers(obj, holder, name)
                for ref in referrer_cache[key]:
                    if ref.layer < low:
                        upward[(ref, min(defs, key=lambda d: d.layer))].add(self.o.pretty.get(name, name))
        return upward


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--objects", required=True, help="a file listing the runner's objects, one a line")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--doc", help="the document with the layer table (ARCHITECTURE.md of the root)")
    parser.add_argument("--exceptions", help="the list of upward references that stand (link_layers_exceptions.txt beside this script)")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--show", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    layers = include_layers.read_layers(args.doc or os.path.join(root, "ARCHITECTURE.md"))
    files = [os.path.normpath(line.strip()) for line in open(args.objects, encoding="utf-8") if line.strip()]
    objects = Objects(root, layers, files)
    problems = list(objects.problems)
    upward = Check(objects).run()
    pairs = {(a.path, b.path): (a, b, symbols) for (a, b), symbols in upward.items()}

    exceptions_path = args.exceptions or os.path.join(here, "link_layers_exceptions.txt")
    listed, listed_problems = include_layers.read_exceptions(exceptions_path,
                                                             "a referring source, a defining source and a reason")
    problems += listed_problems

    if args.list:
        for (a, b), (ra, rb, symbols) in sorted(pairs.items()):
            names = sorted({base_name(s) for s in symbols})
            told = f"refers to {', '.join(names[:4])}{' ...' if len(names) > 4 else ''} (layer {ra.layer} to {rb.layer})"
            print(f"{a} {b} {listed.get((a, b), told)}")
        return 0
    if args.show:
        for (a, b), (ra, rb, symbols) in sorted(pairs.items()):
            print(f"{a} ({ra.layer}) -> {b} ({rb.layer})")
            for s in sorted(symbols):
                print(f"    {s}")

    for (a, b), (ra, rb, symbols) in sorted(pairs.items()):
        if (a, b) not in listed:
            problems.append(f"{a}: refers to {', '.join(sorted(symbols)[:3])}{' ...' if len(symbols) > 3 else ''}"
                            f" of {b} (layer {rb.layer}) from layer {ra.layer} (upward)")
    for a, b in sorted(listed):
        if (a, b) not in pairs:
            problems.append(f"{exceptions_path}: {a} {b} no longer refers upward: drop the line")

    referring = {a for a, _ in pairs}
    print(f"objects: {len(files)}, sources: {sum(len(s) for s in objects.sources.values())}")
    print(f"sources with an upward reference: {len(referring)}")
    print(f"upward references: {sum(len(s) for _, _, s in pairs.values())} (symbols), {len(pairs)} (pairs of sources)")
    for problem in problems:
        print(f"error: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
