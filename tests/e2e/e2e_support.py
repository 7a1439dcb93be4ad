# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""Helpers shared by the end-to-end checks: failures, waiting on conditions, reading a process's
console line by line, a private X server and the simulators' request logs."""

import os
import queue
import re
import subprocess
import sys
import threading
import time

DISCOVERY_REQUEST = b"Discovery: Who is out there?"
DISCOVERY_PORT = 30303


class CheckFailed(Exception):
    pass


def fail(message):
    raise CheckFailed(message)


def expect(condition, message):
    if not condition:
        fail(message)


def require_env(name):
    value = os.environ.get(name)
    if not value:
        fail(f"${name} is not set: run this check through tests/e2e/netns-run")
    return value


def wait_until(condition, timeout, what, interval=0.02):
    """Polls `condition` until it returns something true; fails naming `what` after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            fail(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def console_line_problem(raw):
    """Why `raw` (one console line without its LF) is not a clean single line, or None.

    A console line must be valid UTF-8 without any control character (C0, DEL or C1), so that
    network text can never move the cursor, recolour the terminal or fake another line."""
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        return f"not valid UTF-8 ({error})"
    for ch in text:
        code = ord(ch)
        if code < 0x20 or code == 0x7F or 0x80 <= code <= 0x9F:
            return f"raw control character U+{code:04X}"
    return None


class ConsoleReader:
    """Reads a stream in a thread, checks every line and lets a test wait for lines."""

    def __init__(self, stream, name, line_end=b"\n"):
        """`line_end` is the program's own: a Windows program in text mode ends lines with
        CRLF."""
        self.name = name
        self.line_end = line_end
        self._lines = []
        self._problems = []
        self._condition = threading.Condition()
        self._closed = False
        self._thread = threading.Thread(target=self._pump, args=(stream,), daemon=True)
        self._thread.start()

    def _pump(self, stream):
        for raw in iter(stream.readline, b""):
            if raw.endswith(self.line_end):
                raw = raw[:-len(self.line_end)]
            elif raw.endswith(b"\n"):
                raw = raw[:-1]
            problem = console_line_problem(raw)
            text = raw.decode("utf-8", errors="backslashreplace")
            sys.stdout.write(f"[{self.name}] {text}\n")
            sys.stdout.flush()
            with self._condition:
                self._lines.append(text)
                if problem:
                    self._problems.append(f"{problem}: {raw!r}")
                self._condition.notify_all()
        with self._condition:
            self._closed = True
            self._condition.notify_all()

    def lines(self):
        with self._condition:
            return list(self._lines)

    def problems(self):
        with self._condition:
            return list(self._problems)

    def wait_for(self, pattern, timeout=10.0, count=1):
        """Waits until `count` lines match the regular expression; returns the matching lines."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self._condition:
            while True:
                matches = [line for line in self._lines if regex.search(line)]
                if len(matches) >= count:
                    return matches
                remaining = deadline - time.monotonic()
                if self._closed or remaining <= 0:
                    reason = "the stream closed" if self._closed else f"{timeout:g} s passed"
                    tail = "\n  ".join(self._lines[-20:]) or "(nothing)"
                    fail(
                        f"{self.name}: expected {count} line(s) matching /{pattern}/, found "
                        f"{len(matches)} before {reason}. Last lines:\n  {tail}"
                    )
                self._condition.wait(remaining)

    def wait_closed(self, timeout=10.0):
        self._thread.join(timeout)

    def assert_clean(self):
        problems = self.problems()
        if problems:
            fail(f"{self.name}: console lines that are not clean single lines:\n  "
                 + "\n  ".join(problems))


def request_lines(path):
    try:
        with open(path, encoding="utf-8") as log:
            return [line.rstrip("\n") for line in log]
    except FileNotFoundError:
        return []


class Xvfb:
    """A private X server on a free display; the display number comes from Xvfb itself."""

    def __init__(self, width=1920, height=1080):
        self.geometry = f"{width}x{height}x24"
        self.process = None
        self.display = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.geometry,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number.isdigit():
            self.process.kill()
            err = self.process.stderr.read().decode(errors="replace")
            fail(f"Xvfb did not report a display number: {err.strip()}")
        self.display = f":{number}"
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return False


def run_checks(checks, argv):
    """Runs the named check from `checks` (a dict name -> function); prints PASS/FAIL."""
    if len(argv) < 2 or argv[1] not in checks:
        print(f"usage: {os.path.basename(argv[0])} {{{','.join(sorted(checks))}}} [ARGS...]",
              file=sys.stderr)
        return 2
    name = argv[1]
    try:
        checks[name](*argv[2:])
    except CheckFailed as error:
        print(f"FAIL {name}: {error}", file=sys.stderr)
        return 1
    print(f"PASS {name}")
    return 0
