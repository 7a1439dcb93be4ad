#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""Runs one scenario of the app benchmark in private namespaces, small, and checks what must hold
whatever the speed: every delivered device listed once, every console line a clean line of the
program, the list within its bounds, the window still doing what it is asked.

  scale_check.py burst|rows|flood --netns-run P --run-scenario P --bench P --checker P --flooder P

VOSTREL_SANITIZED=1 shrinks the runs further (sanitized builds are many times slower)."""

import argparse
import os
import subprocess
import sys

SANITIZED = os.environ.get("VOSTREL_SANITIZED") == "1"


# netns-run's status when namespaces cannot be made here (not root): CTest reports a skip.
SKIPPED = 77


class CheckFailed(Exception):
    pass


class CannotRunHere(Exception):
    pass


def run(args, mode, sims, bench_args):
    command = [args.netns_run]
    for sim in sims:
        command += ["--sim", sim]
    command += ["--", sys.executable, args.run_scenario, "--bench", args.bench,
                "--checker", args.checker, "--timeout", "240", mode, *bench_args]
    done = subprocess.run(command, stdout=subprocess.PIPE, text=True, timeout=280)
    sys.stdout.write(done.stdout)
    figures = {}
    for line in done.stdout.splitlines():
        name, sep, value = line.partition(": ")
        if sep:
            figures[name] = value
    if done.returncode == SKIPPED:
        raise CannotRunHere("netns-run cannot create namespaces here (see its reason above)")
    if done.returncode != 0:
        raise CheckFailed(f"the {mode} run failed with status {done.returncode}")
    return figures


def number(figures, name):
    if name not in figures:
        raise CheckFailed(f"the run did not report {name}")
    return float(figures[name].split()[0])


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def expect_clean_console(figures, mode):
    bad = number(figures, f"{mode}_console_bad_lines")
    expect(bad == 0, f"{bad:g} console lines were not clean single lines (see stderr)")


def check_burst(args):
    devices = 200 if SANITIZED else 1000
    sim = (f"--count {devices} --burst --host-pattern node-%d --mac-base 02:10:00:00:00:01 "
           "--source @DEV_ADDR@ --source @DEV_ADDR2@ --source @DEV_ADDR3@")
    f = run(args, "burst", [sim], ["--expect", str(devices)])
    read = number(f, "burst_datagrams_read")
    dropped = number(f, "burst_rcvbuf_errors")
    expect(read + dropped == devices,
           f"{read:g} answers read and {dropped:g} dropped by the kernel, of {devices} sent")
    # The kernel's count also has the app's own request, which comes back to its port.
    expect(number(f, "burst_kernel_in_datagrams") == read + 1,
           "the app did not read every datagram the kernel delivered")
    expect(number(f, "burst_rows") == read and number(f, "burst_list_rows") == read,
           f"{read:g} distinct devices delivered but the table shows {f['burst_rows']} rows")
    expect(number(f, "burst_console_received_lines") == read,
           "not one console line per received datagram")
    expect_clean_console(f, "burst")


def check_rows(args):
    small, large = (100, 500) if SANITIZED else (200, 3000)
    f = run(args, "rows", [], ["--small", str(small), "--large", str(large), "--repeats-small", "1",
                               "--scroll-steps", "20"])
    expect(number(f, "rows_after_update") == large,
           f"{f.get('rows_after_update')} rows after updating {large} devices in place")
    expect(number(f, "rows_updated_in_place") == 1,
           "updated devices did not keep their rows, or kept their old text")
    expect(number(f, "rows_complete") == 1, "scrolling did not repaint the table at every step")
    expect_clean_console(f, "rows")


def check_flood(args):
    count = 1000 if SANITIZED else 5000
    f = run(args, "flood", [], ["--flooder", args.flooder, "--count", str(count), "--seed", "7",
                                "--big-every", "250"])
    expect(number(f, "flood_flooder_exit") == 0, f"the flooder failed: {f.get('flood_flooder')}")
    read = number(f, "flood_datagrams_read")
    expect(number(f, "flood_kernel_in_datagrams") == read,
           "the app did not read every datagram the kernel delivered")
    expect(read > 0, "no datagram of the flood reached the app")
    expect(number(f, "flood_console_received_lines") == read,
           "not one console line per received datagram")
    expect_clean_console(f, "flood")
    rows = number(f, "flood_rows")
    expect(rows == number(f, "flood_list_rows"), "the table and the list disagree")
    expect(rows <= number(f, "flood_list_rows_limit"), "the list grew past its row limit")
    expect(number(f, "flood_list_text_mib") <= number(f, "flood_list_text_limit_mib"),
           "the list grew past its text limit")
    expect(number(f, "flood_refresh_clears_table") == 1,
           "after the flood, Refresh did not empty the table")


CHECKS = {"burst": check_burst, "rows": check_rows, "flood": check_flood}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("check", choices=sorted(CHECKS))
    for name in ("netns-run", "run-scenario", "bench", "checker", "flooder"):
        parser.add_argument(f"--{name}", required=True)
    args = parser.parse_args()
    try:
        CHECKS[args.check](args)
    except CannotRunHere as reason:
        print(f"SKIP scale.{args.check}: {reason}", file=sys.stderr)
        return SKIPPED
    except (CheckFailed, subprocess.TimeoutExpired) as error:
        print(f"FAIL scale.{args.check}: {error}", file=sys.stderr)
        return 1
    print(f"PASS scale.{args.check}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
