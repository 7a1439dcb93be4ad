#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""Checks of vostrel-device-sim, run in the app namespace by netns-run: they send the discovery
request the way the app does and look at what comes back."""

import errno
import os
import socket
import subprocess
import sys
import time

from e2e_support import (DISCOVERY_PORT, DISCOVERY_REQUEST, fail, request_lines, require_env,
                         run_checks, wait_until)

BROADCAST = ("255.255.255.255", DISCOVERY_PORT)


def broadcast_socket():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    sock.bind(("0.0.0.0", 0))
    sock.settimeout(10)
    return sock


def receive(sock, count):
    answers = []
    while len(answers) < count:
        try:
            answers.append(sock.recvfrom(65536))
        except socket.timeout:
            fail(f"got {len(answers)} of {count} answers: {answers!r}")
    return answers


def nothing_waiting(sock):
    sock.setblocking(False)
    try:
        extra = sock.recvfrom(65536)
    except BlockingIOError:
        return
    finally:
        sock.settimeout(10)
    fail(f"unexpected extra answer {extra!r}")


def check_answers():
    """Exact request only, one announcement per device, unicast back to the requester's port."""
    dev_addr = require_env("DEV_ADDR")
    log = os.path.join(require_env("SIM_LOG_DIR"), "requests.log")
    first = broadcast_socket()
    for near_miss in (DISCOVERY_REQUEST[:-1], DISCOVERY_REQUEST + b"\0",
                      DISCOVERY_REQUEST.lower(), b""):
        first.sendto(near_miss, BROADCAST)
    first.sendto(DISCOVERY_REQUEST, BROADCAST)

    expected = [
        b"dev-1 02:00:00:00:00:FE ip:10.9.9.1 Port:8080 Firmware v1.2 unit 1",
        b"dev-2 02:00:00:00:00:FF ip:10.9.9.2 Port:8080 Firmware v1.2 unit 2",
        b"dev-3 02:00:00:00:01:00 ip:10.9.9.3 Port:8080 Firmware v1.2 unit 3",
    ]
    answers = receive(first, len(expected))
    if [payload for payload, _ in answers] != expected:
        fail(f"answers {answers!r}, expected {expected!r}")
    senders = {sender for _, sender in answers}
    if senders != {(dev_addr, DISCOVERY_PORT)}:
        fail(f"answers came from {senders}, expected {dev_addr}:{DISCOVERY_PORT}")

    # The near misses went first, so had any counted as a request it would be logged by now.
    port = first.getsockname()[1]
    lines = request_lines(log)
    if lines != [f"request from {os.environ['APP_ADDR']}:{port}"]:
        fail(f"request log {lines!r}, expected exactly one request from port {port}")

    # A second requester gets its own three answers; the first gets no more.
    second = broadcast_socket()
    second.sendto(DISCOVERY_REQUEST, BROADCAST)
    if [payload for payload, _ in receive(second, 3)] != expected:
        fail("the second requester got other answers")
    nothing_waiting(first)
    if len(request_lines(log)) != 2:
        fail(f"request log {request_lines(log)!r}, expected two requests")


def check_sources():
    """Devices answer from the --source addresses in turn, on the listening port."""
    addr2, addr3 = require_env("DEV_ADDR2"), require_env("DEV_ADDR3")
    sock = broadcast_socket()
    sock.sendto(DISCOVERY_REQUEST, BROADCAST)
    answers = receive(sock, 4)
    got = [(payload.split(b" ")[0].decode(), sender) for payload, sender in answers]
    expected = [("src-1", (addr2, DISCOVERY_PORT)), ("src-2", (addr3, DISCOVERY_PORT)),
                ("src-3", (addr2, DISCOVERY_PORT)), ("src-4", (addr3, DISCOVERY_PORT))]
    if got != expected:
        fail(f"answers {got!r}, expected {expected!r}")


def check_payload(fixture):
    """A payload file is sent byte for byte, once per device."""
    with open(fixture, "rb") as source:
        raw = source.read()
    sock = broadcast_socket()
    sock.sendto(DISCOVERY_REQUEST, BROADCAST)
    payloads = [payload for payload, _ in receive(sock, 2)]
    if payloads != [raw, raw]:
        fail(f"payloads {payloads!r}, expected the fixture's bytes twice")


def answers_within(sock, seconds):
    """Every answer that arrives within `seconds`, as (host name, payload) pairs."""
    answers = []
    deadline = time.monotonic() + seconds
    try:
        while (left := deadline - time.monotonic()) > 0:
            sock.settimeout(left)
            payload, _ = sock.recvfrom(65536)
            answers.append((payload.split(b" ")[0].decode(), payload))
    except socket.timeout:
        pass
    finally:
        sock.settimeout(10)
    return answers


def check_lifecycle():
    """A board that boots late, one that leaves and one whose answer changes, from the start."""
    sock = broadcast_socket()
    sock.sendto(DISCOVERY_REQUEST, BROADCAST)
    first = dict(answers_within(sock, 1.0))
    if set(first) != {"leaves", "changes"} or b"ip:10.9.9.1 " not in first["changes"]:
        fail(f"answers before the boards' 4 s mark {first!r}, expected 'leaves' and the first "
             "answer of 'changes'")

    later = {}

    def settled():
        nonlocal later
        sock.sendto(DISCOVERY_REQUEST, BROADCAST)
        later = dict(answers_within(sock, 0.3))
        return set(later) == {"boots", "changes"} and b"ip:10.9.9.2 " in later["changes"]

    wait_until(settled, 15, "'boots' to answer, 'leaves' to go and 'changes' to change",
               interval=0)
    if later["changes"] != b"changes 02:00:00:00:0A:03 ip:10.9.9.2 Simulated device":
        fail(f"changed answer {later['changes']!r}")


def check_loss():
    """--loss drops about its share of answers, each at most once sent."""
    sock = broadcast_socket()
    sock.sendto(DISCOVERY_REQUEST, BROADCAST)
    names = [name for name, _ in answers_within(sock, 2.0)]
    if len(names) != len(set(names)):
        fail(f"an answer came twice: {sorted(names)!r}")
    # 200 answers at 30% loss keep 140 on average, with a standard deviation of 6.5.
    if not 110 <= len(names) <= 170:
        fail(f"{len(names)} of 200 answers arrived, expected about 140")


def check_no_route():
    """Without the default route a limited broadcast has nowhere to go."""
    routes = subprocess.run(["ip", "-4", "route", "show", "default"], capture_output=True,
                            text=True, check=True).stdout
    if routes.strip():
        fail(f"a default route exists: {routes!r}")
    sock = broadcast_socket()
    try:
        sock.sendto(DISCOVERY_REQUEST, BROADCAST)
    except OSError as error:
        if error.errno != errno.ENETUNREACH:
            fail(f"send failed with {error}, expected ENETUNREACH")
        return
    fail("the broadcast was sent although there is no route")


if __name__ == "__main__":
    sys.exit(run_checks({
        "answers": check_answers,
        "sources": check_sources,
        "payload": check_payload,
        "no-route": check_no_route,
        "lifecycle": check_lifecycle,
        "loss": check_loss,
    }, sys.argv))
