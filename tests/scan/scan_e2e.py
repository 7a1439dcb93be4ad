#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The real vostrel-scan binary in private namespaces made by netns-run, against simulated devices.
Every check takes the path of the binary first; some add namespaces of their own (a second link,
a router and a network behind it) and remove them whatever happens.

Only generous time bounds are checked, and only to prove that a scan ended early."""

import csv
import datetime
import fcntl
import io
import json
import os
import pty
import random
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import (ConsoleReader, console_line_problem, expect, fail,  # noqa: E402
                         request_lines, require_env, run_checks, wait_until)

HEADER = ["IP Address", "Host Name", "MAC Address", "Other Info", "Interface"]
# The receive queue that holds a burst of 100,000 answers of 1 KiB each, as the system counts them.
BURST_RECEIVE_BUFFER_BYTES = 100_000 * 1024


class Scan:
    """One finished run: status, standard output and standard error, and how long it took."""

    def __init__(self, binary, args, timeout=60, netns=None):
        started = time.monotonic()
        inside = [] if netns is None else ["ip", "netns", "exec", netns]
        done = subprocess.run([*inside, binary, *args], capture_output=True, timeout=timeout)
        self.seconds = time.monotonic() - started
        self.args = args
        self.status = done.returncode
        self.out = done.stdout
        self.err = done.stderr
        sys.stdout.write(f"$ vostrel-scan {' '.join(args)}  -> {self.status} in "
                         f"{self.seconds:.2f} s\n{self.out.decode('utf-8', 'backslashreplace')}"
                         f"[stderr] {self.err.decode('utf-8', 'backslashreplace')}\n")

    def expect_status(self, status):
        if self.status != status:
            fail(f"{self.args}: exit status {self.status}, expected {status}; stderr: {self.err!r}")
        return self

    def json_rows(self):
        return [json.loads(line) for line in self.out.decode("utf-8").splitlines()]

    def csv_rows(self):
        return list(csv.DictReader(io.StringIO(self.out.decode("utf-8"), newline="")))

    def table_lines(self):
        lines = self.out.split(b"\n")
        if lines[-1] != b"":
            fail(f"table output does not end with a line end: {self.out!r}")
        for raw in lines[:-1]:
            problem = console_line_problem(raw)
            if problem:
                fail(f"table line is not a clean line ({problem}): {raw!r}")
        return [raw.decode("utf-8") for raw in lines[:-1]]


def table_cells(lines):
    """Cuts every line at the header's column starts: proves the columns are aligned."""
    header = lines[0]
    starts = [header.index(title) for title in HEADER]
    if header.split() != " ".join(HEADER).split():
        fail(f"table header {header!r}")
    rows = []
    for line in lines[1:]:
        cells = [line[a:b].rstrip() if b else line[a:].rstrip()
                 for a, b in zip(starts, starts[1:] + [None])]
        for start in starts[1:]:
            if line[start - 2:start] != "  ":
                fail(f"line {line!r} is not aligned with the header {header!r}")
        rows.append(dict(zip(HEADER, cells)))
    return rows


# ---- namespaces beyond the two of netns-run ----------------------------------------------------

def run(*command, check=True):
    return subprocess.run(command, check=check, capture_output=True, text=True)


def start_simulator(lab, *args):
    """Starts a simulator in `lab`'s namespace (a lab has `name`, `sims` and `inside`) and waits
    until it listens, so that no request of the check goes out before it can be heard."""
    sim = subprocess.Popen(["ip", "netns", "exec", lab.name, require_env("VOSTREL_DEVICE_SIM"),
                            *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lab.sims.append(sim)
    wait_until(lambda: f"pid={sim.pid}," in lab.inside("ss", "-Hlnup").stdout, 10,
               "the simulator to listen")
    return sim


class Namespace:
    """A namespace of this check, joined to an existing one (None: the one we run in) by a veth
    pair whose end there holds peer_addr (None: no address); deleted, with whatever runs in it,
    on exit."""

    def __init__(self, role, peer_ns, peer_addr, own_addr, prefix=24):
        tag = f"{os.getpid()}-{random.randrange(1 << 16):04x}"
        self.name = f"vostrel-scan-{role}-{tag}"
        self.peer_ns = peer_ns
        self.peer_addr, self.own_addr, self.prefix = peer_addr, own_addr, prefix
        self.peer_if, self.own_if = f"vs{role[:4]}0", "vsn0"
        self.sims = []

    def in_peer(self, *command):
        return run(*command) if self.peer_ns is None else run("ip", "netns", "exec", self.peer_ns,
                                                              *command)

    def inside(self, *command):
        return run("ip", "netns", "exec", self.name, *command)

    def __enter__(self):
        run("ip", "netns", "add", self.name)
        try:
            self.in_peer("ip", "link", "add", self.peer_if, "type", "veth", "peer", "name",
                         self.own_if, "netns", self.name)
            if self.peer_addr is not None:
                self.in_peer("ip", "addr", "add", f"{self.peer_addr}/{self.prefix}", "dev",
                             self.peer_if)
            self.in_peer("ip", "link", "set", self.peer_if, "up")
            self.inside("ip", "link", "set", "lo", "up")
            self.inside("ip", "addr", "add", f"{self.own_addr}/{self.prefix}", "dev", self.own_if)
            self.inside("ip", "link", "set", self.own_if, "up")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def start_sim(self, *args):
        return start_simulator(self, *args)

    def __exit__(self, *exc):
        end_namespace(self.name, self.sims)
        return False


def end_namespace(name, sims=()):
    """Stops `sims`, kills whatever else still runs in namespace `name`, and deletes it."""
    for sim in sims:
        sim.terminate()
        try:
            sim.wait(5)
        except subprocess.TimeoutExpired:
            sim.kill()
            sim.wait()
    for pid in run("ip", "netns", "pids", name, check=False).stdout.split():
        try:
            os.kill(int(pid), signal.SIGKILL)
        except ProcessLookupError:
            pass
    run("ip", "netns", "del", name, check=False)


def free_subnet():
    """A 10.x.y prefix that no interface of ours or of the machine uses."""
    used = run("ip", "-4", "-o", "addr", "show").stdout + run("ip", "-4", "route").stdout
    for _ in range(50):
        prefix = f"10.{random.randrange(200, 250)}.{random.randrange(256)}"
        if f" {prefix}." not in used and f"\n{prefix}." not in used:
            return prefix
    fail("no free 10.x subnet")


# ---- checks ------------------------------------------------------------------------------------

LAB = [("lab-1", "02:00:00:00:01:01", "Bench unit 1"), ("lab-2", "02:00:00:00:01:02",
                                                         "Bench unit 2"),
       ("lab-3", "02:00:00:00:01:03", "Bench unit 3")]


def expect_recent(seen, started):
    """`seen` is a UTC time with milliseconds, as the scanner writes it, from this run."""
    expect(isinstance(seen, str) and re.fullmatch(
        r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z", seen) is not None, f"seen {seen!r}")
    at = datetime.datetime.strptime(seen, "%Y-%m-%dT%H:%M:%S.%fZ").replace(
        tzinfo=datetime.timezone.utc)
    now = datetime.datetime.now(datetime.timezone.utc)
    expect(started - datetime.timedelta(seconds=1) <= at <= now, f"seen {seen!r} outside the run")


def check_formats(binary):
    """Each format lists the simulator's devices with where they answered and the window's
    warning (the three boards answer from one address); stdout holds only the rows, the console
    lines go to stderr with --verbose and nowhere without it."""
    dev_addr, app_if = require_env("DEV_ADDR"), require_env("APP_IF")
    expected = [{"ip": dev_addr, "host": h, "mac": m, "info": i, "interface": app_if,
                 "from": dev_addr} for h, m, i in LAB]

    started = datetime.datetime.now(datetime.timezone.utc)
    rows = Scan(binary, ["--format", "jsonl", "--quiet", "500"]).expect_status(0).json_rows()
    warnings = {r["mac"]: r.pop("warning", None) for r in rows}
    for seen in [r.pop("seen", None) for r in rows]:
        expect_recent(seen, started)
    expect(rows == expected, f"JSON rows {rows!r}, expected {expected!r}")
    for mac, warning in warnings.items():
        others = [m for _, m, _ in LAB if m != mac]
        expect(warning is not None and any(
            warning == f"Also answered by {m} ({h}) and 1 other device"
            for h, m, _ in LAB if m in others), f"{mac}: warning {warning!r}")

    scan = Scan(binary, ["--format", "csv", "--quiet", "500", "--sort", "host"]).expect_status(0)
    expect(scan.err == b"", f"stderr without --verbose: {scan.err!r}")
    csv_rows = scan.csv_rows()
    for row in csv_rows:
        expect_recent(row["Last Seen"], started)
    got = [(r["IP Address"], r["Host Name"], r["MAC Address"], r["Other Info"], r["Interface"],
            r["From"], r["Warning"]) for r in csv_rows]
    want = [(e["ip"], e["host"], e["mac"], e["info"], e["interface"], e["from"],
             warnings[e["mac"]]) for e in expected]
    expect(got == want, f"CSV rows {got!r}, expected {want!r}")

    scan = Scan(binary, ["--quiet", "500", "--verbose", "--sort", "mac"]).expect_status(0)
    cells = table_cells(scan.table_lines())
    got = [(c["IP Address"], c["Host Name"], c["MAC Address"], c["Other Info"], c["Interface"])
           for c in cells]
    want = [("! " + e["ip"], e["host"], e["mac"], e["info"], e["interface"]) for e in expected]
    expect(got == want, f"table rows {got!r}, expected {want!r}")
    err = scan.err.decode("utf-8").splitlines()
    for line in ("Socket bound to port 30303", "Sent 28 bytes to 255.255.255.255:30303",
                 f"Received response: lab-1 02:00:00:00:01:01 Bench unit 1 from {dev_addr}",
                 "Socket closed."):
        expect(line in err, f"stderr with --verbose lacks {line!r}: {err!r}")
    footnotes = [line for line in err if line.startswith("! ")]
    want = [f"! {dev_addr} ({e['mac']}): {warnings[e['mac']]}" for e in expected]
    expect(footnotes == want, f"footnotes {footnotes!r}, expected {want!r}")


def check_replaced(binary):
    """A device that answers twice is one row, holding its latest answer."""
    rows = Scan(binary, ["--format", "jsonl", "--quiet", "1500"]).expect_status(0).json_rows()
    infos = [(r["mac"], r["info"]) for r in rows]
    expect(infos == [("02:00:00:00:07:01", "second answer")],
           f"rows {infos!r}, expected the one MAC with its later answer")


def check_count(binary):
    """--count ends the scan once that many are listed and prints exactly that many."""
    scan = Scan(binary, ["--format", "jsonl", "--count", "2", "--wait", "30000", "--quiet",
                         "30000"]).expect_status(0)
    rows = scan.json_rows()
    expect(len(rows) == 2, f"{len(rows)} rows, expected 2")
    expect(scan.seconds < 15, f"took {scan.seconds:.1f} s: --count did not end it early")


def check_quiet(binary):
    """--quiet ends the scan well before --wait once the devices have stopped answering."""
    scan = Scan(binary, ["--format", "jsonl", "--wait", "30000", "--quiet", "300"]).expect_status(0)
    expect(len(scan.json_rows()) == 3, "expected the three devices")
    expect(scan.seconds < 15, f"took {scan.seconds:.1f} s: --quiet did not end it early")


def check_interface(binary):
    """--interface restricts the broadcast: a simulator on another link gets no request."""
    app_if = require_env("APP_IF")
    prefix = free_subnet()
    log = os.path.join(require_env("SIM_LOG_DIR"), "other-link.log")
    with Namespace("side", None, f"{prefix}.1", f"{prefix}.2") as side:
        side.start_sim("--count", "1", "--host-pattern", "side-%d", "--mac-base",
                       "02:00:00:00:09:01", "--request-log", log)
        listed = Scan(binary, ["--list-interfaces"]).expect_status(0).out.decode()
        names = [line.split()[0] for line in listed.splitlines()]
        expect(sorted(names) == sorted([app_if, side.peer_if]),
               f"--list-interfaces printed {listed!r}")
        expect(f" {prefix}.1/24 brd {prefix}.255" in listed, f"no address line in {listed!r}")

        rows = Scan(binary, ["--format", "jsonl", "--quiet", "500", "--interface", app_if]
                    ).expect_status(0).json_rows()
        expect([r["host"] for r in rows] == ["lab-1", "lab-2", "lab-3"], f"rows {rows!r}")
        expect(request_lines(log) == [], f"the other link got {request_lines(log)!r}")


        scan = Scan(binary, ["--interface", "nosuch0"]).expect_status(2)
        err = scan.err.decode()
        expect("'nosuch0' is not an eligible interface" in err and app_if in err,
               f"stderr {err!r}")


def rename_link(old, new):
    """Renames a link of this namespace (the kernel takes any bytes but '/', ':' and white space)
    and waits until it can carry a broadcast again."""
    subprocess.run(["ip", "link", "set", old, "down"], check=True)
    subprocess.run(["ip", "link", "set", old, "name", new], check=True)
    subprocess.run(["ip", "link", "set", new, "up"], check=True)
    wait_until(lambda: b"LOWER_UP" in subprocess.run(["ip", "link", "show", new],
                                                     capture_output=True).stdout,
               10, "the renamed link to come up")


def check_utf8_names(binary):
    """A link named in UTF-8 is listed and matched by its letters; a name whose bytes are not
    UTF-8 shows U+FFFD for them, never the raw bytes."""
    app_if = require_env("APP_IF")
    prefix = require_env("APP_ADDR").rsplit(".", 1)[0]
    named = "lan\u00e4"
    rename_link(app_if, named.encode())
    listed = Scan(binary, ["--list-interfaces"]).expect_status(0).out
    expect(listed.startswith(f"{named} {prefix}.".encode()),
           f"--list-interfaces printed {listed!r}")
    rows = Scan(binary, ["--format", "jsonl", "--quiet", "500", "--interface", named]
                ).expect_status(0).json_rows()
    expect(sorted(r["host"] for r in rows) == ["lab-1", "lab-2", "lab-3"], f"rows {rows!r}")
    expect({r["interface"] for r in rows} == {named}, f"rows {rows!r}")

    rename_link(named.encode(), b"lan\xff")
    listed = Scan(binary, ["--list-interfaces"]).expect_status(0).out
    expect(listed.startswith(f"lan\ufffd {prefix}.".encode()),
           f"--list-interfaces printed {listed!r}")
    rows = Scan(binary, ["--format", "jsonl", "--quiet", "500"]).expect_status(0).json_rows()
    expect(rows and {r["interface"] for r in rows} == {"lan\ufffd"}, f"rows {rows!r}")


def check_every_link(binary):
    """Without --interface the request goes out on every link, and each row says which."""
    app_if = require_env("APP_IF")
    prefix = free_subnet()
    with Namespace("side", None, f"{prefix}.1", f"{prefix}.2") as side:
        side.start_sim("--count", "1", "--host-pattern", "side-%d", "--mac-base",
                       "02:00:00:00:09:01")
        rows = Scan(binary, ["--format", "jsonl", "--quiet", "500", "--sort", "host"]
                    ).expect_status(0).json_rows()
        got = [(r["host"], r["interface"]) for r in rows]
        want = [("lab-1", app_if), ("lab-2", app_if), ("lab-3", app_if), ("side-1", side.peer_if)]
        expect(got == want, f"rows {got!r}, expected {want!r}")


def check_target(binary):
    """--target reaches a device behind a router, where no broadcast goes."""
    net_ns = require_env("NETNS_DEV")
    app_addr = require_env("APP_ADDR")
    prefix = free_subnet()
    run("ip", "netns", "exec", net_ns, "sysctl", "-q", "-w", "net.ipv4.ip_forward=1")
    with Namespace("far", net_ns, f"{prefix}.1", f"{prefix}.77") as far:
        # The far network answers the app's network through the router.
        far.inside("ip", "route", "add", "default", "via", f"{prefix}.1")
        far.start_sim("--count", "1", "--host-pattern", "far-%d", "--mac-base",
                      "02:00:00:00:0f:01")
        rows = Scan(binary, ["--format", "jsonl", "--quiet", "500"]).expect_status(0).json_rows()
        expect("far-1" not in [r["host"] for r in rows], "a broadcast crossed the router")

        for target in (f"{prefix}.77", f"{prefix}.0/24"):
            rows = Scan(binary, ["--format", "jsonl", "--quiet", "800", "--target", target]
                        ).expect_status(0).json_rows()
            far_rows = [r for r in rows if r["host"] == "far-1"]
            expect(len(far_rows) == 1 and far_rows[0]["from"] == f"{prefix}.77",
                   f"--target {target}: rows {rows!r}, expected far-1 from {prefix}.77 "
                   f"(app {app_addr})")


def check_target_without_broadcast(binary):
    """A host whose only way to the board is a route through an unnumbered link (its address on
    lo): no interface can broadcast, yet --target reaches the board and the scan succeeds; an
    interface whose broadcast is refused is reported and does not end the sweep either."""
    prefix, dummy_prefix = free_subnet(), free_subnet()
    own, board = f"{prefix}.1", f"{prefix}.77"
    tag = f"{os.getpid()}-{random.randrange(1 << 16):04x}"
    solo = f"vostrel-scan-solo-{tag}"
    run("ip", "netns", "add", solo)
    try:
        def in_solo(*command):
            return run("ip", "netns", "exec", solo, *command)

        in_solo("ip", "link", "set", "lo", "up")
        in_solo("ip", "addr", "add", f"{own}/32", "dev", "lo")
        in_solo("sysctl", "-qw", "net.ipv4.conf.all.rp_filter=0",
                "net.ipv4.conf.default.rp_filter=0")
        with Namespace("board", solo, None, board) as far:
            in_solo("ip", "route", "add", f"{board}/32", "dev", far.peer_if, "src", own)
            far.inside("ip", "route", "add", f"{own}/32", "dev", far.own_if)
            far.start_sim("--count", "1", "--host-pattern", "far-%d", "--mac-base",
                          "02:00:00:00:0e:01")
            listed = Scan(binary, ["--list-interfaces"], netns=solo).expect_status(1)
            expect(listed.out == b"", f"--list-interfaces listed {listed.out!r}")

            target = ["--format", "jsonl", "--quiet", "800", "--verbose", "--target", board]
            scan = Scan(binary, target, netns=solo).expect_status(0)
            rows = [(r["host"], r["from"]) for r in scan.json_rows()]
            expect(rows == [("far-1", board)], f"rows {rows!r}, expected far-1 from {board}")
            err = scan.err.decode()
            expect("No interface can broadcast: sending only to the --target addresses"
                   in err.splitlines(), f"stderr {err!r}")
            expect("An error occurred" not in err, f"the socket failed: {err!r}")

            none = Scan(binary, ["--wait", "500"], netns=solo).expect_status(2)
            expect(b"No interface is eligible" in none.err, f"stderr {none.err!r}")

            # A link that can broadcast but whose broadcasts a firewall refuses.
            with Namespace("side", solo, f"{dummy_prefix}.1", f"{dummy_prefix}.2") as side:
                in_solo("nft", f"add table inet vostrel_scan ; add chain inet vostrel_scan out "
                        f"{{ type filter hook output priority 0 ; }} ; add rule inet vostrel_scan "
                        f"out oifname {side.peer_if} drop")
                scan = Scan(binary, target, netns=solo).expect_status(0)
                rows = [(r["host"], r["from"]) for r in scan.json_rows()]
                expect(rows == [("far-1", board)], f"with a refused link: rows {rows!r}")
                err = scan.err.decode()
                expect(any(line.startswith(f"Could not send via {side.peer_if}: ")
                           for line in err.splitlines()), f"stderr {err!r}")
                expect("An error occurred" not in err, f"the socket failed: {err!r}")
                Scan(binary, ["--wait", "500"], netns=solo).expect_status(2)
    finally:
        end_namespace(solo)


def udp_counters():
    with open("/proc/net/snmp", encoding="ascii") as snmp:
        rows = [line.split() for line in snmp if line.startswith("Udp:")]
    return dict(zip(rows[0][1:], (int(v) for v in rows[1][1:])))


def check_sweep(binary):
    """A paced sweep faster than the link: the full send buffer makes it wait and go on, the
    socket stays open, every target gets its request and the devices are still listed; the
    later rounds skip the address that answered."""
    app_if, app_addr = require_env("APP_IF"), require_env("APP_ADDR")
    # A slow link with a deep queue: the socket's send buffer fills long before the queue does.
    run("tc", "qdisc", "add", "dev", app_if, "root", "tbf", "rate", "400kbit", "burst", "4kb",
        "limit", "2mb")
    try:
        network = app_addr.rsplit(".", 1)[0] + ".0/23"
        before = udp_counters()
        scan = Scan(binary, ["--format", "jsonl", "--quiet", "500", "--rate", "100000",
                             "--target", network], timeout=90).expect_status(0)
        after = udp_counters()
    finally:
        run("tc", "qdisc", "del", "dev", app_if, "root", check=False)
    expect(after["SndbufErrors"] > before["SndbufErrors"],
           "the send buffer never filled: the check proved nothing")
    # One broadcast and the 510 hosts of the /23, nothing lost to the full buffer; then two more
    # rounds of a broadcast and the 509 hosts that did not answer.
    sent = after["OutDatagrams"] - before["OutDatagrams"]
    expect(sent == 511 + 2 * 510, f"{sent} datagrams sent, expected {511 + 2 * 510}")
    expect(b"could not be sent" not in scan.err, f"stderr {scan.err!r}")
    expect([r["host"] for r in scan.json_rows()] == ["lab-1", "lab-2", "lab-3"],
           f"rows {scan.out!r}")


def check_receive_buffer(binary):
    """The receive queue a burst needs is asked for: granted beyond the system's limit for a
    program that may (root), and said plainly with --verbose where the limit caps it."""
    capped_line = "Receive buffer capped by the system"
    scan = Scan(binary, ["--quiet", "300", "--verbose"]).expect_status(0)
    expect(capped_line.encode() not in scan.err, f"capped although root: {scan.err!r}")

    # The same scan without CAP_NET_ADMIN: the queue is capped at net.core.rmem_max, which the
    # system doubles for its bookkeeping.
    with open("/proc/sys/net/core/rmem_max", encoding="ascii") as limit:
        granted = 2 * min(int(limit.read()), BURST_RECEIVE_BUFFER_BYTES // 2)
    scan = Scan("setpriv", ["--bounding-set", "-net_admin", "--inh-caps", "-net_admin", binary,
                            "--quiet", "300", "--verbose"]).expect_status(0)
    lines = [line for line in scan.err.decode("utf-8").splitlines() if capped_line in line]
    if granted >= BURST_RECEIVE_BUFFER_BYTES:
        expect(lines == [], f"capped although rmem_max allows a burst: {lines!r}")
    else:
        expect(len(lines) == 1 and f" at {granted / 1048576:.1f} MiB, below " in lines[0],
               f"expected one line naming {granted} bytes, got {lines!r}")
    expect(scan.out.count(b"\n") == 4, f"the devices are still listed: {scan.out!r}")


def check_exit_codes(binary):
    """0 with a device, 1 without, 2 for a usage error or when the port cannot be had; with
    --source-port the scan binds elsewhere and still gets its answers."""
    Scan(binary, ["--quiet", "300", "--count", "1"]).expect_status(0)
    none = Scan(binary, ["--port", "30999", "--wait", "300"]).expect_status(1)
    expect(none.out == b"", f"stdout without devices: {none.out!r}")
    expect(b"No device answered" in none.err, f"stderr {none.err!r}")
    Scan(binary, ["--port", "0"]).expect_status(2)
    Scan(binary, ["--format", "yaml"]).expect_status(2)

    holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        # Bound without address reuse: nobody else may bind the port now.
        holder.bind(("0.0.0.0", 30303))
        taken = Scan(binary, ["--wait", "300"]).expect_status(2)
        expect(b"30303" in taken.err, f"stderr {taken.err!r}")
        rows = Scan(binary, ["--source-port", "0", "--format", "jsonl", "--quiet", "500"]
                    ).expect_status(0).json_rows()
        expect(len(rows) == 3, f"with --source-port 0: {rows!r}")
    finally:
        holder.close()


def check_sigint(binary):
    """Ctrl+C or SIGTERM during the scan ends it early and still prints what was found."""
    for number in (signal.SIGINT, signal.SIGTERM):
        scan = subprocess.Popen([binary, "--format", "jsonl", "--wait", "60000", "--quiet",
                                 "60000", "--verbose"], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        try:
            err = ConsoleReader(scan.stderr, "stderr")
            err.wait_for(r"^Received response: .*lab-3", timeout=20)
            started = time.monotonic()
            scan.send_signal(number)
            out = scan.stdout.read()
            status = scan.wait(20)
        finally:
            if scan.poll() is None:
                scan.kill()
                scan.wait()
        expect(status == 0, f"exit status {status} after {number.name}")
        expect(time.monotonic() - started < 10, f"{number.name} did not end the scan early")
        rows = [json.loads(line) for line in out.decode().splitlines()]
        expect([r["host"] for r in rows] == ["lab-1", "lab-2", "lab-3"], f"rows {rows!r}")


F_GETPIPE_SZ = 1032  # fcntl.F_GETPIPE_SZ from Python 3.10 on


def queued_bytes(descriptor):
    return int.from_bytes(fcntl.ioctl(descriptor, termios.FIONREAD, b"\0" * 4), sys.byteorder)


def check_signal_while_writing(binary):
    """Standard output on a FIFO that nobody reads: the results fill it and the write blocks.
    SIGINT and SIGTERM each still end the program, by that signal, the output cut where it
    stood; a watch whose events fill the FIFO ends too, with status 0 as on any signal."""
    runs = [(number, arguments) for arguments in (["--quiet", "1000"], ["--watch"])
            for number in (signal.SIGINT, signal.SIGTERM)]
    with tempfile.TemporaryDirectory() as directory:
        for index, (number, arguments) in enumerate(runs):
            fifo = os.path.join(directory, f"results-{index}")
            os.mkfifo(fifo)
            reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
            writer = os.open(fifo, os.O_WRONLY)
            scan = None
            try:
                scan = subprocess.Popen([binary, "--format", "jsonl", *arguments],
                                        stdout=writer, stderr=subprocess.DEVNULL)
                os.close(writer)
                writer = None
                capacity = fcntl.fcntl(reader, F_GETPIPE_SZ)
                # Nothing reaches standard output before the scan ends: a full FIFO and a
                # running program mean it is blocked writing its results.
                wait_until(lambda: queued_bytes(reader) >= capacity - 4096, 60,
                           "the results to fill the FIFO")
                expect(scan.poll() is None,
                       f"ended with {scan.returncode} before the FIFO filled: too few answers")
                started = time.monotonic()
                scan.send_signal(number)
                try:
                    status = scan.wait(20)
                except subprocess.TimeoutExpired:
                    fail(f"{number.name} did not end a scan blocked in writing its results")
                sys.stdout.write(f"{' '.join(arguments)}, {number.name}: ended "
                                 f"{time.monotonic() - started:.3f} s after "
                                 f"the signal, status {status}\n")
                if "--watch" in arguments:
                    expect(status == 0, f"--watch, {number.name}: exit status {status}, "
                           f"expected 0")
                else:
                    expect(status == -number, f"{number.name}: exit status {status}, expected "
                           f"to be ended by the signal")
                out = b""
                while True:
                    try:
                        chunk = os.read(reader, 65536)
                    except BlockingIOError:
                        break
                    if not chunk:
                        break
                    out += chunk
                lines = out.split(b"\n")
                for line in lines[:-1]:
                    json.loads(line)
                expect(len(lines) > 100, f"only {len(lines)} lines were written")
            finally:
                if scan is not None and scan.poll() is None:
                    scan.kill()
                    scan.wait()
                if writer is not None:
                    os.close(writer)
                os.close(reader)


def console_escaped(text):
    """Network text (one character per byte) as the console writes it: a plain reference."""
    named = {"\t": "\\t", "\n": "\\n", "\r": "\\r", "\\": "\\\\"}
    return "".join(named.get(c) or (f"\\x{ord(c):02x}" if ord(c) < 0x20 or 0x7F <= ord(c) <= 0xA0
                                    or ord(c) == 0xAD else c) for c in text)


def check_hostile(binary, fixture):
    """Device text with control bytes and bytes past 0x7F: the table and CSV escape it (no raw
    control character reaches a terminal), JSON carries it whole (one character per byte)."""
    with open(fixture, "rb") as source:
        host = source.read().split(b" ")[0].decode("latin-1")
    lines = Scan(binary, ["--quiet", "500"]).expect_status(0).table_lines()
    expect(len(lines) == 2 and "evil\\x1b[2J" in lines[1], f"table {lines!r}")
    rows = Scan(binary, ["--format", "jsonl", "--quiet", "500"]).expect_status(0).json_rows()
    expect(len(rows) == 1 and rows[0]["host"] == host, f"JSON host {rows!r}, expected {host!r}")
    scan = Scan(binary, ["--format", "csv", "--quiet", "500"]).expect_status(0)
    text = scan.out.decode("utf-8").replace("\r\n", "")
    raw = [c for c in text if ord(c) < 0x20 or 0x7F <= ord(c) <= 0xA0 or ord(c) == 0xAD]
    expect(not raw, f"raw control or invisible characters {raw!r} in the CSV {scan.out!r}")
    cells = scan.csv_rows()
    expect(len(cells) == 1, f"CSV rows {cells!r}")
    for key, column in (("ip", "IP Address"), ("host", "Host Name"), ("mac", "MAC Address"),
                        ("info", "Other Info")):
        value = rows[0][key]
        guard = "'" if value[:1] in ("=", "+", "-", "@", "\t", "\r") else ""
        expect(cells[0][column] == guard + console_escaped(value),
               f"{column}: CSV {cells[0][column]!r}, JSON {value!r}")


def check_late_board(binary):
    """A board that boots after the scan started is found by --count 1: the scan asks again."""
    scan = Scan(binary, ["--format", "jsonl", "--count", "1", "--wait", "20000"]).expect_status(0)
    rows = scan.json_rows()
    expect([r["host"] for r in rows] == ["late-1"], f"rows {rows!r}")
    expect(scan.seconds < 10, f"took {scan.seconds:.1f} s after a board that boots at 2 s")


def check_too_few(binary):
    """--count with fewer boards than asked for prints what it found, says so, and fails."""
    scan = Scan(binary, ["--format", "jsonl", "--count", "5", "--wait", "1500", "--quiet", "100"]
                ).expect_status(1)
    expect(len(scan.json_rows()) == 3, "expected the three devices printed")
    expect(b"Only 3 of 5 devices answered." in scan.err, f"stderr {scan.err!r}")
    expect(scan.seconds > 1.5, f"ended after {scan.seconds:.1f} s: --quiet ended a --count scan")


def check_expect(binary):
    """--expect: 0 once every listed board answered (early), 3 and one Missing line each in the
    file's order otherwise; a board off the list is still printed."""
    with tempfile.TemporaryDirectory() as folder:
        present = os.path.join(folder, "present.txt")
        with open(present, "w") as out:
            out.write("# the bench\n02-00-00-00-01-01\n020000000102\n")
        scan = Scan(binary, ["--format", "jsonl", "--expect", present, "--wait", "30000"]
                    ).expect_status(0)
        expect(len(scan.json_rows()) >= 2 and scan.seconds < 10,
               f"{scan.seconds:.1f} s: did not end once the expected boards answered")
        missing = os.path.join(folder, "missing.csv")
        with open(missing, "w") as out:
            out.write("IP Address,MAC Address\n,02:00:00:00:01:09\n,02:00:00:00:01:02\n"
                      ",02:00:00:00:01:08\n")
        scan = Scan(binary, ["--format", "jsonl", "--expect", missing, "--wait", "800",
                             "--verbose"]).expect_status(3)
        expect(len(scan.json_rows()) == 3, "every board answered is printed")
        lines = [line for line in scan.err.decode().splitlines() if line.startswith("Missing: ")]
        expect(lines == [f"Missing: 02:00:00:00:01:09 ({missing} line 2)",
                         f"Missing: 02:00:00:00:01:08 ({missing} line 4)"], f"lines {lines!r}")
        expect(b"02:00:00:00:01:01 answered from" in scan.err, f"stderr {scan.err!r}")
        Scan(binary, ["--expect", os.path.join(folder, "none.txt")]).expect_status(2)


def check_watch(binary):
    """--watch prints new, changed and gone as they happen, ends 0 on a signal, 2 when its
    output fails for good."""
    scan = subprocess.Popen([binary, "--watch", "--format", "jsonl", "--interval", "300",
                             "--gone-after", "2"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    events = []
    try:
        out = ConsoleReader(scan.stdout, "stdout")
        out.wait_for(r'"event":"gone".*leaves-1', timeout=20)
        out.wait_for(r'"event":"changed".*changes-1', timeout=20)
        scan.send_signal(signal.SIGTERM)
        status = scan.wait(20)
        events = [json.loads(line) for line in out.lines()]
    finally:
        if scan.poll() is None:
            scan.kill()
            scan.wait()
    expect(status == 0, f"exit status {status} after SIGTERM")
    seen = [(e["event"], e["host"]) for e in events]
    expect(sorted(seen[:3]) == [("new", "changes-1"), ("new", "leaves-1"), ("new", "stays-1")],
           f"events {seen!r}")
    expect(seen[3:] in ([("gone", "leaves-1"), ("changed", "changes-1")],
                        [("changed", "changes-1"), ("gone", "leaves-1")]), f"events {seen!r}")
    changed = next(e for e in events if e["event"] == "changed")
    expect(changed["info"] == "rebooted", f"changed event {changed!r}")
    expect(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z", changed["time"]),
           f"time {changed['time']!r}")

    # Standard output that fails for good ends the watch with its sentence and status 2.
    with open("/dev/full", "wb") as full:
        failing = subprocess.run([binary, "--watch", "--interval", "300"], stdout=full,
                                 stderr=subprocess.PIPE, timeout=20)
    expect(failing.returncode == 2, f"exit status {failing.returncode} writing to /dev/full")
    expect(failing.stderr == b"vostrel-scan: The events could not be written to standard "
           b"output.\n", f"stderr {failing.stderr!r}")


def piped_into(command, reader):
    """`command | reader` under pipefail: the status of the pipe, its output and stderr, and how
    long it took."""
    started = time.monotonic()
    done = subprocess.run(["bash", "-o", "pipefail", "-c", f'"$@" | {reader}', "pipe", *command],
                          capture_output=True, timeout=30)
    seconds = time.monotonic() - started
    sys.stdout.write(f"$ {' '.join(command[1:])} | {reader}  -> {done.returncode} in "
                     f"{seconds:.2f} s\n{done.stdout.decode(errors='backslashreplace')}"
                     f"[stderr] {done.stderr.decode(errors='backslashreplace')}\n")
    return done.returncode, done.stdout.decode(), done.stderr, seconds


def check_watch_reader(binary):
    """A watch's table has a header and fixed columns; on a terminal it says once what it
    watches. A reader that stops early (| head) ends it at once and quietly with status 0, also
    on a quiet bench where nothing more would be written."""
    app_if = require_env("APP_IF")
    status, out, err, seconds = piped_into([binary, "--watch", "--interval", "300"], "head -n 4")
    expect(status == 0 and err == b"", f"| head -n 4: status {status}, stderr {err!r}")
    expect(seconds < 10, f"| head -n 4 took {seconds:.1f} s")
    lines = out.splitlines()
    header = lines[0]
    expect(header.split() == ["Time", "Event"] + " ".join(HEADER).split(), f"header {header!r}")
    starts = [header.index(title) for title in ["Event"] + HEADER]
    for line in lines[1:]:
        for start in starts:
            expect(line[start - 2:start] == "  " and line[start] != " ",
                   f"{line!r} is not in the header's columns {header!r}")
        expect(line[starts[-1]:].split("  ")[0] == app_if, f"line {line!r}")
    expect([line.split()[1] for line in lines[1:]] == ["new"] * 3, f"lines {lines!r}")

    # A reader gone before the first round: the header is refused before anything is sent.
    status, _, err, _ = piped_into([binary, "--watch"], "true")
    expect(status == 0 and err == b"", f"| true: status {status}, stderr {err!r}")

    # Nothing answers on this port: after the CSV header no write would ever fail.
    status, out, err, seconds = piped_into(
        [binary, "--watch", "--port", "30999", "--format", "csv", "--interval", "300"],
        "head -n 1")
    expect(status == 0 and err == b"", f"quiet | head -n 1: status {status}, stderr {err!r}")
    expect(out.startswith('"Event","Time","IP Address"'), f"output {out!r}")
    expect(seconds < 10, f"quiet | head -n 1 took {seconds:.1f} s")

    leader, follower = pty.openpty()
    scan = None
    try:
        scan = subprocess.Popen([binary, "--watch", "--interval", "300"],
                                stdout=subprocess.DEVNULL, stderr=follower)
        os.close(follower)
        follower = None
        said = b""
        deadline = time.monotonic() + 20
        while b"\n" not in said and time.monotonic() < deadline:
            if select.select([leader], [], [], 0.5)[0]:
                said += os.read(leader, 4096)
        scan.send_signal(signal.SIGINT)
        status = scan.wait(20)
    finally:
        if scan is not None and scan.poll() is None:
            scan.kill()
            scan.wait()
        if follower is not None:
            os.close(follower)
        os.close(leader)
    first = said.split(b"\n")[0].rstrip(b"\r").decode()
    expect(first == f"Watching {app_if}: a round every 300 ms. Ctrl+C to stop.",
           f"first line on the terminal {first!r}")
    expect(status == 0, f"status {status} after Ctrl+C")


def check_scan_reader(binary):
    """A scan into a reader that stops early ends quietly with the status of what it found;
    a full disk is still said, with status 2."""
    status, out, err, _ = piped_into([binary, "--format", "jsonl", "--quiet", "1000"], "head -n 2")
    expect(status == 0 and err == b"", f"| head -n 2: status {status}, stderr {err!r}")
    expect(len(out.splitlines()) == 2, f"{len(out.splitlines())} lines")
    with open("/dev/full", "wb") as full:
        failing = subprocess.run([binary, "--format", "jsonl", "--quiet", "1000"], stdout=full,
                                 stderr=subprocess.PIPE, timeout=60)
    expect(failing.returncode == 2, f"exit status {failing.returncode} writing to /dev/full")
    expect(failing.stderr == b"vostrel-scan: The results could not be written to standard "
           b"output.\n", f"stderr {failing.stderr!r}")


def check_shared_port(binary):
    """Another program on the port is said without --verbose, and --source-port 0 scans beside
    it on a port of its own."""
    holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("0.0.0.0", 30303))
        scan = Scan(binary, ["--format", "jsonl", "--quiet", "500"])
        expect(scan.err.decode().splitlines()[:1] == [
            "vostrel-scan: Port 30303 is also bound by another program: answers may go to it "
            "instead (--source-port 0 binds a port of its own; see SHARED PORTS in man "
            "vostrel-scan)."], f"stderr {scan.err!r}")
        beside = Scan(binary, ["--format", "jsonl", "--quiet", "500", "--source-port", "0"]
                      ).expect_status(0)
        expect(beside.err == b"", f"stderr with --source-port 0: {beside.err!r}")
        expect(len(beside.json_rows()) == 3, f"rows {beside.out!r}")
    finally:
        holder.close()
    alone = Scan(binary, ["--format", "jsonl", "--quiet", "500"]).expect_status(0)
    expect(alone.err == b"", f"stderr with the port to itself: {alone.err!r}")


def check_no_answer(binary):
    """Behind a firewall that drops the answers the scan fails with a hint of what to check."""
    run("nft", "add table inet vostrel_scan_drop ; add chain inet vostrel_scan_drop in { type "
        "filter hook input priority 0 ; } ; add rule inet vostrel_scan_drop in udp sport 30303 "
        "drop")
    try:
        scan = Scan(binary, ["--wait", "500"]).expect_status(1)
    finally:
        run("nft", "delete table inet vostrel_scan_drop", check=False)
    expect(scan.out == b"", f"stdout {scan.out!r}")
    expect(scan.err.decode().splitlines() == [
        "vostrel-scan: No device answered.",
        "vostrel-scan: Check that the devices listen on port 30303, that their link lights are "
        "on, and that the firewall lets UDP answers in (see NO ANSWER in man vostrel-scan)."],
        f"stderr {scan.err!r}")


def check_loopback_only(binary):
    """With only loopback up a scan or a watch says that no interface is eligible, as
    --list-interfaces does, not the system's "Network is unreachable"."""
    name = f"vostrel-scan-lo-{os.getpid()}-{random.randrange(1 << 16):04x}"
    run("ip", "netns", "add", name)
    try:
        run("ip", "netns", "exec", name, "ip", "link", "set", "lo", "up")
        sentence = (b"vostrel-scan: No interface is eligible: none is up, able to broadcast and "
                    b"holds an IPv4 address.\n")
        for args in (["--list-interfaces"], ["--wait", "300"], ["--watch"]):
            scan = Scan(binary, args, netns=name, timeout=20)
            expect(scan.err == sentence, f"{args}: stderr {scan.err!r}")
            expect(scan.status == (1 if args == ["--list-interfaces"] else 2),
                   f"{args}: status {scan.status}")
    finally:
        run("ip", "netns", "del", name, check=False)


def fix_outputs(binary, *extra):
    """The warning of each row by MAC as the table's footnotes, JSON Lines and CSV give them."""
    table = Scan(binary, ["--quiet", "500", *extra]).expect_status(0)
    footnotes = {}
    for line in table.err.decode("utf-8").splitlines():
        found = re.fullmatch(r"! \S+ \((\S+)\): (.*)", line)
        if found:
            footnotes[found[1]] = found[2]
    json_rows = Scan(binary, ["--format", "jsonl", "--quiet", "500", *extra]).json_rows()
    csv_rows = Scan(binary, ["--format", "csv", "--quiet", "500", *extra]).csv_rows()
    return (footnotes, {r["mac"]: r.get("warning", "") for r in json_rows},
            {r["MAC Address"]: r["Warning"] for r in csv_rows})


def check_fix_commands(binary):
    """A command to reach an off-subnet board is offered only for a private network, only for a
    card whose name it carries as shown, and never for a network on another card, even one that
    is down; it ends its line in every output, and pasted from the CSV it runs and reaches the
    board."""
    app_if, app_addr = require_env("APP_IF"), require_env("APP_ADDR")
    network = app_addr.rsplit(".", 1)[0] + ".0/24"
    outside = ("{ip} is outside {card}'s network {network}: this computer cannot open its page "
               "until one of them has an address in the other's network. ")
    public, offnet, twin = "02:00:00:00:0C:01", "02:00:00:00:0C:02", "02:00:00:00:0C:03"
    command = f"sudo ip address add 10.77.0.254/24 dev {app_if}"

    footnotes, json_warnings, csv_warnings = fix_outputs(binary)
    for output, warnings in (("footnote", footnotes), ("JSON", json_warnings),
                             ("CSV", csv_warnings)):
        expect(warnings.get(public) == outside.format(ip="8.8.8.8", card=app_if, network=network)
               + f"The board claims the public address 8.8.8.8: give it an address in {network} "
               "instead.", f"{output}: public board's warning {warnings.get(public)!r}")
        for mac, other in ((offnet, "twin-1"), (twin, "offnet-1")):
            expected = (f"Also answered by {other_mac(mac, offnet, twin)} ({other}) "
                        + outside.format(ip="10.77.0.5", card=app_if, network=network)
                        + "To reach it from this computer: " + command)
            expect(warnings.get(mac) == expected,
                   f"{output}: {mac}'s warning {warnings.get(mac)!r}, expected {expected!r}")

    # Pasted as the CSV shows it, the command gives the card an address in the board's network.
    pasted = csv_warnings[offnet].split(": ")[-1]
    if shutil.which("sudo") is None:
        pasted = pasted.removeprefix("sudo ")  # root already; this machine has no sudo
    run("sh", "-c", pasted)
    try:
        expect("10.77.0.254/24" in run("ip", "-4", "-o", "addr", "show", "dev", app_if).stdout,
               f"{pasted!r} gave {app_if} no address")
        _, after, _ = fix_outputs(binary)
        expect("outside" not in after[offnet], f"still off its network: {after[offnet]!r}")
    finally:
        run("ip", "address", "del", "10.77.0.254/24", "dev", app_if, check=False)

    # The board's network on a card that is down: no command that would put it on two cards.
    run("ip", "link", "add", "vfixdown0", "type", "veth", "peer", "name", "vfixdown1")
    try:
        run("ip", "address", "add", "10.77.0.1/24", "dev", "vfixdown0")
        _, down, _ = fix_outputs(binary)
        expect(down[offnet].endswith("10.77.0.0/24 is already on vfixdown0: unplug one of the two, "
                                     "or give the board another address.") and
               "sudo" not in down[offnet], f"network on a down card: {down[offnet]!r}")
    finally:
        run("ip", "link", "del", "vfixdown0", check=False)

    # A card whose name the console shows escaped: the network to add is said, no command.
    prefix = free_subnet()
    lab = Namespace("fixname", None, f"{prefix}.1", f"{prefix}.2")
    lab.peer_if = "lan\\b1"
    with lab:
        lab.start_sim("--count", "1", "--host-pattern", "named-%d", "--mac-base",
                      "02:00:00:00:0c:04", "--ip", "10.78.0.5")
        footnotes, json_warnings, csv_warnings = fix_outputs(binary, "--interface", "lan\\b1")
        said = ("To reach it from this computer, give {card} an address in 10.78.0.0/24, such as "
                "10.78.0.254/24.")
        named = "02:00:00:00:0C:04"
        for output, warnings, card in (("footnote", footnotes, "lan\\\\b1"),
                                       ("JSON", json_warnings, "lan\\b1"),
                                       ("CSV", csv_warnings, "lan\\\\b1")):
            expect(warnings.get(named, "").endswith(said.format(card=card)) and
                   "sudo" not in warnings.get(named, ""),
                   f"{output}: warning {warnings.get(named)!r} for a card named lan\\b1")


def other_mac(mac, first, second):
    return second if mac == first else first


def check_loss(binary):
    """On a link that loses 30% of the answers the default rounds find more boards than one."""
    found = {}
    for repeat in ("1", "3"):
        found[repeat] = sum(len(Scan(binary, ["--format", "jsonl", "--repeat", repeat, "--wait",
                                              "300", "--quiet", "300"]).json_rows())
                            for _ in range(3))
    expect(found["3"] > found["1"], f"boards over three runs: {found!r}")
    expect(found["3"] >= 55, f"the default rounds found {found['3']} of 60")


if __name__ == "__main__":
    sys.exit(run_checks({
        "formats": check_formats,
        "replaced": check_replaced,
        "count": check_count,
        "quiet": check_quiet,
        "interface": check_interface,
        "every-link": check_every_link,
        "utf8-names": check_utf8_names,
        "target": check_target,
        "target-without-broadcast": check_target_without_broadcast,
        "sweep": check_sweep,
        "receive-buffer": check_receive_buffer,
        "exit-codes": check_exit_codes,
        "sigint": check_sigint,
        "signal-while-writing": check_signal_while_writing,
        "hostile": check_hostile,
        "late-board": check_late_board,
        "too-few": check_too_few,
        "expect": check_expect,
        "watch": check_watch,
        "watch-reader": check_watch_reader,
        "scan-reader": check_scan_reader,
        "shared-port": check_shared_port,
        "no-answer": check_no_answer,
        "loopback-only": check_loopback_only,
        "loss": check_loss,
        "fix-commands": check_fix_commands,
    }, sys.argv))
