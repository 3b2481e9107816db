#!/usr/bin/env python3
"""The hot-reload development server: serves a project folder to the game's
hot-reload client, on this machine only.

    python3 tools/tesslet-server.py [--port 5100] [--password TEXT] [--timeout 30] [FOLDER]

The client (the game's obj_tesslet) polls it once a second:

  GET /init?password=P&version=105&config=C&runtime=R&buildDate=D
      introduces the client. A password other than --password gets 403.
      The reply gives the client its guid and what the project declares:
      the shader names, the scripts' signatures, the global variables, the
      macros and the enums. Script files changed from then on are sent.
  GET /update?guid=G[&sprites0=a+b][&sprites1=...][&shaders0=...]
                    [&shaders1=...][&rooms0=...][&rooms1=...]
      asks what changed since the client's last request. Flag 1 starts
      watching the named sprites, shaders or rooms, flag 0 stops; only
      watched ones are sent, and only once they change after the watching
      began. Script files are always watched.

The folder (FOLDER, the current one by default):

  scripts/NAME.vrs        a script file; sent as name and ident NAME (a file
                          named by a compiled event, vrs_Object_OBJ_EVENT_N,
                          replaces that event)
  shaders/NAME.vsh, .fsh  a shader's vertex and fragment sources
  sprites/NAME/           a sprite: its frames, the PNG files in name order
                          (numbers by value), and sprite.json with any of
                          xorig, yorig, sepMasks, bboxMode, bboxLeft,
                          bboxTop, bboxRight, bboxBottom, colKind and
                          colTolerance
  rooms/NAME.json         a room's data, sent as the text it is
  project.json            {"scripts": {"NAME": "NAME(a, b)"}, "globals":
                          ["g"], "macros": {"M": "4 * 2"}, "enums": {"E":
                          "enum E { A, B }"}, "animCurves": ["ac"]}; every
                          script file not listed is NAME(...)

Only requests addressed to this machine are answered: a Host header other
than localhost, 127.0.0.1 or [::1] (with or without a port) gets 403, so
that a page in a browser cannot reach the server through a name of its
own that it points here (DNS rebinding). The refusal is logged.

A file is taken as changed when its modification time or its size does;
nothing is cached between requests but those two. Requests are logged on
standard error without their query, so the password never appears there.
With a password set, an /update from a guid this server did not give
gets 403; without one, an unknown guid (the server was restarted) is
taken as a new client from then on. Each connection has its own thread:
replies are made one at a time but written side by side, and a
connection that sends no request or does not take its reply within
--timeout seconds is closed. Python 3 standard library only.
"""

import argparse
import base64
import hmac
import json
import os
import re
import sys
import threading
import urllib.parse
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PROTOCOL_VERSION = 105
SPRITE_DEFAULTS = (
    ("xorig", 0), ("yorig", 0), ("sepMasks", False), ("bboxMode", 0), ("bboxLeft", 0), ("bboxTop", 0),
    ("bboxRight", 0), ("bboxBottom", 0), ("colKind", 1), ("colTolerance", 0))
WATCH_KINDS = ("sprites", "shaders", "rooms")
JSON = "application/json"
# A Host header that names this machine: localhost in any letter case,
# 127.0.0.1 or [::1], with or without a port.
LOOPBACK_HOST = re.compile(r"(localhost|127\.0\.0\.1|\[::1\])(:[0-9]{1,5})?", re.IGNORECASE | re.ASCII)


def natural_key(name):
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", name)]


def stamp(path):
    """What tells a change: modification time and size; None when absent."""
    try:
        st = os.stat(path)
    except OSError:
        return None
    return (st.st_mtime_ns, st.st_size)


def read_text(path):
    with open(path, "r", encoding="utf-8", errors="replace", newline="") as f:
        return f.read()


class Project:
    """The folder as the replies see it; every call looks at the files anew."""

    def __init__(self, root):
        self.root = os.path.abspath(root)

    def _folder(self, name):
        return os.path.join(self.root, name)

    def _entries(self, folder, suffix):
        try:
            names = sorted(os.listdir(self._folder(folder)))
        except OSError:
            return []
        return [n[: -len(suffix)] for n in names if n.endswith(suffix) and len(n) > len(suffix)]

    def scripts(self):
        return self._entries("scripts", ".vrs")

    def shaders(self):
        return sorted(set(self._entries("shaders", ".vsh")) | set(self._entries("shaders", ".fsh")))

    def rooms(self):
        return self._entries("rooms", ".json")

    def sprites(self):
        try:
            folder = self._folder("sprites")
            return sorted(n for n in os.listdir(folder) if os.path.isdir(os.path.join(folder, n)))
        except OSError:
            return []

    def settings(self):
        path = os.path.join(self.root, "project.json")
        if not os.path.exists(path):
            return {}
        try:
            with open(path, "r", encoding="utf-8") as f:
                value = json.load(f)
            if not isinstance(value, dict):
                raise ValueError("not a JSON object")
            return value
        except (OSError, ValueError) as e:
            log("project.json is not used: %s" % e)
            return {}

    # --- what a kind's item is made of, and its stamp ---

    def script_path(self, name):
        return os.path.join(self._folder("scripts"), name + ".vrs")

    def shader_paths(self, name):
        folder = self._folder("shaders")
        return os.path.join(folder, name + ".vsh"), os.path.join(folder, name + ".fsh")

    def room_path(self, name):
        return os.path.join(self._folder("rooms"), name + ".json")

    def sprite_files(self, name):
        folder = os.path.join(self._folder("sprites"), name)
        try:
            names = os.listdir(folder)
        except OSError:
            return []
        frames = sorted((n for n in names if n.lower().endswith(".png")), key=natural_key)
        files = [os.path.join(folder, n) for n in frames]
        if "sprite.json" in names:
            files.append(os.path.join(folder, "sprite.json"))
        return files

    def names(self, kind):
        return {"scripts": self.scripts, "sprites": self.sprites, "shaders": self.shaders, "rooms": self.rooms}[kind]()

    def stamp(self, kind, name):
        if kind == "scripts":
            return stamp(self.script_path(name))
        if kind == "shaders":
            return tuple(stamp(p) for p in self.shader_paths(name))
        if kind == "rooms":
            return stamp(self.room_path(name))
        files = self.sprite_files(name)
        return tuple((os.path.basename(p), stamp(p)) for p in files)

    def entry(self, kind, name):
        if kind == "scripts":
            return {"name": name, "ident": name, "code": read_text(self.script_path(name))}
        if kind == "shaders":
            vertex, fragment = self.shader_paths(name)
            return {"name": name,
                    "vertex": read_text(vertex) if os.path.exists(vertex) else "",
                    "fragment": read_text(fragment) if os.path.exists(fragment) else ""}
        if kind == "rooms":
            return {"name": name, "json": read_text(self.room_path(name))}
        return self.sprite_entry(name)

    def sprite_entry(self, name):
        files = self.sprite_files(name)
        settings = {}
        frames = []
        for path in files:
            if os.path.basename(path) == "sprite.json":
                try:
                    with open(path, "r", encoding="utf-8") as f:
                        settings = json.load(f)
                except (OSError, ValueError) as e:
                    log("sprites/%s/sprite.json is not used: %s" % (name, e))
                if not isinstance(settings, dict):
                    settings = {}
            else:
                with open(path, "rb") as f:
                    frames.append(base64.b64encode(f.read()).decode("ascii"))
        entry = {"name": name}
        for key, default in SPRITE_DEFAULTS:
            entry[key] = settings.get(key, default)
        entry["frames"] = frames
        return entry

    # --- the init reply's declarations ---

    def declarations(self):
        settings = self.settings()
        signatures = settings.get("scripts") if isinstance(settings.get("scripts"), dict) else {}
        scripts = []
        for name, signature in signatures.items():
            scripts += [name, str(signature)]
        for name in self.scripts():
            if name not in signatures:
                scripts += [name, name + "(...)"]
        macros = []
        for name, value in (settings.get("macros") or {}).items():
            macros += [name, value]
        enums = settings.get("enums") or {}
        return {
            "shaders": self.shaders(),
            "animCurves": list(settings.get("animCurves") or []),
            "scripts": scripts,
            "globals": list(settings.get("globals") or []),
            "macros": macros,
            "enums": list(enums.values()),
            "enumnames": list(enums.keys()),
        }


class Client:
    """One game's view: what it was last sent (by kind, name: stamp) and
    what it watches. Script files are watched from its init on."""

    def __init__(self, project):
        self.sent = {kind: {} for kind in ("scripts",) + WATCH_KINDS}
        self.watched = {kind: set() for kind in WATCH_KINDS}
        for name in project.scripts():
            self.sent["scripts"][name] = project.stamp("scripts", name)

    def watch(self, project, kind, names, on):
        for name in names:
            if on and name not in self.watched[kind]:
                self.watched[kind].add(name)
                self.sent[kind][name] = project.stamp(kind, name)
            elif not on:
                self.watched[kind].discard(name)
                self.sent[kind].pop(name, None)

    def changes(self, project, kind):
        names = project.names(kind)
        if kind != "scripts":
            names = [n for n in names if n in self.watched[kind]]
        out = []
        for name in names:
            now = project.stamp(kind, name)
            if now == self.sent[kind].get(name):
                continue
            try:
                out.append(project.entry(kind, name))
            except OSError as e:  # vanished or unreadable between the two looks
                log("%s %s is not sent: %s" % (kind, name, e))
                continue
            self.sent[kind][name] = now
        return out


def raw_query(query):
    """The client joins its query by hand and escapes nothing, names joined
    with "+": split on "&", the first "=" and "+" only, and take the texts
    as they came (no "+" read as a blank, no "%" sequence decoded)."""
    pairs = {}
    for part in query.split("&"):
        if part:
            key, _, value = part.partition("=")
            pairs[key] = value
    return pairs


def names_of(value):
    return [n for n in value.split("+") if n]


def log(text):
    sys.stderr.write("tesslet-server: %s\n" % text)
    sys.stderr.flush()


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, project, password, version, timeout=30):
        super().__init__(("127.0.0.1", port), Handler)
        self.project = project
        self.password = password
        self.version = version
        self.connection_timeout = timeout
        self.clients = {}
        self.lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    server_version = "tesslet-server"

    def log_message(self, format, *args):  # the default would print the password
        pass

    def setup(self):
        # A connection that sends no request, or does not take its reply,
        # is closed after this long instead of holding its thread for ever.
        self.timeout = self.server.connection_timeout
        super().setup()

    def addressed_here(self):
        """Whether the request names this machine as its host (exactly one
        Host header, a loopback name); a refusal is answered and logged."""
        hosts = self.headers.get_all("Host") or []
        if len(hosts) == 1 and LOOPBACK_HOST.fullmatch(hosts[0]):
            return True
        named = ", ".join(repr(h) for h in hosts) or "none"
        log("refused GET %s: Host %s is not this machine (localhost, 127.0.0.1 or [::1])"
            % (urllib.parse.urlsplit(self.path).path, named))
        self.answer(403, "only requests to localhost, 127.0.0.1 or [::1] are answered\n", "text/plain", None)
        return False

    def do_GET(self):
        if not self.addressed_here():
            return
        parts = urllib.parse.urlsplit(self.path)
        query = raw_query(parts.query)
        # The reply is made under the lock and written after it: a client
        # that does not read its reply holds only its own connection.
        with self.server.lock:
            if parts.path == "/init":
                code, body, kind = self.init(query)
            elif parts.path == "/update":
                code, body, kind = self.update(query)
            else:
                code, body, kind = 404, "no such request\n", "text/plain"
        # Logged before the body goes out, so that a client holding the whole
        # reply knows the line is written.
        log("GET %s %d" % (parts.path, code))
        self.answer(code, body, kind, parts.path)

    def answer(self, code, body, kind, path):
        """Writes the reply; a reply to the path that is not taken is logged."""
        data = body.encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        try:
            self.end_headers()
            self.wfile.write(data)
        except OSError as e:  # the time ran out, or the client went away
            self.close_connection = True
            if path is not None:
                log("the reply to GET %s was not taken: %s" % (path, e))

    def init(self, query):
        password = query.get("password", "")
        if not hmac.compare_digest(password.encode("utf-8"), self.server.password.encode("utf-8")):
            return 403, "wrong password\n", "text/plain"
        project = self.server.project
        guid = str(uuid.uuid4())
        self.server.clients[guid] = Client(project)
        body = {"guid": guid, "version": self.server.version}
        body.update(project.declarations())
        body["files"] = []
        return 200, json.dumps(body), JSON

    def update(self, query):
        guid = query.get("guid", "")
        client = self.server.clients.get(guid)
        project = self.server.project
        if client is None:
            if self.server.password or not guid:
                return 403, "unknown client\n", "text/plain"
            client = self.server.clients[guid] = Client(project)
        for kind in WATCH_KINDS:
            for flag, on in (("0", False), ("1", True)):
                if kind + flag in query:
                    client.watch(project, kind, names_of(query[kind + flag]), on)
        body = {"files": client.changes(project, "scripts"),
                "sprites": client.changes(project, "sprites"),
                "shadersUpd": client.changes(project, "shaders"),
                "rooms": client.changes(project, "rooms")}
        return 200, json.dumps(body), JSON


def main(argv=None):
    parser = argparse.ArgumentParser(description="Serves a project folder to the game's hot-reload client.")
    parser.add_argument("folder", nargs="?", default=".", help="the project folder (the current one)")
    parser.add_argument("--port", type=int, default=5100, help="port on 127.0.0.1 (5100; 0 picks a free one)")
    parser.add_argument("--password", default="", help="what /init must carry (none)")
    parser.add_argument("--reply-version", type=int, default=PROTOCOL_VERSION,
                        help="the protocol version announced, to try clients against older servers (105)")
    parser.add_argument("--timeout", type=float, default=30,
                        help="seconds a connection may wait for its request or take for its reply (30)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.folder):
        parser.error("no folder %s" % args.folder)
    try:
        server = Server(args.port, Project(args.folder), args.password, args.reply_version, args.timeout)
    except (OSError, OverflowError) as e:
        parser.error("cannot listen on 127.0.0.1:%d: %s" % (args.port, e))
    print("tesslet-server: serving %s on http://127.0.0.1:%d" % (server.project.root, server.server_address[1]),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
