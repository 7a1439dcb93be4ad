#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The real vostrel-scan binary in the namespaces of netns-run: a watch on a computer with two
cards on one network, the options a watch refuses, and --expect lists (bounded, the tool's own
exports, % in a file name). Each check takes the path of the binary first."""

import csv
import io
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
from e2e_support import expect, run_checks, wait_until  # noqa: E402
from scan_e2e import Scan, end_namespace, free_subnet, run, start_simulator  # noqa: E402


class TwoCardLan:
    """One network, reached from this namespace by two cards (vtwinA and vtwinB, each with its own
    address) through a bridge in a namespace of its own, where simulated boards answer. Each card
    answers ARP for its own address only, so an answer to a card's address arrives on that card:
    every board is heard on both."""

    def __init__(self):
        self.prefix = free_subnet()
        self.name = f"vostrel-scan-lan-{os.getpid()}-{random.randrange(1 << 16):04x}"
        self.cards = ["vtwinA", "vtwinB"]
        self.sims = []

    def inside(self, *command):
        return run("ip", "netns", "exec", self.name, *command)

    def __enter__(self):
        run("ip", "netns", "add", self.name)
        try:
            self.inside("ip", "link", "set", "lo", "up")
            self.inside("ip", "link", "add", "br0", "type", "bridge")
            for number, card in enumerate(self.cards, start=1):
                run("ip", "link", "add", card, "type", "veth", "peer", "name", f"port{number}",
                    "netns", self.name)
                run("ip", "addr", "add", f"{self.prefix}.{number}/24", "dev", card)
                run("sysctl", "-qw", f"net.ipv4.conf.{card}.arp_ignore=1",
                    f"net.ipv4.conf.{card}.arp_announce=2", f"net.ipv4.conf.{card}.rp_filter=0")
                run("ip", "link", "set", card, "up")
                self.inside("ip", "link", "set", f"port{number}", "master", "br0", "up")
            self.inside("ip", "addr", "add", f"{self.prefix}.100/24", "dev", "br0")
            self.inside("ip", "link", "set", "br0", "up")
            wait_until(lambda: self.inside("bridge", "link").stdout.count("state forwarding")
                       == len(self.cards), 10, "the bridge to forward")
        except BaseException:
            self.__exit__()
            raise
        return self

    def start_sim(self, *args):
        return start_simulator(self, *args)

    def __exit__(self, *exc):
        for card in self.cards:
            run("ip", "link", "del", card, check=False)
        end_namespace(self.name, self.sims)
        return False


def check_two_cards(binary):
    """Boards heard on two cards of one network: a watch prints one `new` each, on the card it
    was first heard on, and no `changed` in round after round."""
    with TwoCardLan() as lan:
        lan.start_sim("--count", "3", "--host-pattern", "twin-%d", "--mac-base",
                      "02:00:00:00:1c:01")
        # The check proves something only when the answers do come in on both cards.
        for card in lan.cards:
            rows = Scan(binary, ["--format", "jsonl", "--quiet", "500", "--interface", card]
                        ).expect_status(0).json_rows()
            expect(sorted((r["host"], r["interface"]) for r in rows) ==
                   [(f"twin-{n}", card) for n in (1, 2, 3)], f"--interface {card}: {rows!r}")
        watch = subprocess.Popen([binary, "--watch", "--format", "jsonl", "--interval", "200",
                                  "--interface", lan.cards[0], "--interface", lan.cards[1]],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(4)
        watch.send_signal(signal.SIGTERM)
        out, err = watch.communicate(timeout=20)
    expect(watch.returncode == 0, f"watch status {watch.returncode}; {err!r}")
    events = [json.loads(line) for line in out.decode().splitlines()]
    seen = sorted((e["event"], e["host"]) for e in events)
    expect(seen == [("new", "twin-1"), ("new", "twin-2"), ("new", "twin-3")],
           f"events over about 20 rounds: {seen!r}")
    expect(all(e["interface"] in lan.cards for e in events), f"events {events!r}")


def check_full_watch(binary):
    """A watch that tracks as many boards as it can (100,000) says once, on standard error, that
    a new board is not reported; once the old boards are gone the new ones are `new`."""
    if os.environ.get("VOSTREL_SANITIZED") == "1":
        # Many times slower, a sanitized watch loses too many of 100,000 answers a round to
        # ever track them all; the plain build's run proves this.
        print("sanitized build: the 100,000-board watch runs in the plain build only")
        return
    with tempfile.TemporaryFile() as events, tempfile.TemporaryFile() as errors:
        # A loaded machine drops some of 100,000 answers a round: ten missed rounds in a row,
        # not three, make a board gone, so that only the boards that stopped go.
        watch = subprocess.Popen([binary, "--watch", "--format", "csv", "--interval", "1000",
                                  "--gone-after", "10"], stdout=events, stderr=errors)
        try:
            # The old boards stop at 8 s and are gone ten rounds later; then the late ones
            # are new. Rounds of 100,000 answers may take longer than their interval.
            # A board whose last answers before the stop were dropped goes a round before the
            # others, and a late board takes its place at once: wait for both, not only one.
            def old_gone_and_late_boards_new():
                with open(f"/proc/self/fd/{events.fileno()}", "rb") as written:
                    text = written.read()
                return text.count(b'"gone",') >= 100_000 and text.count(b'"new",') >= 100_005

            wait_until(old_gone_and_late_boards_new, 80,
                       "the old boards to be gone and the late ones new", interval=0.5)
            time.sleep(1)
        finally:
            watch.send_signal(signal.SIGTERM)
            watch.wait(20)
        errors.seek(0)
        err = errors.read()
        expect(watch.returncode == 0, f"status {watch.returncode}; {err!r}")
        events.seek(0)
        rows = list(csv.DictReader(io.StringIO(events.read().decode(), newline="")))
    kinds = {}
    for row in rows:
        kind = (row["Event"], row["Host Name"].startswith("late-"))
        kinds[kind] = kinds.get(kind, 0) + 1
    expect(kinds == {("new", False): 100_000, ("gone", False): 100_000, ("new", True): 5},
           f"events {kinds!r}")
    said = [line for line in err.decode().splitlines() if "the most it can" in line]
    expect(said == ["vostrel-scan: The watch tracks 100000 devices, the most it can: a device "
                    "that answers for the first time is not reported until tracked ones are "
                    "gone."], f"stderr {err!r}")


def check_refused(binary):
    """Options that mean nothing with --watch are usage errors that name them; so is a round too
    short for its answers."""
    for option, value in (("--count", "3"), ("--sort", "ip"), ("--repeat", "2"),
                          ("--wait", "1000"), ("--quiet", "500")):
        scan = Scan(binary, ["--watch", option, value], timeout=10).expect_status(2)
        expect(f"{option} has no meaning with --watch".encode() in scan.err and scan.out == b"",
               f"{option}: {scan.err!r}")
    for interval in ("0", "99"):
        scan = Scan(binary, ["--watch", "--interval", interval], timeout=10).expect_status(2)
        expect(b"--interval: '" + interval.encode() + b"' is too short for --watch" in scan.err,
               f"--interval {interval}: {scan.err!r}")


def check_count_and_expect(binary):
    """--expect with --count ends when both are met, and says each goal that was not."""
    with tempfile.TemporaryDirectory() as folder:
        one = os.path.join(folder, "one.txt")
        with open(one, "w", encoding="ascii") as out:
            out.write("02:00:00:00:01:02\n")
        scan = Scan(binary, ["--format", "jsonl", "--expect", one, "--count", "3", "--wait",
                             "20000"]).expect_status(0)
        expect(len(scan.json_rows()) == 3 and scan.seconds < 10, f"{scan.seconds:.1f} s, "
               f"{len(scan.json_rows())} rows: did not wait for both, or not end once met")
        absent = os.path.join(folder, "absent.txt")
        with open(absent, "w", encoding="ascii") as out:
            out.write("02:00:00:00:01:09\n")
        scan = Scan(binary, ["--format", "jsonl", "--expect", absent, "--count", "5", "--wait",
                             "1000"]).expect_status(3)
        err = scan.err.decode()
        expect("Only 3 of 5 devices answered." in err and
               f"Missing: 02:00:00:00:01:09 ({absent} line 1)" in err, f"stderr {err!r}")


def check_expect_files(binary):
    """--expect reads at most 16 MiB and 100,000 MACs and stops there; reads the scanner's own
    table; skips an export's row whose MAC is none, saying so; names the host and address of a
    missing board; and never takes a % in the file name for a place to fill in."""
    started = time.monotonic()
    scan = Scan(binary, ["--expect", "/dev/zero"], timeout=30).expect_status(2)
    expect(b"--expect: /dev/zero is larger than 16 MiB, the most that is read." in scan.err,
           f"stderr {scan.err!r}")
    expect(time.monotonic() - started < 20, "reading /dev/zero took too long")
    with tempfile.TemporaryDirectory() as folder:
        too_many = os.path.join(folder, "too-many.txt")
        with open(too_many, "w", encoding="ascii") as out:
            out.writelines(f"{0x02AA00000000 + i:012x}\n" for i in range(100_001))
        scan = Scan(binary, ["--expect", too_many], timeout=30).expect_status(2)
        expect(f"--expect: {too_many} names more than 100000 boards".encode() in scan.err,
               f"stderr {scan.err!r}")

        # `vostrel-scan > bench.txt 2>&1`: the table and the warnings after it.
        bench = os.path.join(folder, "bench.txt")
        with open(bench, "wb") as out:
            subprocess.run([binary, "--quiet", "500"], stdout=out, stderr=out, check=True,
                           timeout=30)
        with open(bench, "rb") as saved:
            expect(b"\n! " in saved.read(), "the table has no warnings after it")
        scan = Scan(binary, ["--format", "jsonl", "--expect", bench, "--wait", "20000"]
                    ).expect_status(0)
        expect(scan.seconds < 10, f"{scan.seconds:.1f} s: not every board of the table was read")

        export = Scan(binary, ["--format", "jsonl", "--quiet", "500"]).expect_status(0).out
        named = os.path.join(folder, "b%1 %2.jsonl")
        with open(named, "wb") as out:
            out.write(export + b'{"ip":"10.9.9.9","host":"gone-1","mac":"02:00:00:00:01:09"}\n')
        scan = Scan(binary, ["--format", "jsonl", "--expect", named, "--wait", "800"]
                    ).expect_status(3)
        missing = [line for line in scan.err.decode().splitlines() if line.startswith("Missing")]
        expect(missing == [f"Missing: 02:00:00:00:01:09 gone-1 at 10.9.9.9 ({named} line 4)"],
               f"missing {missing!r}")

        csv_export = Scan(binary, ["--format", "csv", "--quiet", "500"]).expect_status(0).out
        lines = csv_export.split(b"\r\n")
        lines.insert(2, b'"10.9.9.8","odd","\'=HYPERLINK(""x"")","","","","",""')
        odd = os.path.join(folder, "odd.csv")
        with open(odd, "wb") as out:
            out.write(b"\r\n".join(lines))
        scan = Scan(binary, ["--format", "jsonl", "--expect", odd, "--wait", "20000"]
                    ).expect_status(0)
        expect(f"vostrel-scan: --expect: {odd} line 3: \"'=HYPERLINK(\"x\")\" is not a MAC "
               "address; the row is skipped.".encode() in scan.err.splitlines(),
               f"stderr {scan.err!r}")
        expect(scan.seconds < 10, f"{scan.seconds:.1f} s: the export's boards were not read")


if __name__ == "__main__":
    sys.exit(run_checks({
        "two-cards": check_two_cards,
        "refused": check_refused,
        "full-watch": check_full_watch,
        "expect-files": check_expect_files,
        "count-and-expect": check_count_and_expect,
    }, sys.argv))
