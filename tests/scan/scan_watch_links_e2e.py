#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT
"""A watch that runs while the network changes under it: a link renamed, the computer's address
changed, a short outage, the watch stopped and continued, a link removed and one added. Runs inside netns-run
with one extra link (vapp1) whose board answers from its own namespace."""

import json
import re
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import ConsoleReader, expect, require_env, run_checks, wait_until  # noqa: E402

INTERVAL_MS = 300
# Longer than a short outage: a link set up again may take the kernel up to a second to report
# as running, and until then it cannot carry a broadcast.
GONE_AFTER = 8


def ip(*args):
    subprocess.run(["ip", *args], check=True)


class Watch:
    """vostrel-scan --watch in JSON Lines, its events read as they come."""

    def __init__(self, binary):
        self.process = subprocess.Popen(
            [binary, "--watch", "--format", "jsonl", "--interval", str(INTERVAL_MS),
             "--gone-after", str(GONE_AFTER)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out = ConsoleReader(self.process.stdout, "stdout")
        self.err = ConsoleReader(self.process.stderr, "stderr")
        self.taken = 0

    def events_since(self):
        """The events since the last call."""
        lines = self.out.lines()
        fresh = [json.loads(line) for line in lines[self.taken:]]
        self.taken = len(lines)
        return [(e["event"], e["host"], e.get("interface"), e.get("reason")) for e in fresh]

    def wait_for_fresh(self, pattern, timeout):
        """Waits for a line matching `pattern` among the events not yet taken, so that an
        earlier event of the same board cannot stand in for the one awaited."""
        wait_until(lambda: any(re.search(pattern, line)
                               for line in self.out.lines()[self.taken:]),
                   timeout, f"an event matching {pattern}", interval=0.05)

    def rounds(self, count):
        time.sleep(count * INTERVAL_MS / 1000)

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(20)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()


def check_links(binary):
    """Each change of the links gives the events it should and no other."""
    far_ns = require_env("NETNS_DEV1")
    far_if = require_env("LINK1_IF")
    app_if = require_env("APP_IF")
    app_addr = require_env("APP_ADDR")
    watch = Watch(binary)
    try:
        watch.out.wait_for(r'"event":"new".*far-1', timeout=10)
        watch.out.wait_for(r'"event":"new".*near-1', timeout=10)
        watch.rounds(2)
        first = sorted(watch.events_since())
        expect(first == [("new", "far-1", far_if, None), ("new", "near-1", app_if, None)],
               f"first events {first!r}")

        # Renamed (a link is renamed while down): one `changed` for its board, nothing else.
        ip("link", "set", far_if, "down")
        ip("link", "set", far_if, "name", "vren1")
        ip("link", "set", "vren1", "up")
        watch.out.wait_for(r'"event":"changed".*far-1', timeout=10)
        watch.rounds(GONE_AFTER + 1)
        renamed = watch.events_since()
        expect(renamed == [("changed", "far-1", "vren1", None)], f"after rename {renamed!r}")

        # The computer's address changes: the board that keeps answering gives no event.
        prefix = app_addr.rsplit(".", 1)[0]
        ip("address", "del", f"{app_addr}/24", "dev", app_if)
        ip("address", "add", f"{prefix}.9/24", "dev", app_if)
        watch.rounds(GONE_AFTER + 2)
        moved = watch.events_since()
        expect(moved == [], f"after the address changed {moved!r}")

        # A short outage: the link is back before --gone-after rounds, its board answering.
        ip("link", "set", app_if, "down")
        watch.rounds(1)
        ip("link", "set", app_if, "up")
        watch.rounds(GONE_AFTER + 2)
        outage = watch.events_since()
        expect(outage == [], f"after a short outage {outage!r}")

        # Stopped for 10 s and continued: the rounds never sent count for nothing.
        watch.process.send_signal(signal.SIGSTOP)
        time.sleep(10)
        watch.process.send_signal(signal.SIGCONT)
        watch.rounds(GONE_AFTER - 1)
        resumed = watch.events_since()
        expect(resumed == [], f"after a 10 s stop {resumed!r}")

        # Removed: its board goes, saying why, after --gone-after rounds.
        ip("link", "del", "vren1")
        watch.out.wait_for(r'"event":"gone".*far-1', timeout=10)
        watch.rounds(1)
        removed = watch.events_since()
        expect(removed == [("gone", "far-1", "vren1", "link down")], f"after removal {removed!r}")

        # Added (plugged in, up, with an address): its board is new within two rounds.
        ip("link", "add", "vnew0", "type", "veth", "peer", "name", "vnewd", "netns", far_ns)
        ip("address", "add", "192.168.231.1/24", "dev", "vnew0")
        ip("link", "set", "vnew0", "up")
        ip("-n", far_ns, "address", "add", "192.168.231.2/24", "dev", "vnewd")
        ip("-n", far_ns, "link", "set", "vnewd", "up")
        watch.wait_for_fresh(r'"event":"new".*far-1', timeout=3 * INTERVAL_MS / 1000 + 2)
        watch.rounds(1)
        added = watch.events_since()
        expect(added == [("new", "far-1", "vnew0", None)], f"after the link came {added!r}")
    finally:
        status = watch.end()
    expect(status == 0, f"exit status {status}")
    problems = [line for line in watch.err.lines() if "could not be sent" not in line
                and "goes out via" not in line]
    expect(problems == [], f"stderr {watch.err.lines()!r}")


if __name__ == "__main__":
    sys.exit(run_checks({"links": check_links}, sys.argv))
