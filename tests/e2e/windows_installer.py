#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The Windows installer under Wine, as IT deploys it: silently, over an older version, and
removed again with the uninstall command it registers.

Run through netns-run with simulated boards (scripts/windows --test does), with Debian's python3
(python3-pefile reads the version resources):
    windows_installer.py installer OLDER_SETUP SETUP ZIP_FOLDER WINE_PREFIX VERSION BOARDS"""

import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import pefile

from e2e_support import fail, require_env, run_checks

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib",
                        "wine-run")
PRODUCT = "Vostrel Network Discoverer"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VostrelNetworkDiscoverer"
ENVIRONMENT_KEY = r"HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
INSTALL_DIR = "C:\\Program Files\\" + PRODUCT
DLL_OVERRIDES = r"HKCU\Software\Wine\DllOverrides"
PROGRAMS = ("vostrel-discoverer.exe", "vostrel-scan.exe")
# Wine's netsh is a stub: it writes each call to Wine's debug channel and does nothing else.
NETSH_CALL = re.compile(r'fixme:netsh:wmain stub: (.*)$', re.M)


class Wine:
    def __init__(self, prefix):
        self.prefix = prefix

    def run(self, *args, debug="-all", timeout=300):
        """Runs a Windows program through wine-run; returns (status, stdout, stderr)."""
        done = subprocess.run([WINE_RUN, "--prefix", self.prefix, "--", *args],
                              capture_output=True, timeout=timeout,
                              env={**os.environ, "WINEDEBUG": debug})
        return (done.returncode, done.stdout.decode("utf-8", "replace"),
                done.stderr.decode("utf-8", "replace"))

    def unix_path(self, windows_path):
        drive, rest = windows_path.split(":", 1)
        return os.path.join(self.prefix, f"drive_{drive.lower()}", *rest.strip("\\").split("\\"))

    def values(self, key):
        """The values of a registry key as {lower-case name: text}, or None when the key is not
        there (the names of values are not case-sensitive: a new prefix spells it "PATH")."""
        status, out, _ = self.run("reg", "query", key)
        if status != 0:
            return None
        values = {}
        for line in out.splitlines():
            match = re.match(r"^    (.+?)    (REG_\w+)    ?(.*)$", line)
            if match:
                values[match.group(1).lower()] = match.group(3)
        return values

    def machine_path(self):
        return self.values(ENVIRONMENT_KEY)["path"]

    def set_machine_path(self, value):
        status, _, err = self.run("reg", "add", ENVIRONMENT_KEY, "/v", "Path", "/t", "REG_EXPAND_SZ",
                                  "/d", value, "/f")
        if status != 0:
            fail(f"the PATH could not be set: {err.strip()}")


def path_entries(path):
    return [entry.rstrip("\\").lower() for entry in path.split(";")]


def install(wine, setup, *options):
    """Runs SETUP silently; returns the netsh command lines it ran."""
    status, _, err = wine.run(setup, "/S", *options, debug="fixme+netsh")
    if status != 0:
        fail(f"{os.path.basename(setup)} /S {' '.join(options)} ended with status {status}")
    return NETSH_CALL.findall(err)


def run_quiet_uninstall(wine, entry):
    """Runs the registered quiet uninstall command exactly as written, from a batch file as a
    deployment tool would; returns (status, command, Wine's debug output)."""
    command = entry["quietuninstallstring"]
    batch = os.path.join(wine.prefix, "drive_c", "vostrel-uninstall.cmd")
    with open(batch, "w", newline="\r\n") as out:
        out.write(f"@{command}\nexit /b %ERRORLEVEL%\n")
    status, _, err = wine.run("cmd", "/c", "C:\\vostrel-uninstall.cmd", debug="fixme+netsh")
    os.remove(batch)
    return status, command, err


def uninstall(wine):
    """Uninstalls with the registered quiet command and checks that it has removed everything
    when it returns."""
    entry = wine.values(UNINSTALL_KEY)
    if entry is None:
        fail("no uninstall key to uninstall with")
    status, command, err = run_quiet_uninstall(wine, entry)
    if status != 0:
        fail(f"the quiet uninstall ({command}) ended with status {status}")
    folder = wine.unix_path(INSTALL_DIR)
    left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    # Wine refuses to move a running program's file, which Windows allows: the uninstaller's own
    # file then waits for the next start, as NSIS schedules it. Every other file is gone.
    if left not in ([], ["uninstall.exe"]):
        fail(f"the uninstall left {left} in {INSTALL_DIR}")
    if wine.values(UNINSTALL_KEY) is not None:
        fail("the uninstall key is still there")
    if os.path.exists(shortcut(wine)):
        fail("the Start-menu shortcut is still there")
    if left:
        wine.run("wineboot", "--restart")
        if os.path.exists(folder):
            fail(f"{INSTALL_DIR} is still there after the next start: {os.listdir(folder)}")
    return NETSH_CALL.findall(err), left


@contextlib.contextmanager
def refusing_netsh(wine):
    """Puts a netsh.exe that does nothing but exit with status 1 in place of Wine's."""
    netsh = os.path.join(wine.prefix, "drive_c", "windows", "system32", "netsh.exe")
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "netsh.c")
        with open(source, "w") as out:
            out.write("int main(void) { return 1; }\n")
        subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-o", os.path.join(work, "netsh.exe"),
                        source], check=True)
        shutil.copy2(netsh, os.path.join(work, "wine-netsh.exe"))
        shutil.copy2(os.path.join(work, "netsh.exe"), netsh)
        # Wine runs its own programs in place of a file of the same name unless told otherwise.
        wine.run("reg", "add", DLL_OVERRIDES, "/v", "netsh.exe", "/d", "native", "/f")
        try:
            status, _, _ = wine.run("netsh", "advfirewall", "firewall", "show", "rule", "name=all")
            if status != 1:
                fail(f"the refusing netsh.exe ended with status {status}, not 1")
            yield
        finally:
            wine.run("reg", "delete", DLL_OVERRIDES, "/v", "netsh.exe", "/f")
            shutil.copy2(os.path.join(work, "wine-netsh.exe"), netsh)


def shortcut(wine):
    return os.path.join(wine.prefix, "drive_c", "ProgramData", "Microsoft", "Windows",
                        "Start Menu", "Programs", f"{PRODUCT}.lnk")


def check_firewall_calls(calls, verb):
    for program in PROGRAMS:
        wanted = f'L"program={INSTALL_DIR}\\{program}"'.replace("\\", "\\\\")
        if not any(f'L"{verb}" L"rule"' in call and wanted in call for call in calls):
            fail(f"no 'netsh advfirewall firewall {verb} rule' for {program} among {calls}")


def check_installed(wine, stage, version):
    folder = wine.unix_path(INSTALL_DIR)
    expected = {os.path.relpath(os.path.join(d, f), stage)
                for d, _, files in os.walk(stage) for f in files}
    installed = {os.path.relpath(os.path.join(d, f), folder)
                 for d, _, files in os.walk(folder) for f in files}
    if installed != expected | {"uninstall.exe"}:
        fail(f"installed files differ from the zip's: missing {sorted(expected - installed)}, "
             f"extra {sorted(installed - expected - {'uninstall.exe'})}")
    with open(shortcut(wine), "rb") as link:
        if "vostrel-discoverer.exe".encode("utf-16-le") not in link.read():
            fail("the Start-menu shortcut does not point at vostrel-discoverer.exe")

    entry = wine.values(UNINSTALL_KEY)
    if entry is None:
        fail("no uninstall key")
    for name in ("DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "EstimatedSize",
                 "UninstallString", "QuietUninstallString"):
        if not entry.get(name.lower()):
            fail(f"the uninstall key has no {name}: {entry}")
    if entry["displayname"] != PRODUCT or entry["displayversion"] != version:
        fail(f"the uninstall key names {entry['displayname']} {entry['displayversion']}")
    if int(entry["estimatedsize"], 16) < 1000:
        fail(f"EstimatedSize {entry['estimatedsize']} KB is too small for the programs")
    status, everything, _ = wine.run("reg", "query", UNINSTALL_KEY.rsplit("\\", 1)[0], "/s")
    entries = [line.strip() for line in everything.splitlines()].count(
        f"DisplayName    REG_SZ    {PRODUCT}")
    if status != 0 or entries != 1:
        fail(f"{entries} entries named {PRODUCT} in Settings -> Apps, expected one")

    for program in PROGRAMS:
        check_version_resource(os.path.join(folder, program), version)


def check_version_resource(path, version):
    pe = pefile.PE(path)
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    name = os.path.basename(path)
    if strings.get("ProductName") != PRODUCT or strings.get("ProductVersion") != version or \
            strings.get("FileVersion") != version or "MIT" not in strings.get("LegalCopyright", "") \
            or strings.get("OriginalFilename") != name:
        fail(f"{name}'s version resource reads {strings}")
    icons = [entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries
             if entry.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]]
    if not icons:
        fail(f"{name} carries no icon")
    print(f"{name}: {strings['ProductName']} {strings['ProductVersion']}, "
          f"{strings['LegalCopyright']!r}, with its icon")


def check_installer(older_setup, setup, stage, prefix, version, boards):
    boards = int(boards)
    require_env("SIM_LOG_DIR")
    wine = Wine(prefix)
    # What a run that failed half-way left in the prefix.
    leftover = wine.values(UNINSTALL_KEY)
    if leftover is not None:
        run_quiet_uninstall(wine, leftover)
    shutil.rmtree(wine.unix_path(INSTALL_DIR), ignore_errors=True)
    original_path = wine.machine_path()
    if INSTALL_DIR.lower() in path_entries(original_path):
        original_path = ";".join(entry for entry in original_path.split(";")
                                 if entry.rstrip("\\").lower() != INSTALL_DIR.lower())
        wine.set_machine_path(original_path)

    install(wine, older_setup)
    if wine.values(UNINSTALL_KEY)["displayversion"] == version:
        fail("the older installer registered this version")
    added = install(wine, setup)
    check_installed(wine, stage, version)
    print(f"PASS {version} installed silently over an older version: its files, the shortcut, "
          f"one uninstall entry")
    check_firewall_calls(added, "add")
    print("Wine's netsh is a stub: it exited 0 and added no rule; the installer called it so:")
    for call in added:
        print(f"  {call}")
    if path_entries(wine.machine_path()).count(INSTALL_DIR.lower()) != 1:
        fail(f"the PATH does not name {INSTALL_DIR} once: {wine.machine_path()}")

    # By name alone: Wine looks a program up on the PATH, as a new console does. (The output of
    # programs started from Wine's cmd does not reach its own standard output here.)
    status, out, err = wine.run("vostrel-scan.exe", "--format", "jsonl", "--count", str(boards),
                                "--wait", "10000")
    rows = [json.loads(line) for line in out.splitlines() if line.strip()]
    if status != 0 or len(rows) != boards or any(row.get("interface") != "vapp0" for row in rows):
        fail(f"the installed vostrel-scan found {len(rows)} boards (status {status}): {out}{err}")
    print(f"PASS the installed vostrel-scan, run by name, lists the {boards} boards on vapp0")

    removed, left = uninstall(wine)
    check_firewall_calls(removed, "delete")
    if wine.machine_path() != original_path:
        fail(f"the uninstall left the PATH as {wine.machine_path()!r}, not {original_path!r}")
    print("PASS the quiet uninstall removed the files, the shortcut, the key, the PATH entry and "
          "the firewall rules" + (" (its own file at the next start, as Wine cannot move a "
                                  "running program)" if left else ""))

    # A PATH that the installer's 1024-character strings cannot hold with the new entry (1000
    # characters), or cannot hold at all (1100), stays whole, and the install goes on.
    for length in (1000, 1100):
        long_path = original_path
        while len(long_path) < length:
            long_path += f";C:\\Tools\\bench-{len(long_path):04d}"
        long_path = long_path[:length]
        wine.set_machine_path(long_path)
        try:
            install(wine, setup)
            if wine.machine_path() != long_path:
                fail(f"the installer changed a {length}-character PATH")
            check_installed(wine, stage, version)
            uninstall(wine)
            if wine.machine_path() != long_path:
                fail(f"the uninstaller changed a {length}-character PATH")
        finally:
            wine.set_machine_path(original_path)
        print(f"PASS a {length}-character PATH is left whole by the installer and the uninstaller")

    # A firewall that refuses the rules (Wine's netsh accepts anything): the install and the
    # uninstall go on all the same.
    with refusing_netsh(wine):
        if install(wine, setup):
            fail("the installer ran Wine's own netsh, not the refusing one")
        check_installed(wine, stage, version)
        uninstall(wine)
    print("PASS a netsh that fails (exit status 1) fails neither the install nor the uninstall")

    install(wine, setup, "/NOPATH")
    if wine.machine_path() != original_path:
        fail(f"/NOPATH changed the PATH to {wine.machine_path()!r}")
    uninstall(wine)
    print("PASS /NOPATH leaves the PATH alone")


if __name__ == "__main__":
    sys.exit(run_checks({"installer": check_installer}, sys.argv))
