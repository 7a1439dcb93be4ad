#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""Many benches gathered by Prometheus, with the real programs in private network namespaces.

Two benches, each a namespace that runs `vostrel-scan --watch --listen 9477 --name bench-X` on a
link of its own to a namespace of simulated boards that also serve their web pages, and a
monitoring namespace routed to both that runs Prometheus and the blackbox exporter with the
configuration in docs/prometheus (the one the README shows). Checked through Prometheus's own HTTP
API: every board of both benches is a target with its `mac` and `scanner` labels, each board's
page is probed successfully, a board that leaves turns `vostrel_board_up` to 0 and fires the
alert rule. Then the watcher's page is loaded in headless Chromium: a board's hostile host name
and other info show as text and run nothing, and a screenshot of the page is kept.

    prometheus_e2e.py --scan VOSTREL_SCAN --sim VOSTREL_DEVICE_SIM --repo SOURCE_DIR
                      [--screenshot PNG]

Needs root and iproute2; exits 77, with the reason, where namespaces cannot be made. Everything
it creates (namespaces, /etc/netns/NAME, processes, temporary files) is removed on every path.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

SKIPPED = 77
LISTEN_PORT = 9477
BLACKBOX = "127.0.0.1:9115"
PROMETHEUS = "127.0.0.1:9090"
LEAVER_MAC = "02:00:00:0a:00:09"
HOSTILE_HOST = "<img/src/onerror=document.title='hostname-ran'>"
HOSTILE_INFO = "<img src=x onerror=document.title='info-ran'>"


class CheckFailed(Exception):
    pass


def fail(message):
    raise CheckFailed(message)


def log(message):
    print(f"prometheus_e2e: {message}", flush=True)


def run(*command, check=True, **kwargs):
    return subprocess.run(command, check=check, text=True, capture_output=True, **kwargs)


def wait_until(condition, timeout, what, interval=0.5):
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            result = condition()
        except CheckFailed as error:
            result, last = None, error
        if result:
            return result
        if time.monotonic() >= deadline:
            fail(f"timed out after {timeout:g} s waiting for {what}" + (f" ({last})" if last else ""))
        time.sleep(interval)


class Lab:
    """The namespaces, their links and processes; `close()` removes all of it."""

    def __init__(self, workdir):
        self.workdir = workdir
        tag = f"{os.getpid() % 100000}{random.randint(0, 99):02d}"
        self.tag = tag
        self.mon = f"vmon{tag}"
        self.bench = {"a": f"vbna{tag}", "b": f"vbnb{tag}"}
        self.boards = {"a": f"vbda{tag}", "b": f"vbdb{tag}"}
        second = random.randint(200, 249)
        third = random.randrange(0, 252, 4)
        self.mgmt = {"a": f"10.{second}.{third}", "b": f"10.{second}.{third + 1}"}
        self.lan = {"a": f"10.{second}.{third + 2}", "b": f"10.{second}.{third + 3}"}
        self.namespaces = []
        self.processes = []
        self.hosts_dir = f"/etc/netns/{self.mon}"
        self.made_etc_hosts = False

    def ns(self, name, *command):
        return run("ip", "netns", "exec", name, *command)

    def add_namespace(self, name):
        run("ip", "netns", "add", name)
        self.namespaces.append(name)
        self.ns(name, "ip", "link", "set", "lo", "up")

    def cable(self, left, left_if, left_cidr, right, right_if, right_cidrs):
        run("ip", "link", "add", left_if, "netns", left, "type", "veth", "peer", "name", right_if,
            "netns", right)
        self.ns(left, "ip", "address", "add", left_cidr, "dev", left_if)
        for cidr in right_cidrs:
            self.ns(right, "ip", "address", "add", cidr, "dev", right_if)
        self.ns(left, "ip", "link", "set", left_if, "up")
        self.ns(right, "ip", "link", "set", right_if, "up")

    def build(self):
        self.add_namespace(self.mon)
        for bench in ("a", "b"):
            self.add_namespace(self.bench[bench])
            self.add_namespace(self.boards[bench])
            mgmt, lan = self.mgmt[bench], self.lan[bench]
            self.cable(self.mon, f"vm{bench}{self.tag}", f"{mgmt}.1/24",
                       self.bench[bench], "mgmt0", [f"{mgmt}.2/24"])
            self.cable(self.bench[bench], "lan0", f"{lan}.1/24", self.boards[bench], "eth0",
                       [f"{lan}.10/24", f"{lan}.11/24", f"{lan}.12/24"])
            # The bench host routes between the monitoring network and its boards, as a lab's
            # bench hosts or their switches do, so the blackbox exporter reaches every page.
            self.ns(self.bench[bench], "sysctl", "-q", "-w", "net.ipv4.ip_forward=1")
            self.ns(self.bench[bench], "ip", "route", "add", "default", "via", f"{mgmt}.1")
            self.ns(self.boards[bench], "ip", "route", "add", "default", "via", f"{lan}.1")
            self.ns(self.mon, "ip", "route", "add", f"{lan}.0/24", "via", f"{mgmt}.2")
        # `ip netns exec` puts this file over /etc/hosts, so the configuration can name the
        # benches as a lab's does. It needs an /etc/hosts to mount over, which a bare root file
        # system (a container or a debootstrap) may lack.
        if not os.path.exists("/etc/hosts"):
            with open("/etc/hosts", "w", encoding="ascii") as hosts:
                hosts.write("127.0.0.1 localhost\n")
            self.made_etc_hosts = True
        os.makedirs(self.hosts_dir, exist_ok=True)
        with open(os.path.join(self.hosts_dir, "hosts"), "w", encoding="ascii") as hosts:
            hosts.write(f"127.0.0.1 localhost\n{self.mgmt['a']}.2 bench-a\n"
                        f"{self.mgmt['b']}.2 bench-b\n")

    def start(self, namespace, name, *command):
        out = open(os.path.join(self.workdir, f"{name}.log"), "w", encoding="utf-8")
        process = subprocess.Popen(["ip", "netns", "exec", namespace, *command], stdout=out,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.processes.append((name, process, out))
        return process

    def stop(self, process):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def log_text(self, name):
        with open(os.path.join(self.workdir, f"{name}.log"), encoding="utf-8",
                  errors="replace") as text:
            return text.read()

    def close(self):
        for _, process, out in reversed(self.processes):
            self.stop(process)
            out.close()
        for name in reversed(self.namespaces):
            subprocess.run(["ip", "netns", "delete", name], check=False, capture_output=True)
        shutil.rmtree(self.hosts_dir, ignore_errors=True)
        if self.made_etc_hosts:
            os.remove("/etc/hosts")


def api(lab, path, **query):
    url = f"http://{PROMETHEUS}{path}"
    if query:
        url += "?" + urllib.parse.urlencode(query)
    result = subprocess.run(["ip", "netns", "exec", lab.mon, "curl", "-sS", "--max-time", "5", url],
                            text=True, capture_output=True, check=False)
    if result.returncode != 0:
        fail(f"GET {url}: {result.stderr.strip()}")
    answer = json.loads(result.stdout)
    if answer.get("status") != "success":
        fail(f"GET {url}: {result.stdout[:300]}")
    return answer["data"]


def query(lab, expression):
    return api(lab, "/api/v1/query", query=expression)["result"]


def board_targets(lab):
    targets = api(lab, "/api/v1/targets", state="active")["activeTargets"]
    return [t for t in targets if t["labels"].get("job") == "vostrel-boards"]


def check_targets(lab, boards):
    def all_listed():
        found = {(t["labels"].get("mac", "").lower(), t["labels"].get("scanner"),
                  t["labels"].get("instance")) for t in board_targets(lab)}
        return found if all(b in found for b in boards) else None

    found = wait_until(all_listed, 60, "every board of both benches as a target")
    log(f"targets: {sorted(found)}")


def check_probes(lab, boards):
    def all_succeed():
        results = query(lab, 'probe_success{job="vostrel-boards"}')
        values = {r["metric"].get("instance"): r["value"][1] for r in results}
        return values if all(values.get(instance) == "1" for _, _, instance in boards) else None

    values = wait_until(all_succeed, 60, "probe_success 1 for each board's page")
    log(f"probe_success: {values}")


def check_leaver(lab, leaver_process):
    def up_value():
        results = query(lab, "vostrel_board_up")
        for r in results:
            if r["metric"].get("mac", "").lower() == LEAVER_MAC:
                return r["value"][1]
        return None

    if wait_until(up_value, 30, "vostrel_board_up of the board that will leave") != "1":
        fail("the board that will leave is not up before it leaves")
    firing = [a for a in api(lab, "/api/v1/alerts")["alerts"]
              if a["labels"].get("mac", "").lower() == LEAVER_MAC]
    if firing:
        fail(f"the alert fires for a board that still answers: {firing}")
    lab.stop(leaver_process)
    log("the leaving board is switched off")
    wait_until(lambda: up_value() == "0", 60, "vostrel_board_up 0 for the board that left")

    def alert_fires():
        return [a for a in api(lab, "/api/v1/alerts")["alerts"]
                if a["labels"].get("alertname") == "ExpectedBoardDown"
                and a["labels"].get("mac", "").lower() == LEAVER_MAC and a["state"] == "firing"]

    alert = wait_until(alert_fires, 60, "ExpectedBoardDown firing for the board that left")
    log(f"alert: {alert[0]['labels']}")


def check_readme(repo):
    """The README shows the very configuration this test runs."""
    with open(os.path.join(repo, "README.md"), encoding="utf-8") as text:
        readme = text.read()
    for name in ("prometheus.yml", "vostrel-rules.yml", "blackbox.yml"):
        with open(os.path.join(repo, "docs", "prometheus", name), encoding="utf-8") as text:
            lines = [line for line in text.read().splitlines() if not line.startswith("# SPDX-")]
        body = "\n".join(lines).strip() + "\n"
        if f"```yaml\n{body}```" not in readme:
            fail(f"the README does not show docs/prometheus/{name} as it stands")


def chromium_command():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            command = [path, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync", "--hide-scrollbars"]
            # Chromium refuses to start as root with its sandbox; a user's browser keeps it.
            if os.geteuid() == 0:
                command.append("--no-sandbox")
            return command
    fail("no Chromium on PATH: the page must be checked in a real browser")
    return []


def check_page(lab, workdir, screenshot):
    url = f"http://{lab.mgmt['b']}.2:{LISTEN_PORT}/"
    profile = tempfile.mkdtemp(prefix="profile-", dir=workdir)
    base = chromium_command() + [f"--user-data-dir={profile}"]
    # Long enough for every script and image error on the page to have run, short of its reload.
    dom = run("ip", "netns", "exec", lab.mon, *base, "--virtual-time-budget=3000", "--dump-dom",
              url, timeout=60).stdout
    if "ran" in dom.split("<title>", 1)[-1].split("</title>", 1)[0]:
        fail("a board's text ran as script: the page's title was changed")
    if "<img" in dom.lower():
        fail("a board's text became an element of the page")
    for text in (HOSTILE_HOST, HOSTILE_INFO):
        escaped = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        if escaped not in dom:
            fail(f"the page does not show {text!r} as text")
    if "bench-b" not in dom:
        fail("the page does not name its watcher")
    run("ip", "netns", "exec", lab.mon, *base, "--window-size=1280,900",
        f"--screenshot={screenshot}", url, timeout=60)
    if not os.path.exists(screenshot) or os.path.getsize(screenshot) == 0:
        fail("Chromium wrote no screenshot")
    log(f"the page shows the hostile texts as text; screenshot in {screenshot}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scan", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--repo", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()

    if os.geteuid() != 0:
        print("prometheus_e2e: skipped: network namespaces need root", file=sys.stderr)
        return SKIPPED
    if not shutil.which("ip"):
        print("prometheus_e2e: skipped: iproute2 is not installed", file=sys.stderr)
        return SKIPPED
    for program in ("prometheus", "prometheus-blackbox-exporter", "curl"):
        if not shutil.which(program):
            fail(f"{program} is not installed (scripts/test installs it)")

    config = os.path.join(args.repo, "docs", "prometheus")
    try:
        check_readme(args.repo)
    except CheckFailed as error:
        print(f"prometheus_e2e: FAILED: {error}", file=sys.stderr)
        return 1
    workdir = tempfile.mkdtemp(prefix="vostrel-prometheus-")
    screenshot = args.screenshot or os.path.join(workdir, "watch-page.png")
    lab = Lab(workdir)
    try:
        lab.build()
        boards = []
        for bench in ("a", "b"):
            lan = lab.lan[bench]
            expect = os.path.join(workdir, f"expect-{bench}.txt")
            macs = [f"02:00:00:0{bench}:00:01", f"02:00:00:0{bench}:00:02"]
            if bench == "a":
                macs.append(LEAVER_MAC)
            with open(expect, "w", encoding="ascii") as out:
                out.write("\n".join(macs) + "\n")
            lab.start(lab.boards[bench], f"sim-{bench}", args.sim, "--count", "2",
                      "--host-pattern", f"board-{bench}%d", "--mac-base", f"02:00:00:0{bench}:00:01",
                      "--source", f"{lan}.10", "--source", f"{lan}.11", "--web-port", "8080",
                      "--http", "8080")
            boards += [(f"02:00:00:0{bench}:00:0{i + 1}", f"bench-{bench}", f"{lan}.1{i}:8080")
                       for i in range(2)]
            if bench == "a":
                leaver = lab.start(lab.boards[bench], "sim-a-leaver", args.sim, "--count", "1",
                                   "--host-pattern", "leaves-a", "--mac-base", LEAVER_MAC,
                                   "--source", f"{lan}.12", "--web-port", "8081", "--http", "8081")
                boards.append((LEAVER_MAC, "bench-a", f"{lan}.12:8081"))
            else:
                lab.start(lab.boards[bench], "sim-b-hostile", args.sim, "--count", "1",
                          "--host-pattern", HOSTILE_HOST, "--info", HOSTILE_INFO,
                          "--mac-base", "02:00:00:0b:00:09", "--source", f"{lan}.12",
                          "--web-port", "8082", "--http", "8082")
                boards.append(("02:00:00:0b:00:09", "bench-b", f"{lan}.12:8082"))
            lab.start(lab.bench[bench], f"watch-{bench}", args.scan, "--watch", "--listen",
                      str(LISTEN_PORT), "--name", f"bench-{bench}", "--interface", "lan0",
                      "--interval", "500", "--gone-after", "2", "--expect", expect,
                      "--format", "jsonl")
        lab.start(lab.mon, "blackbox", "prometheus-blackbox-exporter",
                  f"--config.file={os.path.join(config, 'blackbox.yml')}",
                  f"--web.listen-address={BLACKBOX}")
        lab.start(lab.mon, "prometheus", "prometheus",
                  f"--config.file={os.path.join(config, 'prometheus.yml')}",
                  f"--storage.tsdb.path={os.path.join(workdir, 'tsdb')}",
                  f"--web.listen-address={PROMETHEUS}")
        wait_until(lambda: api(lab, "/api/v1/status/config"), 30, "Prometheus to answer")
        check_targets(lab, boards)
        check_probes(lab, boards)
        check_leaver(lab, leaver)
        check_page(lab, workdir, screenshot)
        for name, process, _ in lab.processes:
            if name.startswith("watch-") and process.poll() is not None:
                fail(f"{name} ended with status {process.returncode}: {lab.log_text(name)[-800:]}")
        log("passed")
        return 0
    except (CheckFailed, subprocess.CalledProcessError, subprocess.TimeoutExpired) as error:
        detail = error.stderr if isinstance(error, subprocess.CalledProcessError) else ""
        print(f"prometheus_e2e: FAILED: {error} {detail or ''}", file=sys.stderr)
        for name, _, _ in lab.processes:
            print(f"--- {name}.log (end) ---\n{lab.log_text(name)[-1500:]}", file=sys.stderr)
        return 1
    finally:
        lab.close()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
