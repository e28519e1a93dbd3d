#!/usr/bin/env python3
"""Hostile clients against a real cupful-server on 127.0.0.1, one probe at a time.

Each probe starts its own server (fresh database, ephemeral port), attacks it and prints one
line of what happened. Loopback only; nothing is sent anywhere else.

    bench/server/attack_probes.py BUILD_DIR/cupful-server [PROBE ...]
"""
import hashlib
import hmac
import json
import os
import secrets
import signal
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

KEY = "cupful-local-dev"
SERVER = None


def md5(text):
    return hashlib.md5(text.encode() + KEY.encode()).hexdigest()


def hmac_hex(key, message):
    return hmac.new(key.encode(), message.encode(), hashlib.sha256).hexdigest()


def signed_headers(endpoint, body, secret=None, when=None):
    """The headers the game sends: the body's checksum, and its time, nonce and signatures
    (an older server reads only the first)."""
    when = str(int(time.time()) if when is None else when)
    nonce = secrets.token_hex(16)
    message = "\n".join([endpoint, when, nonce, body])
    h = {"content-type": "application/json", "checkSumFlag": md5(body), "cupfulTime": when,
         "cupfulNonce": nonce, "cupfulSign": hmac_hex(KEY, message)}
    if secret:
        h["cupfulProof"] = hmac_hex(secret, message)
    return h


class Server:
    def __init__(self, args=(), cwd=None, env_key=True):
        self.dir = tempfile.mkdtemp(prefix="cupful-probe-")
        self.db = os.path.join(self.dir, "server.db")
        with open(os.path.join(self.dir, "key"), "w") as f:
            f.write(KEY + "\n")
        cmd = [SERVER, "--listen", "127.0.0.1:0", "--db", self.db, "--key-file",
               os.path.join(self.dir, "key")] + list(args)
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=cwd)
        line = self.proc.stdout.readline().decode()
        self.port = int(line.strip().rstrip("/").rsplit(":", 1)[1])

    def rss_peak_mib(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        return 0

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def rows(self, sql):
        con = sqlite3.connect(f"file:{self.db}?mode=ro", uri=True)
        try:
            return con.execute(sql).fetchall()
        finally:
            con.close()


def connect(port, source="127.0.0.1", timeout=20):
    s = socket.socket()
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def read_answer(s):
    """(status, headers, body) of one answer, or None when the connection closed first."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, body = data.split(b"\r\n\r\n", 1)
    lines = head.decode(errors="replace").split("\r\n")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers.get("content-length", "0"))
    while len(body) < length:
        chunk = s.recv(65536)
        if not chunk:
            break
        body += chunk
    return status, headers, body.decode(errors="replace")


def request_bytes(endpoint, body, headers, keep_alive=False):
    lines = [f"POST /{endpoint} HTTP/1.1", "Host: 127.0.0.1"]
    lines += [f"{k}: {v}" for k, v in headers.items()]
    lines += [f"Content-Length: {len(body.encode())}", "Connection: " + ("keep-alive" if keep_alive else "close")]
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + body.encode()


def post(port, endpoint, body, headers=None, source="127.0.0.1", timeout=20):
    headers = signed_headers(endpoint, body) if headers is None else headers
    s = connect(port, source, timeout)
    try:
        s.sendall(request_bytes(endpoint, body, headers))
        return read_answer(s)
    except (socket.timeout, ConnectionError):
        return None
    finally:
        s.close()


def answer_json(answer):
    if not answer or answer[0] != 200:
        return None
    return json.loads(answer[2])


def record(device, user="", max_level=1, coin=0):
    return json.dumps({"deviceId": device, "userId": user, "platform": "android", "maxLevel": max_level,
                       "curLevel": max_level, "coin": coin}, separators=(",", ":"))


def login(port, device, user="", max_level=1, coin=0, secret=None, source="127.0.0.1"):
    body = record(device, user, max_level, coin)
    a = post(port, "login", body, signed_headers("login", body, secret), source)
    j = answer_json(a)
    if not j or j.get("code") != 1:
        return None, None, (a[2] if a else "no answer")
    return json.loads(j["data"]), a[1].get("cupfulsecret"), ""


def health(port, count, timeout):
    times, answered = [], 0
    for _ in range(count):
        t0 = time.monotonic()
        body = record("health-device")
        a = post(port, "login", body, timeout=timeout)
        if a and a[0] == 200 and json.loads(a[2]).get("code") == 1:
            answered += 1
            times.append((time.monotonic() - t0) * 1000)
    med = f"{statistics.median(times):.1f} ms" if times else "-"
    return f"{answered} of {count} health logins answered (median {med})"


def slow(count, body_phase):
    """`count` connections trickling one byte a second (in the headers, or in a body after
    complete headers), spread over ten loopback addresses, then health logins."""
    srv = Server()
    conns, refused = [], 0
    for i in range(count):
        try:
            s = connect(srv.port, f"127.0.0.{2 + i % 10}", timeout=2)
            if body_phase:
                s.sendall(b"POST /login HTTP/1.1\r\nHost: x\r\ncheckSumFlag: 0\r\nContent-Length: 100000\r\n\r\n")
            else:
                s.sendall(b"POST /login HTTP/1.1\r\n")
            conns.append(s)
        except OSError:
            refused += 1
    stop = threading.Event()
    alive = [len(conns)]

    def trickle():
        while not stop.is_set():
            n = 0
            for s in conns:
                try:
                    s.sendall(b"x" if body_phase else b"X")
                    n += 1
                except OSError:
                    pass
            alive[0] = n
            stop.wait(1)

    t = threading.Thread(target=trickle)
    t.start()
    time.sleep(1.5)
    result = health(srv.port, 4, timeout=20 if count <= 16 else 10)
    time.sleep(8)
    stop.set()
    t.join()
    for s in conns:
        s.close()
    srv.stop()
    what = "body after complete headers" if body_phase else "headers"
    return (f"{count} connections trickling their {what} ({refused} refused at connect): {result}; "
            f"still writable 10 s later: {alive[0]}")


def declared_huge():
    srv = Server()
    s = connect(srv.port)
    t0 = time.monotonic()
    s.sendall(b"POST /login HTTP/1.1\r\nHost: x\r\ncheckSumFlag: 0\r\nContent-Length: 1000000000\r\n\r\n")
    try:
        a = read_answer(s)
    except (socket.timeout, ConnectionError):
        a = None
    ms = (time.monotonic() - t0) * 1000
    s.close()
    srv.stop()
    return f"declared 1 GB: {'status ' + str(a[0]) if a else 'closed'} after {ms:.0f} ms"


def chunked(mib):
    srv = Server()
    s = connect(srv.port, timeout=60)
    s.sendall(b"POST /login HTTP/1.1\r\nHost: x\r\ncheckSumFlag: 0\r\nTransfer-Encoding: chunked\r\n\r\n")
    piece = b"x" * (1 << 20)
    chunk = b"%x\r\n" % len(piece) + piece + b"\r\n"
    sent = 0
    try:
        for _ in range(mib):
            s.sendall(chunk)
            sent += 1
        s.sendall(b"0\r\n\r\n")
        a = read_answer(s)
    except (socket.timeout, ConnectionError):
        a = None
    time.sleep(0.3)
    peak = srv.rss_peak_mib()
    s.close()
    srv.stop()
    return (f"{mib} MiB chunked body: {sent} MiB taken, {'status ' + str(a[0]) if a else 'cut off'}, "
            f"server peak memory {peak:.0f} MiB")


def lengths():
    srv = Server()
    out = []
    body = record("len-device")
    h = signed_headers("login", body)
    head = "".join(f"{k}: {v}\r\n" for k, v in h.items())
    for what, extra in [("two Content-Length", f"Content-Length: {len(body)}\r\nContent-Length: 5\r\n"),
                        ("Content-Length: abc", "Content-Length: abc\r\n")]:
        s = connect(srv.port, timeout=5)
        s.sendall(f"POST /login HTTP/1.1\r\nHost: x\r\n{head}{extra}Connection: close\r\n\r\n{body}".encode())
        try:
            a = read_answer(s)
        except (socket.timeout, ConnectionError):
            a = None
        s.close()
        out.append(f"{what}: " + (f"status {a[0]} {a[2][:60]}" if a else "closed"))
    srv.stop()
    return "; ".join(out)


def accounts():
    srv = Server()
    a, secret_a, _ = login(srv.port, "device-A", max_level=7, coin=300)
    out = [f"A issued a secret: {'yes' if secret_a else 'no'}"]
    # B knows A's userId and the key, not A's secret.
    read, _, why = login(srv.port, "device-B", user=a["userId"], max_level=1)
    out.append("B read A by userId: " + ("yes (coin %d)" % read["coin"] if read and read["userId"] == a["userId"]
                                         else "no (" + why[:50] + ")"))
    login(srv.port, "device-B", user=a["userId"], max_level=50, coin=0)
    now, _, _ = login(srv.port, "device-A", user=a["userId"], max_level=7, coin=300, secret=secret_a)
    out.append("B overwrote A: " + ("yes" if now and now["maxLevel"] == 50 else "no") +
               (f" (A now maxLevel {now['maxLevel']} coin {now['coin']})" if now else ""))
    x, secret_x, _ = login(srv.port, "device-X")
    login(srv.port, "device-A", user=x["userId"], secret=secret_x)
    restored, _, _ = login(srv.port, "device-A")
    out.append("X re-linked A's device: " + ("yes" if restored and restored["userId"] == x["userId"] else "no"))
    srv.stop()
    return "; ".join(out)


def replay():
    srv = Server()
    a, secret, _ = login(srv.port, "device-R", max_level=3, coin=1)
    body = record("device-R", a["userId"], 3, 1)
    old = signed_headers("login", body, secret)
    post(srv.port, "login", body, old)
    login(srv.port, "device-R", a["userId"], 3, 5000, secret)
    again = answer_json(post(srv.port, "login", body, old))
    held = json.loads(srv.rows(f"select record from accounts where userId='{a['userId']}'")[0][0])
    stale_body = record("device-R", a["userId"], 3, 2)
    stale = answer_json(post(srv.port, "login", stale_body,
                             signed_headers("login", stale_body, secret, when=int(time.time()) - 3600)))
    srv.stop()
    return (f"replayed upload: code {again.get('code') if again else '-'} "
            f"{(again or {}).get('reason', '')}; coins after {held['coin'] if held else '-'} (5000 before); "
            f"hour-old request: code {stale.get('code') if stale else '-'}")


def flood():
    srv = Server()
    made, limited = 0, 0
    t0 = time.monotonic()
    for i in range(300):
        body = record(f"flood-{i}")
        a = post(srv.port, "login", body)
        if a and a[0] == 200 and json.loads(a[2]).get("code") == 1:
            made += 1
        elif a and a[0] == 429:
            limited += 1
    secs = time.monotonic() - t0
    lt = answer_json(post(srv.port, "BiLevelTime", '{"userId":"nobody","level":3,"time":5000}'))
    fb = answer_json(post(srv.port, "suggest", '{"userId":"nobody","suggest":"spam"}'))
    accounts_ = srv.rows("select count(*) from accounts")[0][0]
    times = srv.rows("select count(*) from level_times")[0][0]
    feedback = srv.rows("select count(*) from feedback")[0][0]
    srv.stop()
    return (f"300 new accounts from one address in {secs:.1f} s: {made} made, {limited} answered 429, "
            f"{accounts_} stored; level time for an unknown userId: code {lt.get('code') if lt else '-'}, "
            f"feedback: code {fb.get('code') if fb else '-'}; stored level times {times}, feedback {feedback}")


def stop_idle():
    srv = Server()
    s = connect(srv.port)
    body = record("idle-device")
    s.sendall(request_bytes("login", body, signed_headers("login", body), keep_alive=True))
    read_answer(s)
    t0 = time.monotonic()
    srv.proc.send_signal(signal.SIGTERM)
    srv.proc.wait(30)
    ms = (time.monotonic() - t0) * 1000
    s.close()
    return f"SIGTERM with an idle keep-alive connection: stopped in {ms:.0f} ms, exit {srv.proc.returncode}"


def port_taken():
    first = Server()
    d = tempfile.mkdtemp(prefix="cupful-probe-")
    with open(os.path.join(d, "key"), "w") as f:
        f.write(KEY + "\n")
    p = subprocess.Popen([SERVER, "--listen", f"127.0.0.1:{first.port}", "--db", os.path.join(d, "b.db"),
                          "--key-file", os.path.join(d, "key")], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        out, err = p.communicate(timeout=3)
        code = p.returncode
    except subprocess.TimeoutExpired:
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate()
        code = "still running"
    first.stop()
    return (f"second server on a taken port: exit {code}; stdout {out.decode().strip()!r}; "
            f"stderr {err.decode().strip()[:80]!r}")


def files():
    d = tempfile.mkdtemp(prefix="cupful-probe-")
    env = {k: v for k, v in os.environ.items() if k != "CUPFUL_SIGNING_KEY"}
    r = subprocess.run([SERVER, "--listen", "127.0.0.1:0"], cwd=d, env=env, capture_output=True, timeout=10)
    made = os.path.exists(os.path.join(d, "cupful-server.db"))
    r2 = subprocess.run([SERVER, "report", "--db", "nothere.db", "--csv", "r.csv"], cwd=d, capture_output=True,
                        timeout=10)
    made2 = os.path.exists(os.path.join(d, "nothere.db"))
    return (f"no key: exit {r.returncode}, database created: {made}; report of a missing database: exit "
            f"{r2.returncode}, created: {made2}, stderr {r2.stderr.decode().strip()[:60]!r}")


PROBES = {
    "slow16": lambda: slow(16, False),
    "slow200": lambda: slow(200, False),
    "slowbody": lambda: slow(16, True),
    "declared": declared_huge,
    "chunked": lambda: chunked(300),
    "lengths": lengths,
    "accounts": accounts,
    "replay": replay,
    "flood": flood,
    "stop": stop_idle,
    "port": port_taken,
    "files": files,
}

if __name__ == "__main__":
    SERVER = os.path.abspath(sys.argv[1])
    for name in sys.argv[2:] or PROBES:
        print(f"{name}: {PROBES[name]()}", flush=True)
