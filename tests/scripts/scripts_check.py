#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT
"""Checks of the project's own scripts, run from CTest:

  scripts_check.py shellcheck REPOSITORY    shellcheck finds nothing in scripts/ and scripts/lib
  scripts_check.py first-steps REPOSITORY   each script's first steps work in a fresh copy

The fresh copy holds only the files git tracks, as a clone has them (edits in the work tree
included), so a script that needs build/, dist/ or any other folder a work tree happens to have
fails here as on a fresh machine. There every script prints its whole usage for --help, and the
scripts that build are run up to their first build with stand-ins for cmake, ctest, apt-get and
sudo: they configure a tree, and the stand-in ends them at the build. Exits 77 (skipped) with the
reason when a tool it needs is missing or the repository is not a git checkout."""

import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
# The stand-in cmake ends a script with this status when it reaches its first build.
AT_BUILD = 97

# The scripts run up to their first build, with what each needs to get there.
BUILDERS = {
    "test": {"args": [], "env": {}},
    "bench": {"args": [], "env": {}},
    "fuzz": {"args": [], "env": {}},
    "run": {"args": [], "env": {"DISPLAY": ":97"}},
    "demo": {"args": [], "env": {"DISPLAY": ":97"}},
    # Its runs need root; as anyone else it stops before building.
    "bench-app": {"args": [], "env": {}, "root": True},
}

STAND_IN = """#!/bin/sh
# Records each call; ends the script at its first build.
echo "$(basename "$0") $*" >>"$STAND_IN_LOG"
case "$(basename "$0")" in
  cmake) for arg in "$@"; do [ "$arg" = --build ] && exit %d; done ;;
  sudo) exec "$@" ;;
esac
exit 0
""" % AT_BUILD


def skip(reason):
    print(f"SKIP: {reason}", file=sys.stderr)
    sys.exit(SKIPPED)


def shell_scripts(root):
    found = []
    for folder in ("scripts", os.path.join("scripts", "lib")):
        for name in sorted(os.listdir(os.path.join(root, folder))):
            path = os.path.join(root, folder, name)
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as text:
                first = text.readline()
            if name.endswith(".sh") or (first.startswith(b"#!") and b"sh" in first.split(b"/")[-1]):
                found.append(path)
    return found


def check_shellcheck(root):
    if shutil.which("shellcheck") is None:
        skip("shellcheck is not installed (apt-get install shellcheck, or run scripts/test)")
    scripts = shell_scripts(root)
    if not scripts:
        print(f"FAIL: no shell scripts found under {root}/scripts", file=sys.stderr)
        return 1
    # From the repository, so that scripts/.shellcheckrc and the sourced helpers are found.
    result = subprocess.run(["shellcheck", "--external-sources", *scripts], cwd=root)
    if result.returncode != 0:
        print("FAIL: shellcheck reports the findings above", file=sys.stderr)
        return 1
    print(f"{len(scripts)} shell scripts are clean by shellcheck")
    return 0


def fresh_copy(root, into):
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True)
    if listed.returncode != 0:
        skip(f"{root} is not a git checkout, so a fresh copy cannot be made")
    for name in filter(None, listed.stdout.decode().split("\0")):
        source = os.path.join(root, name)
        # A tracked file deleted in the work tree is gone from the copy too.
        if os.path.lexists(source):
            target = os.path.join(into, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(source, target, follow_symlinks=False)


def usage_lines(path):
    """The script's leading comment block, without the licence lines."""
    with open(path, encoding="utf-8") as text:
        lines = text.read().splitlines()
    if lines and lines[0].startswith("#!"):
        lines = lines[1:]
    block = []
    for line in lines:
        if "SPDX-" in line:
            continue
        if line.startswith("#"):
            block.append(line[2:] if line.startswith("# ") else line[1:])
        elif block or line.strip():
            break
    return [line for line in block if line.strip()]


def check_help(clone, name, env):
    path = os.path.join(clone, "scripts", name)
    result = subprocess.run([path, "--help"], capture_output=True, text=True, env=env, timeout=60)
    problems = []
    if result.returncode != 0:
        problems.append(f"exit status {result.returncode}: {result.stderr.strip()}")
    shown = [line.strip() for line in result.stdout.splitlines()]
    if any("SPDX-" in line for line in shown):
        problems.append("it prints the licence lines")
    with open(path, encoding="utf-8") as text:
        head = text.read(4000)
    if '"""' in head:
        wanted = [line.strip() for line in head.split('"""')[1].splitlines() if line.strip()]
    else:
        wanted = [line.strip() for line in usage_lines(path)]
    missing = [line for line in wanted if line not in shown]
    if missing:
        problems.append(f"its usage misses {len(missing)} lines, from: {missing[0]!r}")
    return problems


def check_first_build(clone, name, spec, env, stubs):
    log = os.path.join(stubs, f"{name}.log")
    run_env = dict(env, STAND_IN_LOG=log, **spec["env"])
    result = subprocess.run([os.path.join(clone, "scripts", name), *spec["args"]],
                            capture_output=True, text=True, env=run_env, cwd=clone, timeout=120)
    calls = open(log, encoding="utf-8").read().splitlines() if os.path.exists(log) else []
    problems = []
    if result.returncode != AT_BUILD:
        problems.append(f"it ended with status {result.returncode} before its build: "
                        f"{result.stderr.strip()[-400:]}")
    elif not any(call.startswith("cmake ") and "--build" not in call for call in calls):
        problems.append("it built without configuring a tree first")
    if "No such file or directory" in result.stderr:
        problems.append(f"it used a missing file or folder: {result.stderr.strip()[-400:]}")
    return problems


def check_first_steps(root):
    if shutil.which("git") is None:
        skip("git is not installed, so a fresh copy cannot be made")
    with tempfile.TemporaryDirectory(prefix="vostrel-fresh-") as work:
        clone = os.path.join(work, "clone")
        stubs = os.path.join(work, "stand-ins")
        os.makedirs(clone)
        os.makedirs(stubs)
        fresh_copy(root, clone)
        for tool in ("cmake", "ctest", "cpack", "apt-get", "sudo"):
            with open(os.path.join(stubs, tool), "w", encoding="utf-8") as out:
                out.write(STAND_IN)
            os.chmod(os.path.join(stubs, tool), 0o755)
        env = {key: value for key, value in os.environ.items()
               if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "CI")}
        env["PATH"] = stubs + os.pathsep + env.get("PATH", "/usr/bin:/bin")

        failures = 0
        scripts = sorted(name for name in os.listdir(os.path.join(clone, "scripts"))
                         if os.path.isfile(os.path.join(clone, "scripts", name))
                         and os.access(os.path.join(clone, "scripts", name), os.X_OK))
        for name in scripts:
            problems = [f"--help: {problem}" for problem in check_help(clone, name, env)]
            spec = BUILDERS.get(name)
            if spec and (not spec.get("root") or os.geteuid() == 0):
                problems += [f"first build: {problem}"
                             for problem in check_first_build(clone, name, spec, env, stubs)]
            for problem in problems:
                print(f"FAIL: scripts/{name} {problem}", file=sys.stderr)
            failures += bool(problems)
            if not problems:
                print(f"scripts/{name}: its first steps work in a fresh copy")
        return 1 if failures else 0


def main(argv):
    if len(argv) != 3 or argv[1] not in ("shellcheck", "first-steps"):
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[2])
    return check_shellcheck(root) if argv[1] == "shellcheck" else check_first_steps(root)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
