#!/usr/bin/env python3
"""Checks of netns-run itself: it removes what it made whatever way the command ends, passes the
command's status on, and refuses to run without root instead of using the machine's network."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

from e2e_support import fail, run_checks, wait_until

NETNS_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "netns-run")
RECORD = 'printf "%s\\n" "$NETNS_APP" "$NETNS_DEV" "$SIM_LOG_DIR" > "$1"'


def namespaces():
    listing = subprocess.run(["ip", "netns", "list"], capture_output=True, text=True,
                             check=True).stdout
    return {line.split()[0] for line in listing.splitlines() if line.strip()}


def recorded(path):
    with open(path, encoding="utf-8") as record:
        app, dev, log_dir = record.read().split("\n")[:3]
    return app, dev, log_dir


def assert_removed(app, dev, log_dir):
    left = namespaces() & {app, dev}
    if left:
        fail(f"namespaces left behind: {sorted(left)}")
    if os.path.exists(log_dir):
        fail(f"log directory left behind: {log_dir}")


def check_status_and_teardown():
    """A failing command's status comes back and nothing stays behind."""
    with tempfile.TemporaryDirectory() as scratch:
        record = os.path.join(scratch, "names")
        result = subprocess.run(
            [NETNS_RUN, "--sim", "--count 2", "--", "sh", "-c", RECORD + "; exit 3", "sh", record],
            capture_output=True, text=True, timeout=60)
        if result.returncode != 3:
            fail(f"exit status {result.returncode}, expected the command's 3; "
                 f"stderr: {result.stderr}")
        assert_removed(*recorded(record))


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
            app, dev, log_dir = recorded(record)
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
    """Not root: a clear failure, no namespace, and the command never runs."""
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
        if result.returncode == 0:
            fail("netns-run succeeded without root")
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
        print("FAIL: the harness checks need root (run them with sudo)", file=sys.stderr)
        sys.exit(1)
    sys.exit(run_checks({
        "status": check_status_and_teardown,
        "terminated": check_terminated,
        "non-root": check_refuses_without_root,
    }, sys.argv))
