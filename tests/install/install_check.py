# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""Installs each component into a scratch DESTDIR and holds what lands there against the list
of files it must hold, no more and no fewer, then checks that the files agree with each other:
one application id, the version everywhere, icons of the size their folder names, and
compressed files without a name or time stamp in them. Then installs under other prefixes than
the configured one (`cmake --install --prefix`): configuration goes where that prefix puts it,
and an install without DESTDIR writes nothing outside its prefix."""

import argparse
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


COMPONENTS = ("scan", "discoverer", "simulator")


def sysconf_dir(prefix):
    """Where GNUInstallDirs puts configuration for an install under this prefix."""
    prefix = prefix.rstrip("/")
    if prefix in ("", "/usr"):
        return "/etc"
    if re.fullmatch(r"/opt/[^/]+", prefix):
        return "/etc" + prefix
    return prefix + "/etc"


def expected_files(args, component, prefix):
    sysconf = sysconf_dir(prefix).strip("/")
    ufw = f"{sysconf}/ufw/applications.d"
    prefix = prefix.strip("/")
    package = {"scan": "vostrel-scan", "discoverer": "vostrel-discoverer",
               "simulator": "vostrel-device-sim"}[component]
    programs = {"scan": ["vostrel-scan"] if args.with_scan == "1" else [],
                "discoverer": ["vostrel-discoverer"], "simulator": ["vostrel-device-sim"]}[component]
    files = {f"{prefix}/share/doc/{package}/copyright", f"{prefix}/share/doc/{package}/changelog.gz"}
    for program in programs:
        files |= {f"{prefix}/bin/{program}", f"{prefix}/share/man/man1/{program}.1.gz"}
    if component == "scan":
        files |= {f"{prefix}/lib/firewalld/services/vostrel-discoverer.xml", f"{ufw}/vostrel-discoverer"}
        if programs:
            files |= {f"{prefix}/lib/systemd/system/vostrel-scan-watch.service",
                      f"{sysconf}/default/vostrel-scan-watch"}
            # zsh reads vendor-completions only under /usr, site-functions elsewhere.
            zsh = "vendor-completions" if prefix == "usr" else "site-functions"
            files |= {f"{prefix}/share/bash-completion/completions/vostrel-scan",
                      f"{prefix}/share/fish/vendor_completions.d/vostrel-scan.fish",
                      f"{prefix}/share/zsh/{zsh}/_vostrel-scan"}
    if component == "discoverer":
        share = f"{prefix}/share"
        files |= {
            f"{share}/applications/{args.app_id}.desktop",
            f"{share}/metainfo/{args.app_id}.metainfo.xml",
            f"{share}/icons/hicolor/scalable/apps/{args.app_id}.svg",
        }
        files |= {f"{share}/icons/hicolor/{n}x{n}/apps/{args.app_id}.png" for n in ICON_SIZES}
    return files, programs


def walk(root):
    found = set()
    for top, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), root))
    return found


def install(args, destdir, component=None, prefix=None):
    command = [args.cmake, "--install", args.build_dir]
    if component:
        command += ["--component", component]
    if prefix:
        command += ["--prefix", prefix]
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir:
        env["DESTDIR"] = destdir
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL)
    return walk(destdir) if destdir else set()


def check_other_prefixes(args, scratch, problems):
    # A tree configured for one prefix, installed under others: the configuration follows the
    # prefix of the install, every other file stays under it.
    for prefix in ("/usr", "/usr/local", "/opt/vostrel", "/usr/"):
        root = os.path.join(scratch, "prefix" + prefix.replace("/", "-"))
        found = install(args, root, "scan", prefix)
        expected, _ = expected_files(args, "scan", prefix)
        if found != expected:
            problems.append(f"--prefix {prefix}: missing {sorted(expected - found)}, "
                            f"unexpected {sorted(found - expected)}")
    # As a user installs into their home: no DESTDIR, and nothing may land outside the prefix.
    home = os.path.join(scratch, "home", "vostrel")
    started = time.time() - 1
    install(args, None, None, home)
    with open(os.path.join(args.build_dir, "install_manifest.txt"), encoding="utf-8") as f:
        written = [line.strip() for line in f if line.strip()]
    outside = [path for path in written if not path.startswith(home + "/")]
    for path in outside:
        # What this install wrote by mistake is not left on the machine.
        if os.path.isfile(path) and os.stat(path).st_ctime >= started:
            os.remove(path)
    if outside or not written:
        problems.append(f"--prefix {home} without DESTDIR wrote outside it: {outside or 'nothing at all'}")
    expected = set()
    for component in COMPONENTS:
        expected |= {os.path.relpath("/" + path, home) for path in expected_files(args, component, home)[0]}
    found = walk(home)
    if found != expected:
        problems.append(f"--prefix {home}: missing {sorted(expected - found)}, "
                        f"unexpected {sorted(found - expected)}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


def check_gzip_is_reproducible(path, problems):
    with open(path, "rb") as f:
        head = f.read(10)
    flags, mtime = head[3], struct.unpack("<I", head[4:8])[0]
    if flags & 0x08 or mtime != 0:
        problems.append(f"{path} keeps its file name or time stamp (gzip -n)")


def check_agreement(args, root, programs, problems):
    share = os.path.join(root, args.prefix.strip("/"), "share")
    desktop = open(os.path.join(share, "applications", f"{args.app_id}.desktop"), encoding="utf-8").read()
    icon = re.search(r"^Icon=(.*)$", desktop, re.M)
    if not icon or icon.group(1) != args.app_id:
        problems.append(f"the desktop entry's Icon is not {args.app_id}")
    if not re.search(r"^Exec=vostrel-discoverer$", desktop, re.M):
        problems.append("the desktop entry does not start vostrel-discoverer")

    meta = ET.parse(os.path.join(share, "metainfo", f"{args.app_id}.metainfo.xml")).getroot()
    if meta.findtext("id") != args.app_id:
        problems.append(f"the AppStream id is {meta.findtext('id')!r}, not {args.app_id!r}")
    if meta.findtext("launchable") != f"{args.app_id}.desktop":
        problems.append("the AppStream launchable is not the installed desktop entry")
    provided = sorted(b.text for b in meta.iter("binary"))
    if provided != sorted(programs):
        problems.append(f"AppStream provides {provided}, the package holds {sorted(programs)}")
    releases = [r.get("version") for r in meta.iter("release")]
    if not releases or releases[0] != args.version:
        problems.append(f"the newest AppStream release is {releases[:1]}, the project is {args.version}")

    changelog = os.path.join(share, "doc", "vostrel-discoverer", "changelog.gz")
    with gzip.open(changelog, "rt", encoding="utf-8") as f:
        top = f.readline()
    if not top.startswith(f"vostrel-discoverer ({args.version}) "):
        problems.append(f"the Debian changelog starts with {top.strip()!r}, not version {args.version}")

    for n in ICON_SIZES:
        path = os.path.join(share, "icons", "hicolor", f"{n}x{n}", "apps", f"{args.app_id}.png")
        if png_size(path) != (n, n):
            problems.append(f"{path} is {png_size(path)}, not {n}x{n}")


def main():
    parser = argparse.ArgumentParser()
    for name in ("--cmake", "--build-dir", "--prefix", "--app-id", "--version", "--with-scan"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    problems = []
    with tempfile.TemporaryDirectory(prefix="vostrel-install.") as scratch:
        scan_programs = []
        for component in COMPONENTS:
            root = os.path.join(scratch, component)
            found = install(args, root, component)
            expected, programs = expected_files(args, component, args.prefix)
            if component == "scan":
                scan_programs = programs
            for path in sorted(expected - found):
                problems.append(f"{component}: {path} is missing")
            for path in sorted(found - expected):
                problems.append(f"{component}: {path} is not expected")
            for path in sorted(found & expected):
                if path.endswith(".gz"):
                    check_gzip_is_reproducible(os.path.join(root, path), problems)
            if component == "discoverer" and not problems:
                # The window's package depends on the scanner's, so its metainfo names both.
                check_agreement(args, root, programs + scan_programs, problems)
        check_other_prefixes(args, scratch, problems)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
