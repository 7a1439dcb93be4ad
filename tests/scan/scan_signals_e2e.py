#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""SIGINT and SIGTERM against the real vostrel-scan binary (and the window) in the namespaces of
netns-run: at the very start, in a flood, and while ignored by the parent as a shell's
background job ignores them. Each check takes the path of the binary first."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_support import ConsoleReader, expect, fail  # noqa: E402

# What the reported incident sent at one watch.
FLOOD_SIGNALS = 100_000


def flood(process, number, signals=FLOOD_SIGNALS):
    """Sends `signals` signals as fast as they go, or until the process has ended."""
    for sent in range(signals):
        try:
            os.kill(process.pid, number)
        except ProcessLookupError:
            return sent
        if sent % 1000 == 999 and process.poll() is not None:
            return sent + 1
    return signals


def ended(process, what, timeout=20):
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        fail(f"{what}: still running {timeout} s later (hung)")


def signal_set(pid, field):
    """The signals in a field of the system's view of the process (SigCgt, SigIgn)."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith(field + ":"):
                    mask = int(line.split()[1], 16)
                    return {number for number in range(1, 65) if mask >> (number - 1) & 1}
    except FileNotFoundError:
        pass
    return set()


def started(command, **kwargs):
    """Starts `command` and returns once its main() runs, with the time that took: the first
    thing main() does is to ignore SIGPIPE (the child starts with it at its default), which the
    system shows. Before that only the system runs, loading the program's libraries."""
    begun = time.monotonic()
    process = subprocess.Popen(command, **kwargs)
    while signal.SIGPIPE not in signal_set(process.pid, "SigIgn"):
        if process.poll() is not None or time.monotonic() - begun > 10:
            fail(f"{command}: main() never ran (status {process.poll()})")
        time.sleep(0.0002)
    return process, time.monotonic() - begun


def check_at_start(binary):
    """A watch ends 0 on SIGINT or SIGTERM from the moment its main() runs, however early in its
    start (setting up, reading the command line, binding); a scan stopped that early ends as a
    scan that found nothing (1, 'No device answered.'), never by the signal."""
    for delay in (0, 0.002, 0.005, 0.01, 0.02, 0.035, 0.05):
        for number in (signal.SIGINT, signal.SIGTERM):
            watch, took = started([binary, "--watch", "--format", "jsonl"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            time.sleep(delay)
            watch.send_signal(number)
            what = f"--watch, {number.name} {delay * 1000:.0f} ms into main()"
            status = ended(watch, what)
            err = watch.stderr.read()
            expect(status == 0, f"{what}: status {status}, expected 0; stderr {err!r}")
        sys.stdout.write(f"main() ran {took * 1000:.1f} ms after the start\n")
    for number in (signal.SIGINT, signal.SIGTERM):
        scan, _ = started([binary, "--format", "jsonl", "--wait", "60000"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        scan.send_signal(number)
        status = ended(scan, f"scan, {number.name} at start")
        err = scan.stderr.read()
        expect(status in (0, 1), f"scan, {number.name} at start: status {status}; {err!r}")
        expect(status == 0 or b"No device answered." in err, f"stderr {err!r}")


def ignore_sigint():
    signal.signal(signal.SIGINT, signal.SIG_IGN)


def check_ignored(binary):
    """Started with SIGINT ignored (`vostrel-scan --watch &` in a shell), the watch keeps it
    ignored, also while it writes an event; SIGTERM still ends it with 0."""
    watch = subprocess.Popen([binary, "--watch", "--format", "jsonl", "--interval", "200"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=ignore_sigint)
    try:
        out = ConsoleReader(watch.stdout, "stdout")
        out.wait_for(r'"event":"new"', timeout=20)
        for _ in range(20):
            watch.send_signal(signal.SIGINT)
            time.sleep(0.05)
        time.sleep(0.5)
        expect(watch.poll() is None, f"an ignored SIGINT ended the watch: {watch.returncode}")
        watch.send_signal(signal.SIGTERM)
        status = ended(watch, "--watch after SIGTERM")
    finally:
        if watch.poll() is None:
            watch.kill()
            watch.wait()
    expect(status == 0, f"status {status} after SIGTERM")

    scan = subprocess.Popen([binary, "--format", "jsonl", "--wait", "1500", "--quiet", "60000"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=ignore_sigint)
    time.sleep(0.3)
    scan.send_signal(signal.SIGINT)
    out, _ = scan.communicate(timeout=20)
    expect(scan.returncode == 0 and out.count(b"\n") == 3,
           f"an ignored SIGINT ended the scan: {scan.returncode}, {out!r}")


def check_flood(binary):
    """100,000 SIGTERMs (or SIGINTs) at a busy watch end it, 0, every time; at a scan they end
    it with its own status or by the signal once its results are being written, never a hang."""
    for run in range(3):
        for number in (signal.SIGTERM, signal.SIGINT):
            watch = subprocess.Popen([binary, "--watch", "--format", "jsonl", "--interval", "100"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(1.5)
                expect(watch.poll() is None, f"the watch ended early: {watch.returncode}")
                started = time.monotonic()
                sent = flood(watch, number)
                status = ended(watch, f"--watch, run {run + 1}, {sent} {number.name}s")
            finally:
                if watch.poll() is None:
                    watch.kill()
                    watch.wait()
            sys.stdout.write(f"--watch run {run + 1}: {sent} {number.name}s, ended "
                             f"{time.monotonic() - started:.2f} s after the first, "
                             f"status {status}\n")
            expect(status == 0, f"--watch, {number.name} flood: status {status}, expected 0")
    for number in (signal.SIGTERM, signal.SIGINT):
        scan = subprocess.Popen([binary, "--format", "jsonl", "--wait", "60000", "--quiet",
                                 "60000"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        sent = flood(scan, number)
        status = ended(scan, f"scan, {sent} {number.name}s")
        expect(status in (0, -number), f"scan, {number.name} flood: status {status}")


def check_window_flood(binary):
    """The window shares the signal handling: a flood of SIGTERM ends it, 0."""
    from app_e2e import RunningApp  # noqa: E402  (needs Xvfb; only this check imports it)
    for run in range(3):
        with RunningApp(binary) as app:
            app.wait_started()
            sent = flood(app.process, signal.SIGTERM)
            status = ended(app.process, f"the window, run {run + 1}, {sent} SIGTERMs")
            expect(status == 0, f"the window, run {run + 1}: status {status} after a flood")


if __name__ == "__main__":
    from e2e_support import run_checks  # noqa: E402
    sys.exit(run_checks({
        "at-start": check_at_start,
        "ignored": check_ignored,
        "flood": check_flood,
        "window-flood": check_window_flood,
    }, sys.argv))
