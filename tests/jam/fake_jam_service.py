#!/usr/bin/python3
"""A stand-in jam service for the tests: https on 127.0.0.1 with a test CA
made at start, the OAuth2 pages and the leaderboard API of the game.

    fake_jam_service.py DIR

DIR receives ca.pem (the test CA), port (written last, once serving) and
requests.log (one line per request, fields between tabs: method and path,
the header names in order joined by ",", the problems found joined by ";",
and for score uploads the body). The service
reads DIR/mode (a fault mode, see MODES) and DIR/rows.json (the
leaderboard's entries) on every request. Every value it is sent is checked
against the test credentials in the environment (QUILLORY_JAM_CLIENT_ID,
..._CLIENT_SECRET, ..._GAME_TOKEN); a request with problems still gets its
reply, the test reads the problems from the log.
"""
import base64
import hashlib
import http.server
import json
import os
import secrets
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

MODES = ("", "bad_json", "wrong_types", "huge", "status_401", "html_500", "short_life",
         "decline", "wrong_state", "no_state", "favicon", "preconnect", "preconnect_after",
         "zero_life", "long_line", "long_valid", "many_pieces")

# The listener's bound on a request line, and the line's parts around the
# query: "GET /?", the query, " HTTP/1.1".
REQUEST_LINE_LIMIT = 8192
LINE_AROUND_QUERY = len("GET /?") + len(" HTTP/1.1")

DIR = sys.argv[1]
CLIENT_ID = os.environ.get("QUILLORY_JAM_CLIENT_ID", "")
CLIENT_SECRET = os.environ.get("QUILLORY_JAM_CLIENT_SECRET", "")
GAME_TOKEN = os.environ.get("QUILLORY_JAM_GAME_TOKEN", "")

# What the flow has handed out.
state = {"codes": {}, "access": set(), "refresh": set()}


def read(name, default):
    try:
        with open(os.path.join(DIR, name), encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return default


def make_certificates():
    """A CA and a server certificate for 127.0.0.1 signed by it."""
    ca_key, ca = os.path.join(DIR, "ca.key"), os.path.join(DIR, "ca.pem")
    key, csr, cert = (os.path.join(DIR, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(DIR, "server.ext")
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "check": True}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", ca_key, "-out", ca,
                    "-days", "2", "-subj", "/CN=Quillory test CA"], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", csr,
                    "-subj", "/CN=127.0.0.1"], **quiet)
    with open(ext, "w", encoding="utf-8") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                    "-out", cert, "-days", "2", "-extfile", ext], **quiet)
    return cert, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, problems, body=None):
        fields = [self.command + " " + self.path.split("?")[0], ",".join(self.headers.keys()),
                  ";".join(problems), body if body is not None else ""]
        with open(os.path.join(DIR, "requests.log"), "a", encoding="utf-8") as f:
            f.write("\t".join(fields) + "\n")

    def reply(self, status, body, kind="application/json", headers=()):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def common_headers(self, problems, accept=True):
        agent = self.headers.get("User-Agent", "")
        if not (agent.startswith("corvane:") and agent.endswith(":1.0.0.0")):
            problems.append("user agent")
        if accept and self.headers.get("Accept") != "application/json":
            problems.append("accept")
        for name in set(self.headers.keys()):
            if len(self.headers.get_all(name)) != 1:
                problems.append("header twice: " + name)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        if url.path == "/oauth/authorize":
            return self.authorize(query)
        if url.path == "/oauth/authorized":
            self.record([])
            return self.reply(200, "<p>You may close this page.</p>", "text/html")
        if url.path in ("/api/v4/leaderboards/30", "/api/v4/leaderboards/30/me"):
            problems = self.api_headers(upload=False)
            self.record(problems)
            if self.fault_reply():
                return None
            rows = json.loads(read("rows.json", "[]"))
            return self.reply(200, json.dumps({"data": {"scores": rows}}))
        self.record(["unknown path"])
        return self.reply(404, "{}")

    def authorize(self, query):
        problems = []
        one = {k: v[0] for k, v in query.items()}
        keys = list(urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query, keep_blank_values=True))
        expected = ["client_id", "redirect_uri", "response_type", "scope", "state"]
        if keys[:5] != expected:
            problems.append("query keys " + ",".join(keys))
        if one.get("client_id") != CLIENT_ID:
            problems.append("client id")
        if one.get("response_type") != "code":
            problems.append("response type")
        if one.get("scope") != "me leaderboards":
            problems.append("scope")
        redirect = one.get("redirect_uri", "")
        if not redirect.startswith("http://127.0.0.1:") or not redirect.endswith("/"):
            problems.append("redirect uri")
        nonce = one.get("state", "")
        if len(nonce) != 64 or not nonce.isalnum():
            problems.append("state")
        if "code_challenge" in one and one.get("code_challenge_method") != "S256":
            problems.append("challenge method")
        code = secrets.token_urlsafe(24)
        state["codes"][code] = {"redirect": redirect, "challenge": one.get("code_challenge")}
        self.record(problems)
        mode = read("mode", "")
        if mode == "decline":
            target = redirect + "?error=access_denied&state=" + nonce
        elif mode == "wrong_state":
            target = redirect + "?code=" + code + "&state=" + "x" * 64
        elif mode == "no_state":
            target = redirect + "?code=" + code
        elif mode in ("long_line", "long_valid"):
            # A line one byte past the bound, or exactly at it.
            query = "code=" + code + "&state=" + nonce + "&pad="
            length = REQUEST_LINE_LIMIT + (1 if mode == "long_line" else 0) - LINE_AROUND_QUERY
            target = redirect + "?" + query + "x" * (length - len(query))
        elif mode == "many_pieces":
            # The state behind a thousand other pairs, within the bound.
            target = redirect + "?code=" + code + "&x=1" * 1000 + "&state=" + nonce
        else:
            target = redirect + "?code=" + code + "&state=" + nonce
        return self.reply(302, "", "text/plain", [("Location", target)])

    def form(self):
        length = int(self.headers.get("Content-Length", "0"))
        text = self.rfile.read(length).decode()
        return text, {k: v[0] for k, v in urllib.parse.parse_qs(text, keep_blank_values=True).items()}

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/oauth/token":
            return self.token()
        if url.path == "/api/v4/leaderboards/30/scores":
            problems = self.api_headers(upload=True)
            text, _ = self.form()
            self.record(problems, text)
            if self.fault_reply():
                return None
            return self.reply(201, json.dumps({"data": {"stored": True}}))
        self.record(["unknown path"])
        return self.reply(404, "{}")

    def token(self):
        problems = []
        self.common_headers(problems)
        if self.headers.get("Content-Type") != "application/x-www-form-urlencoded":
            problems.append("content type")
        text, form = self.form()
        if form.get("client_id") != CLIENT_ID or form.get("client_secret") != CLIENT_SECRET:
            problems.append("client")
        grant = form.get("grant_type")
        if grant == "authorization_code":
            keys = list(form)
            if keys[:5] != ["grant_type", "client_id", "client_secret", "redirect_uri", "code"]:
                problems.append("body keys " + ",".join(keys))
            issued = state["codes"].pop(form.get("code", ""), None)
            if issued is None:
                problems.append("code")
            else:
                if form.get("redirect_uri") != issued["redirect"]:
                    problems.append("redirect uri")
                if issued["challenge"] is not None:
                    verifier = form.get("code_verifier", "")
                    digest = hashlib.sha256(verifier.encode()).digest()
                    if base64.urlsafe_b64encode(digest).rstrip(b"=").decode() != issued["challenge"]:
                        problems.append("code verifier")
        elif grant == "refresh_token":
            if form.get("refresh_token") not in state["refresh"]:
                problems.append("refresh token")
            if form.get("scope") != "me leaderboards":
                problems.append("scope")
        else:
            problems.append("grant type")
        self.record(problems)
        if problems:
            return self.reply(400, json.dumps({"error": "invalid_request"}))
        if self.fault_reply():
            return None
        mode = read("mode", "")
        access = "at" + secrets.token_hex(16)
        # A refresh token with characters a form must encode.
        refresh = "rt+" + secrets.token_hex(8) + "/="
        # A refresh retires the access tokens handed out before it.
        state["access"] = {access}
        state["refresh"].add(refresh)
        life = 2 if mode == "short_life" else 0 if mode == "zero_life" else 3600
        reply = {"access_token": access, "token_type": "bearer", "expires_in": life}
        if grant == "authorization_code":
            reply["refresh_token"] = refresh
        return self.reply(200, json.dumps(reply))

    def api_headers(self, upload):
        problems = []
        self.common_headers(problems)
        names = [n.lower() for n in self.headers.keys()]
        wanted = ["user-agent", "authorization", "accept", "game-token"] + (["content-type"] if upload else [])
        for name in wanted:
            if name not in names:
                problems.append("missing " + name)
        if not upload and "content-type" in names:
            problems.append("content type on a read")
        if upload and self.headers.get("Content-Type") != "application/x-www-form-urlencoded":
            problems.append("content type")
        bearer = self.headers.get("Authorization", "")
        if not bearer.startswith("Bearer ") or bearer[7:] not in state["access"]:
            problems.append("access token")
        if self.headers.get("Game-Token") != GAME_TOKEN:
            problems.append("game token")
        return problems

    def fault_reply(self):
        """The reply of a fault mode, when one is set; True when sent."""
        mode = read("mode", "")
        if mode == "bad_json":
            self.reply(200, "{not json")
        elif mode == "wrong_types":
            self.reply(200, json.dumps({"access_token": 5, "token_type": [], "expires_in": "soon",
                                        "data": {"scores": 7}}))
        elif mode == "huge":
            self.reply(200, json.dumps({"pad": "x" * (3 << 20)}))
        elif mode == "status_401":
            self.reply(401, json.dumps({"error": "unauthorized"}))
        elif mode == "html_500":
            self.reply(500, "<html><body>Internal error</body></html>", "text/html")
        else:
            return False
        return True


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a client that hung up on a long reply (the 3 MiB one)


def watch_parent(parent):
    """Ends the service when the test that started it has gone."""
    while os.getppid() == parent:
        time.sleep(0.5)
    os._exit(0)


def main():
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    cert, key = make_certificates()
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(os.path.join(DIR, "port.part"), "w", encoding="utf-8") as f:
        f.write(str(server.server_address[1]))
    os.replace(os.path.join(DIR, "port.part"), os.path.join(DIR, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
