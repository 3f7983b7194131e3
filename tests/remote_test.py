#!/usr/bin/python3
"""`bench serve --listen` reached from another machine: its QR code read back, its access key and cookie."""
import http.client
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

try:
    from PIL import Image
    from pyzbar import pyzbar
except ImportError:
    sys.exit("remote test: needs Pillow and pyzbar (Debian's python3-pil and python3-pyzbar; make installs them)")

# With "netns" the bench runs in a network namespace of its own and the test, as the tablet, in
# another, joined by a veth pair with addresses of their own: nothing leaves the machine. With
# "loopback" (where the machine refuses namespaces) the bench listens on 127.0.0.2, another
# address than the one it serves keyless.
BENCH_ADDRESS = {"netns": "10.211.0.1", "loopback": "127.0.0.2"}
TABLET_ADDRESS = "10.211.0.2"
NET_BITS = 24
START_TIMEOUT_S = 60
STOP_TIMEOUT_S = 30
MODULE_PX = 4  # a QR module's side in the picture read back
FAULTY_MODULE = "Zarek_AOA.so"  # replaced by the corpus's module whose callback faults
# The light and dark halves of a terminal line: the upper module's and the lower's.
HALVES = {" ": (False, False), "\u2580": (True, False), "\u2584": (False, True), "\u2588": (True, True)}

failures = []


def check(holds, what):
    if not holds:
        failures.append(what)


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"remote test: {' '.join(command)}: {done.stderr.strip() or done.returncode}")


# Joins the namespaces: this process in the tablet's (a user namespace's own, so that no rights are
# needed), the bench's held open by a process inside it. Returns the command prefix that runs a
# program in the bench's.
def namespaces():
    run("ip", "link", "set", "lo", "up")
    run("ip", "link", "add", "tablet0", "type", "veth", "peer", "name", "bench0")
    holder = subprocess.Popen(["unshare", "-n", "sleep", "infinity"])
    own = os.readlink("/proc/self/ns/net")
    deadline = time.monotonic() + START_TIMEOUT_S
    while os.readlink(f"/proc/{holder.pid}/ns/net") == own:
        if time.monotonic() > deadline:
            sys.exit("remote test: the bench's network namespace was not made")
        time.sleep(0.01)
    run("ip", "link", "set", "bench0", "netns", str(holder.pid))
    inside = ["nsenter", "-t", str(holder.pid), "-n"]
    run(*inside, "ip", "link", "set", "lo", "up")
    run(*inside, "ip", "addr", "add", f"{BENCH_ADDRESS['netns']}/{NET_BITS}", "dev", "bench0")
    run(*inside, "ip", "link", "set", "bench0", "up")
    run("ip", "addr", "add", f"{TABLET_ADDRESS}/{NET_BITS}", "dev", "tablet0")
    run("ip", "link", "set", "tablet0", "up")
    return holder, inside


class Served:
    """`bench serve` on the address, until stopped as Ctrl-C stops it; its terminal's lines."""

    def __init__(self, prefix, bench, modules, layout, listen):
        self.process = subprocess.Popen(
            [*prefix, bench, "serve", layout, "--modules", modules, "--listen", listen],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        self.text = b""
        self.lines = self.read_until(b"serve: Ctrl-C stops\n").decode().splitlines()
        found = [re.fullmatch(r"  (http://([0-9.]+):(\d+)/\?key=([0-9a-f]+))", line) for line in self.lines]
        found = [f for f in found if f]
        if len(found) != 1:
            self.stop()
            sys.exit(f"remote test: no address with a key among what bench serve printed: {self.lines}")
        self.address, self.host, self.port, self.key = found[0].groups()
        self.port = int(self.port)

    # What the bench prints until it prints `end` after its first `after` bytes.
    def read_until(self, end, after=0):
        deadline = time.monotonic() + START_TIMEOUT_S
        while end not in self.text[after:]:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                self.stop()
                sys.exit(f"remote test: bench serve did not print {end} in time: {self.text.decode(errors='replace')}")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                sys.exit(f"remote test: bench serve ended: {self.text.decode(errors='replace')}")
            self.text += chunk
        return self.text

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGINT)
            try:
                self.process.wait(STOP_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        return self.process.returncode

    # The QR code's lines, between the address and the last line, as a picture.
    def qr_picture(self):
        at = next(i for i, line in enumerate(self.lines) if line.startswith("  http://"))
        rows = [line for line in self.lines[at + 1:-1]]
        modules = []
        for line in rows:
            upper, lower = zip(*(HALVES[c] for c in line))
            modules += [upper, lower]
        width = max(len(r) for r in modules)
        picture = Image.new("L", (width * MODULE_PX, len(modules) * MODULE_PX), 255)
        for y, row in enumerate(modules):
            for x, light in enumerate(row):
                if not light:
                    picture.paste(0, (x * MODULE_PX, y * MODULE_PX, (x + 1) * MODULE_PX, (y + 1) * MODULE_PX))
        return picture


def ask(served, method, target, headers=None):
    """One request as a browser on the tablet sends it: the status, the headers, the body."""
    connection = http.client.HTTPConnection(served.host, served.port, timeout=START_TIMEOUT_S)
    connection.request(method, target, headers=headers or {})
    answer = connection.getresponse()
    body = answer.read().decode(errors="replace")
    connection.close()
    return answer.status, dict(answer.getheaders()), body


def page_socket(served, cookie):
    """The status of the page's WebSocket handshake."""
    with socket.create_connection((served.host, served.port), timeout=START_TIMEOUT_S) as s:
        here = f"{served.host}:{served.port}"
        s.sendall((f"GET /api/live HTTP/1.1\r\nHost: {here}\r\nOrigin: http://{here}\r\n"
                   "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
                   (f"Cookie: {cookie}\r\n" if cookie else "") + "\r\n").encode())
        return int(s.recv(4096).split(b" ", 2)[1])


def main():
    bench, modules, layout, mode, faulty = sys.argv[1:6]
    prefix = []
    holder = None
    if mode == "netns":
        if os.environ.get("REMOTE_TEST_INSIDE") != "1":
            os.environ["REMOTE_TEST_INSIDE"] = "1"
            os.execvp("unshare", ["unshare", "-rn", sys.executable, os.path.abspath(__file__), *sys.argv[1:]])
        holder, prefix = namespaces()
    try:
        first = Served(prefix, bench, modules, layout, f"{BENCH_ADDRESS[mode]}:0")
        read = [s.data.decode() for s in pyzbar.decode(first.qr_picture())]
        check(read == [first.address], f"the QR code reads {read}, not the printed address")
        check(len(first.key) == 32, "the key is 128 bits")
        status, headers, _ = ask(first, "GET", f"/?key={first.key}")
        old_cookie = headers.get("Set-Cookie", "").split(";")[0]
        check(status == 303 and old_cookie, f"the key opens the page ({status})")
        check(first.stop() == 0, "the bench stops on an interrupt")

        served = Served(prefix, bench, modules, layout, f"{BENCH_ADDRESS[mode]}:{first.port}")
        check(served.port == first.port and served.key != first.key, "a fresh start on the same port, a fresh key")
        status, headers, _ = ask(served, "GET", f"/?key={served.key}")
        cookie = headers.get("Set-Cookie", "").split(";")[0]
        check(status == 303 and headers.get("Location") == "/", f"the key sends the browser to the page ({status})")
        check("HttpOnly" in headers.get("Set-Cookie", "") and "SameSite=Strict" in headers.get("Set-Cookie", ""),
              "the cookie is HttpOnly and SameSite=Strict")
        here = f"{served.host}:{served.port}"
        cases = [
            ("the page with the cookie", "GET", "/", {"Cookie": cookie}, 200),
            ("the state with the cookie", "GET", "/api/state", {"Cookie": cookie}, 200),
            ("the page without key or cookie", "GET", "/", {}, 403),
            ("another key", "GET", "/?key=" + "0" * 32, {}, 403),
            ("the key in capitals", "GET", f"/?key={served.key.upper()}", {}, 403),
            ("the key of the last start", "GET", f"/?key={first.key}", {}, 403),
            ("the cookie of the last start", "GET", "/api/state", {"Cookie": old_cookie}, 403),
            ("the loopback address as Host", "GET", "/api/state",
             {"Cookie": cookie, "Host": f"127.0.0.1:{served.port}"}, 403),
            ("another page's Origin", "POST", "/api/set?token=76&value=1",
             {"Cookie": cookie, "Host": here, "Origin": "http://example.com"}, 403),
        ]
        for what, method, target, headers, want in cases:
            status, answer_headers, body = ask(served, method, target, headers)
            check(status == want, f"{what}: {status}, not {want}")
            check(served.key not in body + str(answer_headers), f"{what}: the answer tells the key")
        check(page_socket(served, cookie) == 101, "the page's WebSocket opens with the cookie")
        check(page_socket(served, "") == 403, "the page's WebSocket is refused without it")
        check(page_socket(served, old_cookie) == 403, "the page's WebSocket is refused the last start's cookie")
        check(served.stop() == 0, "the bench stops on an interrupt")

        # A module rebuilt into one whose fault ends the serving process: the fresh process serves
        # on, on the same port, with the same key, and the cookie the key gave still lets the page in.
        with tempfile.TemporaryDirectory() as scratch:
            copied = os.path.join(scratch, "gauges")
            shutil.copytree(modules, copied)
            ending = Served(prefix, bench, copied, layout, f"{BENCH_ADDRESS[mode]}:{first.port}")
            status, headers, _ = ask(ending, "GET", f"/?key={ending.key}")
            cookie = headers.get("Set-Cookie", "").split(";")[0]
            rebuilt = os.path.join(scratch, FAULTY_MODULE)
            shutil.copyfile(faulty, rebuilt)
            os.replace(rebuilt, os.path.join(copied, FAULTY_MODULE))
            printed = len(ending.text)
            again = ending.read_until(b"serve: Ctrl-C stops\n", printed)[printed:].decode()
            check("is live again at" in again and "with the same access key" in again, f"the fresh process: {again}")
            check(f"  {ending.address}\n" in again, f"the fresh process prints the same address and key: {again}")
            check(ask(ending, "GET", "/api/state", {"Cookie": cookie})[0] == 200,
                  "the fresh process lets in the cookie of the first")
            check(page_socket(ending, cookie) == 101, "the page's WebSocket opens again with it")
            check(ask(ending, "GET", "/api/state")[0] == 403, "the fresh process refuses a request without it")
            ending.stop()
    finally:
        if holder:
            holder.kill()
    for failure in failures:
        print(f"remote test: {failure}", file=sys.stderr)
    sys.exit(1 if failures else 0)


main()
