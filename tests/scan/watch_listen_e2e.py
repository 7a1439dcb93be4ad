#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The real `vostrel-scan --watch --listen` in private namespaces made by netns-run, against
simulated devices: what its HTTP answers hold, that crowds of idle, unfinished and unread
connections neither stall its rounds nor keep a new client waiting, and what it tells the
service manager on a notify socket of the test's own."""

import gzip
import http.client
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import (ConsoleReader, expect, fail, require_env, run_checks,  # noqa: E402
                         wait_until)

HOSTILE_HOST = "<img/src/onerror=alert(1)>"
HOSTILE_INFO = "<img src=x onerror=alert(1)>"
FAMILIES = {
    "vostrel_board_up": "gauge",
    "vostrel_board_info": "gauge",
    "vostrel_board_last_seen_timestamp_seconds": "gauge",
    "vostrel_watch_rounds_total": "counter",
    "vostrel_watch_events_total": "counter",
    "vostrel_watch_interfaces": "gauge",
}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Watch:
    """A running watch with its events read as they come; ended by SIGTERM, status 0."""

    def __init__(self, binary, args, env=None):
        self.process = subprocess.Popen([binary, "--watch", "--format", "jsonl", *args],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.out = ConsoleReader(self.process.stdout, "stdout")
        self.err = ConsoleReader(self.process.stderr, "stderr")

    def events(self):
        return [json.loads(line) for line in self.out.lines()]

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(20)
        expect(status == 0, f"exit status {status} after SIGTERM; stderr {self.err.lines()}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def get(host, port, path, method="GET", timeout=10, headers=None):
    connection = http.client.HTTPConnection(host, port, timeout=timeout)
    try:
        connection.request(method, path, headers=headers or {})
        response = connection.getresponse()
        return response.status, dict(response.getheaders()), response.read()
    finally:
        connection.close()


def metric_samples(text):
    """Every sample line as (family, labels dict, value); HELP and TYPE checked for each."""
    helped, typed, samples = set(), {}, []
    for line in text.splitlines():
        if line.startswith("# HELP "):
            helped.add(line.split()[2])
        elif line.startswith("# TYPE "):
            _, _, family, kind = line.split()
            typed[family] = kind
        else:
            match = re.fullmatch(r'([a-z_]+)(?:\{(.*)\})? (\S+)', line)
            expect(match, f"not a sample line: {line!r}")
            labels = dict(re.findall(r'([a-z_]+)="((?:[^"\\]|\\.)*)"', match.group(2) or ""))
            samples.append((match.group(1), labels, float(match.group(3))))
    expect(typed == FAMILIES and helped == set(FAMILIES), f"families {typed!r}, help {helped!r}")
    return samples


def check_endpoints(binary):
    """/sd, /metrics and / from the watch's boards: the group shape, the families, the expected
    board that left and the one never seen, the hostile host name shown as text; /metrics in
    gzip only when asked for; HEAD, 405 with Allow, 404, 431 for too many or too large header
    fields; one missing event; every address listened on; a port in use is a usage error."""
    app_addr = require_env("APP_ADDR")
    port = free_port()
    with tempfile.TemporaryDirectory() as folder:
        expected = os.path.join(folder, "bench.txt")
        with open(expected, "w") as out:
            out.write("02:00:00:00:0b:01\n02-00-00-00-0B-02\n02:00:00:00:0b:09\n")
        with Watch(binary, ["--interval", "300", "--gone-after", "2", "--listen", str(port),
                            "--name", "bench-e2e", "--expect", expected]) as watch:
            watch.out.wait_for(r'"event":"gone".*leaves-1', timeout=20)
            watch.out.wait_for(r'"event":"missing"', timeout=20)

            status, headers, body = get("127.0.0.1", port, "/sd")
            expect(status == 200 and headers["Content-Type"] == "application/json",
                   f"/sd {status} {headers}")
            groups = {group["labels"]["mac"]: group for group in json.loads(body)}
            expect(set(groups) == {"02:00:00:00:0B:01", "02:00:00:00:0B:02", "02:00:00:00:0B:03"},
                   f"/sd groups {groups!r}")
            stays = groups["02:00:00:00:0B:01"]
            expect(set(stays) == {"targets", "labels"} and
                   stays["labels"] == {"mac": "02:00:00:00:0B:01", "hostname": "stays-1",
                                       "interface": os.environ["APP_IF"],
                                       "scanner": "bench-e2e", "expected": "true",
                                       "present": "true"}, f"/sd group {stays!r}")
            expect(stays["targets"] == [os.environ["DEV_ADDR"] + ":8080"], f"target {stays!r}")
            left = groups["02:00:00:00:0B:02"]["labels"]
            expect(left["present"] == "false" and left["expected"] == "true", f"left {left!r}")
            expect(groups["02:00:00:00:0B:03"]["labels"]["hostname"] == HOSTILE_HOST,
                   "the host name is carried whole in /sd")

            status, headers, body = get(app_addr, port, "/metrics")
            expect(status == 200 and headers["Content-Type"].startswith("text/plain; version=0.0.4"),
                   f"/metrics {status} {headers}")
            samples = metric_samples(body.decode("utf-8"))
            up = {labels["mac"]: (labels["expected"], value)
                  for family, labels, value in samples if family == "vostrel_board_up"}
            expect(up == {"02:00:00:00:0B:01": ("true", 1), "02:00:00:00:0B:02": ("true", 0),
                          "02:00:00:00:0B:03": ("false", 1), "02:00:00:00:0B:09": ("true", 0)},
                   f"vostrel_board_up {up!r}")
            events = {labels["event"]: value for family, labels, value in samples
                      if family == "vostrel_watch_events_total"}
            expect(events == {"new": 3, "changed": 0, "gone": 1, "missing": 1}, f"events {events}")
            expect(headers.get("Vary") == "Accept-Encoding" and "Content-Encoding" not in headers,
                   f"/metrics as text {headers}")

            # As Prometheus scrapes: in gzip, read back by a decoder of its own.
            status, headers, packed = get(app_addr, port, "/metrics",
                                          headers={"Accept-Encoding": "gzip"})
            expect(status == 200 and headers.get("Content-Encoding") == "gzip" and
                   headers.get("Vary") == "Accept-Encoding" and
                   int(headers["Content-Length"]) == len(packed), f"/metrics in gzip {headers}")
            unpacked = metric_samples(gzip.decompress(packed).decode("utf-8"))
            expect([(f, l) for f, l, _ in unpacked if f != "vostrel_watch_rounds_total"] ==
                   [(f, l) for f, l, _ in samples if f != "vostrel_watch_rounds_total"],
                   "the gzip answer holds other samples than the text")
            status, headers, body = get(app_addr, port, "/metrics", method="HEAD",
                                        headers={"Accept-Encoding": "gzip"})
            expect(status == 200 and body == b"" and headers.get("Content-Encoding") == "gzip",
                   f"HEAD in gzip {status} {headers}")
            for refused in ("gzip;q=0", "br, identity"):
                status, headers, body = get(app_addr, port, "/metrics",
                                            headers={"Accept-Encoding": refused})
                expect(status == 200 and "Content-Encoding" not in headers and
                       body.startswith(b"# HELP "), f"{refused}: {headers}")
            status, headers, body = get("127.0.0.1", port, "/sd",
                                        headers={"Accept-Encoding": "gzip"})
            expect(status == 200 and "Content-Encoding" not in headers and
                   body.startswith(b"["), f"/sd asked for in gzip: {headers}")

            status, headers, body = get("127.0.0.1", port, "/")
            page = body.decode("utf-8")
            expect(status == 200 and headers["Content-Type"] == "text/html; charset=utf-8",
                   f"/ {status} {headers}")
            expect("<img" not in page and "<script" not in page, f"markup from a board: {page}")
            expect("&lt;img/src/onerror=alert(1)&gt;" in page and
                   "&lt;img src=x onerror=alert(1)&gt;" in page, "hostile text not shown as text")
            expect('http-equiv="refresh"' in page and "bench-e2e" in page, "page head")
            expect("02:00:00:00:0B:09" in page and "Missing: has not answered" in page,
                   "the expected board never seen is not listed as missing")
            expect(f'<a href="http://{os.environ["DEV_ADDR"]}:8080">' in page, "page link")

            status, headers, body = get("127.0.0.1", port, "/metrics", method="HEAD")
            expect(status == 200 and body == b"" and int(headers["Content-Length"]) > 100,
                   f"HEAD {status} {headers} {body!r}")
            status, headers, _ = get("127.0.0.1", port, "/metrics", method="POST")
            expect(status == 405 and headers.get("Allow") == "GET, HEAD", f"POST {status} {headers}")
            status, _, _ = get("127.0.0.1", port, "/nope")
            expect(status == 404, f"unknown path {status}")
            fields = b"".join(b"X-Field-%d: 1\r\n" % i for i in range(100))
            for what, request in (("100 header fields", b"GET / HTTP/1.1\r\n" + fields + b"\r\n"),
                                  ("a 20 KiB header", b"GET / HTTP/1.1\r\nX-Big: " +
                                   b"a" * 20000 + b"\r\n\r\n")):
                with socket.create_connection(("127.0.0.1", port), timeout=10) as sock:
                    sock.sendall(request)
                    answer = sock.recv(4096)
                expect(answer.startswith(b"HTTP/1.1 431 "), f"{what}: {answer[:80]!r}")
            taken = subprocess.run([binary, "--watch", "--listen", str(port)], capture_output=True,
                                   timeout=20)
            expect(taken.returncode == 2 and
                   f"--listen: cannot listen on 0.0.0.0:{port}".encode() in taken.stderr,
                   f"a port in use: {taken.returncode} {taken.stderr!r}")
            watch.end()
            events = watch.events()
    missing = [e for e in events if e["event"] == "missing"]
    expect([e["mac"] for e in missing] == ["02:00:00:00:0B:09"] and missing[0]["expected"],
           f"missing events {missing!r}")
    marked = {e["mac"]: e.get("expected", False) for e in events if e["event"] == "new"}
    expect(marked == {"02:00:00:00:0B:01": True, "02:00:00:00:0B:02": True,
                      "02:00:00:00:0B:03": False}, f"expected marks {marked!r}")


def rounds(port):
    _, _, body = get("127.0.0.1", port, "/metrics")
    for line in body.decode().splitlines():
        if line.startswith("vostrel_watch_rounds_total "):
            return int(line.split()[1])
    fail("no vostrel_watch_rounds_total")


def check_slow_clients(binary):
    """200 idle connections, 20 unfinished requests, one client that never reads its answers and
    one that closed its sending side: rounds go on, a new GET /metrics is answered at once, and
    the stuck connections are closed after a few seconds."""
    port = free_port()
    with Watch(binary, ["--interval", "300", "--listen", f"127.0.0.1:{port}"]) as watch:
        watch.out.wait_for(r'"event":"new"', timeout=20, count=2000)
        idle = [socket.create_connection(("127.0.0.1", port)) for _ in range(200)]
        unfinished = []
        for _ in range(20):
            sock = socket.create_connection(("127.0.0.1", port))
            sock.sendall(b"GET /metrics HTTP/1.1\r\nHost: bench\r\nX-Slow: ")
            unfinished.append(sock)
        never_reads = socket.create_connection(("127.0.0.1", port))
        never_reads.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        never_reads.sendall(b"GET /metrics HTTP/1.1\r\nHost: bench\r\n\r\n" * 20)
        half_open = socket.create_connection(("127.0.0.1", port))
        half_open.shutdown(socket.SHUT_WR)
        try:
            before = rounds(port)
            started = time.monotonic()
            status, _, body = get("127.0.0.1", port, "/metrics", timeout=5)
            took = time.monotonic() - started
            print(f"GET /metrics of 2000 boards beside 222 stuck connections: {took:.3f} s, "
                  f"{len(body)} bytes")
            expect(status == 200 and body.count(b"vostrel_board_up{") == 2000,
                   f"/metrics {status}, {body.count(b'vostrel_board_up{')} boards")
            expect(took < 2, f"a new GET /metrics took {took:.2f} s")
            wait_until(lambda: rounds(port) >= before + 3, 10, "rounds going on")
            # Counted on the watch's side, where nothing is read that would count as progress.
            wait_until(lambda: served_connections(port) == 0, 20,
                       "the watch closing every stuck connection")
        finally:
            for sock in idle + unfinished + [never_reads, half_open]:
                sock.close()
        watch.end()


def served_connections(port):
    """The connections the watch holds open on its port."""
    listed = subprocess.run(["ss", "-Htn", "state", "established", f"( sport = :{port} )"],
                            check=True, capture_output=True, text=True).stdout
    return len(listed.splitlines())


def check_notify(binary):
    """On a notify socket of the test's own: READY=1 once the ports are bound, WATCHDOG=1 well
    within half of WATCHDOG_USEC while rounds run, STOPPING=1 on SIGTERM."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "notify")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        listener.bind(path)
        listener.settimeout(10)
        port = free_port()
        env = dict(os.environ, NOTIFY_SOCKET=path, WATCHDOG_USEC="2000000")
        with Watch(binary, ["--interval", "300", "--listen", f"127.0.0.1:{port}"], env=env) as watch:
            message = listener.recv(4096)
            expect(message == b"READY=1", f"first message {message!r}")
            # The listener is bound before READY=1 is said.
            status, _, _ = get("127.0.0.1", port, "/metrics")
            expect(status == 200, f"/metrics after READY=1: {status}")
            pings = []
            started = time.monotonic()
            while time.monotonic() - started < 5:
                message = listener.recv(4096)
                expect(message == b"WATCHDOG=1", f"message {message!r}")
                pings.append(time.monotonic())
            gaps = [b - a for a, b in zip([started] + pings, pings)]
            print(f"watchdog pings: {len(pings)} in 5 s, longest gap {max(gaps):.3f} s")
            expect(max(gaps) < 1.0, f"a gap of {max(gaps):.2f} s between pings (half: 1 s)")
            watch.process.send_signal(signal.SIGTERM)
            while True:
                message = listener.recv(4096)
                if message != b"WATCHDOG=1":
                    break
            expect(message == b"STOPPING=1", f"message after SIGTERM {message!r}")
            expect(watch.process.wait(20) == 0, "exit status after SIGTERM")
        listener.close()


if __name__ == "__main__":
    sys.exit(run_checks({
        "endpoints": check_endpoints,
        "slow-clients": check_slow_clients,
        "notify": check_notify,
    }, sys.argv))
