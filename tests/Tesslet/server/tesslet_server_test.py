#!/usr/bin/env python3
"""tools/tesslet-server.py on a free loopback port, over a project folder
the cases edit: the replies read with curl (the client's own requests, a
wrong password) and with python3's HTTP client.

    python3 tesslet_server_test.py PATH/TO/tesslet-server.py
"""

import base64
import http.client
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

SERVER = None  # the script under test, from the command line


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def write(path, data, bump=0):
    """Writes the file; bump moves its modification time on by that many
    seconds, so that an edit within one clock tick still shows."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)
    if bump:
        st = os.stat(path)
        os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns + int(bump * 1e9)))


class Running:
    """The server started on a port; its log kept."""

    def __init__(self, folder, *flags):
        self.port = free_port()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([sys.executable, SERVER, "--port", str(self.port), *flags, folder],
                                        stdout=subprocess.PIPE, stderr=self.log, text=True)
        self.banner = self.process.stdout.readline()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def wait_for_log(self, text, seconds=20):
        """Whether the log came to hold the text within the time."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if text in os.pread(self.log.fileno(), 1 << 20, 0).decode("utf-8"):
                return True
            time.sleep(0.01)
        return False

    def get(self, path):
        """(status, body) as python's client reads them."""
        try:
            with urllib.request.urlopen(self.url(path), timeout=10) as r:
                return r.status, r.read().decode("utf-8")
        except urllib.error.HTTPError as e:
            return e.code, e.read().decode("utf-8")

    def json(self, path):
        status, body = self.get(path)
        assert status == 200, (status, body)
        return json.loads(body)

    def curl(self, path):
        out = subprocess.run(["curl", "-s", "-w", "\n%{http_code}", self.url(path)], capture_output=True, text=True,
                             timeout=10, check=True).stdout
        body, _, code = out.rpartition("\n")
        return int(code), body

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.process.stdout.close()
        self.log.seek(0)
        text = self.log.read().decode("utf-8")
        self.log.close()
        return text


class TessletServerTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        write(os.path.join(self.root, "scripts", "StartNewRun.vrs"), "function StartNewRun() { return 1; }\n")
        write(os.path.join(self.root, "scripts", "Helper.vrs"), "function Helper(a) { return a; }\n")
        write(os.path.join(self.root, "shaders", "shFlash.vsh"), "vertex 1\n")
        write(os.path.join(self.root, "shaders", "shFlash.fsh"), "fragment 1\n")
        write(os.path.join(self.root, "rooms", "rmLevel.json"), '{"name": "rmLevel"}')
        write(os.path.join(self.root, "project.json"), json.dumps({
            "scripts": {"StartNewRun": "StartNewRun()"},
            "globals": ["score", "level"],
            "macros": {"M": "4 * 2", "N": 3},
            "enums": {"E": "enum E { A, B }", "F": "enum F { C }"},
        }))
        for name in ("10.png", "2.png"):
            write(os.path.join(self.root, "sprites", "sprPlayer", name), b"\x89PNG frame " + name.encode())
        write(os.path.join(self.root, "sprites", "sprOther", "0.png"), b"\x89PNG other")
        self.server = Running(self.root, "--password", "s")
        self.addCleanup(self.tmp.cleanup)

    def tearDown(self):
        self.log = self.server.stop()

    def init(self):
        code, body = self.server.curl("/init?password=s&version=105&config=Default&runtime=1.6.2.118"
                                      "&buildDate=1642378120844.55859375")
        self.assertEqual(code, 200, body)
        return json.loads(body)

    def test_a_wrong_password_gets_403(self):
        # The issue's own check, word for word.
        out = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}",
                              self.server.url("/init?password=x&version=105")], capture_output=True, text=True,
                             check=True).stdout
        self.assertEqual(out, "403")
        self.assertEqual(self.server.get("/init?version=105")[0], 403, "no password at all")
        self.assertEqual(self.server.get("/update?guid=made-up")[0], 403, "a guid this server never gave")
        self.assertEqual(self.server.get("/elsewhere")[0], 404)

    def test_it_listens_on_the_loopback_address_only(self):
        self.assertEqual(self.server.banner.strip(), "tesslet-server: serving %s on http://127.0.0.1:%d"
                         % (os.path.realpath(self.root), self.server.port))
        listening = set()
        with open("/proc/net/tcp") as table:
            lines = table.read().splitlines()[1:]
        for line in lines:
            local, state = line.split()[1], line.split()[3]
            if state == "0A":  # listening
                listening.add(local)
        self.assertIn("0100007F:%04X" % self.server.port, listening)
        self.assertNotIn("00000000:%04X" % self.server.port, listening)

    def test_the_init_reply_declares_the_project(self):
        reply = self.init()
        self.assertEqual(reply["version"], 105)
        self.assertRegex(reply["guid"], r"^[0-9a-f-]{36}$")
        self.assertEqual(reply["shaders"], ["shFlash"])
        self.assertEqual(reply["animCurves"], [])
        self.assertEqual(reply["scripts"], ["StartNewRun", "StartNewRun()", "Helper", "Helper(...)"])
        self.assertEqual(reply["globals"], ["score", "level"])
        self.assertEqual(reply["macros"], ["M", "4 * 2", "N", 3], "a number stays a number")
        self.assertEqual(reply["enums"], ["enum E { A, B }", "enum F { C }"])
        self.assertEqual(reply["enumnames"], ["E", "F"])
        self.assertEqual(reply["files"], [], "nothing has changed yet")
        self.assertNotEqual(self.init()["guid"], reply["guid"], "each client its own guid")

    def test_an_update_sends_each_edited_script_once(self):
        guid = self.init()["guid"]
        empty = {"files": [], "sprites": [], "shadersUpd": [], "rooms": []}
        self.assertEqual(self.server.json("/update?guid=" + guid), empty)
        code = "function StartNewRun() { return 2; }\n"
        write(os.path.join(self.root, "scripts", "StartNewRun.vrs"), code, bump=1)
        write(os.path.join(self.root, "scripts", "New.vrs"), "x = 1;\n")
        reply = self.server.json("/update?guid=" + guid)
        self.assertEqual(reply["files"], [{"name": "New", "ident": "New", "code": "x = 1;\n"},
                                          {"name": "StartNewRun", "ident": "StartNewRun", "code": code}])
        self.assertEqual(self.server.json("/update?guid=" + guid), empty, "sent once")
        os.remove(os.path.join(self.root, "scripts", "New.vrs"))
        self.assertEqual(self.server.json("/update?guid=" + guid), empty, "a removed file is no change")

    def test_sprites_shaders_and_rooms_come_only_while_watched(self):
        guid = self.init()["guid"]
        update = "/update?guid=" + guid
        # Watching begins; what is there now is not a change.
        reply = self.server.json(update + "&sprites1=sprPlayer+sprOther&shaders1=shFlash&rooms1=rmLevel")
        self.assertEqual((reply["sprites"], reply["shadersUpd"], reply["rooms"]), ([], [], []))
        write(os.path.join(self.root, "sprites", "sprPlayer", "sprite.json"),
              json.dumps({"xorig": 8, "yorig": 16, "colKind": 0}))
        write(os.path.join(self.root, "shaders", "shFlash.fsh"), "fragment 2\n", bump=1)
        room = '{"name": "rmLevel", "roomSettings": {"Width": 640}}'
        write(os.path.join(self.root, "rooms", "rmLevel.json"), room, bump=1)
        reply = self.server.json(update)
        frames = [base64.b64decode(f) for f in reply["sprites"][0]["frames"]]
        self.assertEqual(frames, [b"\x89PNG frame 2.png", b"\x89PNG frame 10.png"], "frames in number order")
        self.assertEqual({k: v for k, v in reply["sprites"][0].items() if k != "frames"},
                         {"name": "sprPlayer", "xorig": 8, "yorig": 16, "sepMasks": False, "bboxMode": 0,
                          "bboxLeft": 0, "bboxTop": 0, "bboxRight": 0, "bboxBottom": 0, "colKind": 0,
                          "colTolerance": 0})
        self.assertEqual(len(reply["sprites"]), 1, "sprOther did not change")
        self.assertEqual(reply["shadersUpd"], [{"name": "shFlash", "vertex": "vertex 1\n", "fragment": "fragment 2\n"}])
        self.assertEqual(reply["rooms"], [{"name": "rmLevel", "json": room}])
        # Stopped: an edit is not sent, and watching again starts afresh.
        self.server.json(update + "&sprites0=sprPlayer&rooms0=rmLevel")
        write(os.path.join(self.root, "sprites", "sprPlayer", "3.png"), b"\x89PNG frame 3")
        write(os.path.join(self.root, "rooms", "rmLevel.json"), "{}", bump=2)
        reply = self.server.json(update)
        self.assertEqual((reply["sprites"], reply["rooms"]), ([], []))
        self.assertEqual(self.server.json(update + "&rooms1=rmLevel")["rooms"], [])

    def test_only_requests_addressed_to_this_machine_are_answered(self):
        # A page that a browser loaded from a name it then points at this
        # machine (DNS rebinding) sends that name as its Host.
        port = self.server.port
        cases = [
            (["127.0.0.1:%d" % port], 200), (["127.0.0.1"], 200), (["localhost:%d" % port], 200),
            (["LocalHost"], 200), (["[::1]:%d" % port], 200), (["[::1]"], 200),
            (["evil.example"], 403), (["evil.example:%d" % port], 403), (["127.0.0.1.evil.example"], 403),
            (["localhost.evil.example:%d" % port], 403), (["localhost."], 403), (["127.0.0.2:%d" % port], 403),
            (["localhost:%d:1" % port], 403), (["localhost:"], 403), (["[::1]x"], 403), ([""], 403),
            ([], 403), (["127.0.0.1", "evil.example"], 403),
        ]
        for hosts, code in cases:
            with self.subTest(hosts=hosts):
                connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                connection.putrequest("GET", "/init?password=s&version=105", skip_host=True)
                for host in hosts:
                    connection.putheader("Host", host)
                connection.endheaders()
                reply = connection.getresponse()
                body = reply.read().decode("utf-8")
                connection.close()
                self.assertEqual(reply.status, code, body)
                if code == 403:
                    self.assertEqual(body, "only requests to localhost, 127.0.0.1 or [::1] are answered\n")
        log = self.server.stop()
        self.server = Running(self.root)  # for tearDown
        self.assertIn("tesslet-server: refused GET /init: Host 'evil.example' is not this machine"
                      " (localhost, 127.0.0.1 or [::1])\n", log)
        self.assertIn("refused GET /init: Host none is", log)
        self.assertIn("refused GET /init: Host '127.0.0.1', 'evil.example' is", log)
        self.assertEqual(log.count("refused GET"), 12)
        self.assertEqual(log.count("GET /init 200"), 6)
        self.assertNotIn("password", log)

    def test_the_log_names_requests_without_their_query(self):
        self.init()
        self.server.get("/init?password=x&version=105")
        log = self.server.stop()
        self.server = Running(self.root)  # for tearDown
        self.assertEqual(log, "tesslet-server: GET /init 200\ntesslet-server: GET /init 403\n")
        self.assertNotIn("password", log)


class WithoutPasswordTest(unittest.TestCase):
    def test_an_unknown_guid_is_a_new_client_and_the_version_can_be_older(self):
        with tempfile.TemporaryDirectory() as root:
            server = Running(root, "--reply-version", "104")
            try:
                self.assertEqual(server.json("/init?password=&version=105")["version"], 104)
                self.assertEqual(server.json("/update?guid=from-before-a-restart")["files"], [])
                self.assertEqual(server.get("/update?guid=")[0], 403, "no guid at all")
            finally:
                server.stop()

    def test_a_port_it_cannot_listen_on_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            result = subprocess.run([sys.executable, SERVER, "--port", "70000", root], capture_output=True, text=True)
            self.assertEqual(result.returncode, 2)
            self.assertIn("cannot listen on 127.0.0.1:70000", result.stderr)


class StalledClientTest(unittest.TestCase):
    """A client that stops reading holds its own connection only, and for
    the connection's time limit at most."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.server = Running(self.tmp.name, "--timeout", "1")
        self.addCleanup(self.server.stop)

    def connect(self, request):
        s = socket.create_connection(("127.0.0.1", self.server.port), timeout=20)
        self.addCleanup(s.close)
        if request:
            s.sendall(request)
        return s

    @staticmethod
    def read_all(s):
        got = b""
        while True:
            part = s.recv(1 << 20)
            if not part:
                return got
            got += part

    def test_an_unread_reply_does_not_hold_other_requests(self):
        # An init reply far larger than the socket buffers on both sides.
        big = "m" * (24 << 20)
        write(os.path.join(self.tmp.name, "project.json"), json.dumps({"macros": {"BIG": big}}))
        stalled = self.connect(b"GET /init?password=&version=105 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")
        self.assertTrue(self.server.wait_for_log("GET /init 200"), "the reply was made")
        # Another client is answered while the first reply waits to be read.
        self.assertEqual(self.server.json("/update?guid=another")["files"], [])
        # The unread reply is given up once the time limit passes.
        self.assertTrue(self.server.wait_for_log("the reply to GET /init was not taken"))
        self.assertLess(len(self.read_all(stalled)), len(big), "the connection was closed part way")

    def test_a_connection_that_sends_no_request_is_closed(self):
        idle = self.connect(b"GET /upd")
        self.assertEqual(self.read_all(idle), b"", "closed without a reply")
        self.assertEqual(self.server.json("/update?guid=later")["files"], [])


if __name__ == "__main__":
    SERVER = sys.argv.pop(1)
    unittest.main(verbosity=1)
