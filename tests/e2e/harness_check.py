#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""Checks of netns-run itself: it removes what it made whatever way the command ends, passes the
command's status on, and refuses to run without root (a skip, status 77) instead of using the
machine's network."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

from e2e_support import fail, run_checks, wait_until

# netns-run's status, and the tests', when namespaces cannot be made here; CTest reports a skip.
SKIPPED = 77
NETNS_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "netns-run")
RECORD = 'printf "%s\\n" "$NETNS_APP" "$NETNS_DEV" "$SIM_LOG_DIR" "${NETNS_DEV1:-}" > "$1"'


def namespaces():
    listing = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True,
                             check=True).stdout
    return {line.split()[0] for line in listing.splitlines() if line.strip()}


def recorded(path):
    with open(path, encoding="utf-8") as record:
        app, dev, log_dir, link = record.read().split("\n")[:4]
    return app, dev, log_dir, link


def assert_removed(app, dev, log_dir, link=""):
    left = namespaces() & ({app, dev, link} - {""})
    if left:
        fail(f"namespaces left behind: {sorted(left)}")
    if os.path.exists(log_dir):
        fail(f"log directory left behind: {log_dir}")


def check_status_and_teardown():
    """A failing command's status comes back and nothing stays behind, extra links included."""
    with tempfile.TemporaryDirectory() as scratch:
        record = os.path.join(scratch, "names")
        result = subprocess.run(
            [NETNS_RUN, "--sim", "--count 2", "--link", "192.168.214.1/24", "--sim-on", "1",
             "--count 1", "--", "sh", "-c", RECORD + "; exit 3", "sh", record],
            capture_output=True, text=True, timeout=60)
        if result.returncode != 3:
            fail(f"exit status {result.returncode}, expected the command's 3; "
                 f"stderr: {result.stderr}")
        app, dev, log_dir, link = recorded(record)
        if not link:
            fail("--link 1 exported no NETNS_DEV1")
        assert_removed(app, dev, log_dir, link)


def check_terminated():
    """SIGTERM to the harness (a test runner's timeout) still tears everything down."""
    with tempfile.TemporaryDirectory() as scratch:
        record = os.path.join(scratch, "names")
        harness = subprocess.Popen(
            [NETNS_RUN, "--sim", "--count 1", "--", "sh", "-c", RECORD + "; exec sleep 600",
             "sh", record])
        try:
            wait_until(lambda: os.path.exists(record) and os.path.getsize(record) > 0, 30,
                       "the command to start")
            app, dev, log_dir, _ = recorded(record)
            wait_until(lambda: {app, dev} <= namespaces(), 5, "the namespaces")
            harness.send_signal(signal.SIGTERM)
            status = harness.wait(30)
        finally:
            if harness.poll() is None:
                harness.kill()
        if status != 143:
            fail(f"exit status {status} after SIGTERM, expected 143")
        assert_removed(app, dev, log_dir)


def check_refuses_without_root():
    """Not root: the skip status with a clear reason, no namespace, and the command never runs."""
    with tempfile.TemporaryDirectory() as scratch:
        os.chmod(scratch, 0o777)
        marker = os.path.join(scratch, "ran")
        pid_file = os.path.join(scratch, "pid")
        # The checkout may sit where others cannot enter (a clone under /root): the user runs a
        # copy, so that it is refused for not being root and not for not reaching the script.
        harness = os.path.join(scratch, "netns-run")
        shutil.copyfile(NETNS_RUN, harness)
        os.chmod(harness, 0o755)
        # exec keeps the PID, and netns-run puts its PID in every name it would create.
        result = subprocess.run(
            ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
             "sh", "-c", 'echo $$ > "$1"; shift; exec "$@"', "sh", pid_file,
             harness, "--", "sh", "-c", f"touch {marker}"],
            capture_output=True, text=True, timeout=30, cwd=scratch)
        if result.returncode != SKIPPED:
            fail(f"netns-run exited with {result.returncode} without root, expected {SKIPPED}")
        if "must run as root" not in result.stderr:
            fail(f"no clear reason given; stderr: {result.stderr!r}")
        if os.path.exists(marker):
            fail("the command ran on the machine's own network")
        with open(pid_file, encoding="utf-8") as recorded_pid:
            pid = recorded_pid.read().strip()
        made = [name for name in namespaces() if f"-{pid}-" in name]
        if made:
            fail(f"namespaces were created although netns-run refused: {made}")


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("SKIP: the harness checks need root to create namespaces (run them with sudo)",
              file=sys.stderr)
        sys.exit(SKIPPED)
    sys.exit(run_checks({
        "status": check_status_and_teardown,
        "terminated": check_terminated,
        "non-root": check_refuses_without_root,
    }, sys.argv))
