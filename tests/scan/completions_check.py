#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The shell completions of vostrel-scan against the binary itself: every option of its --help
and no other, the interfaces its --list-interfaces names (which sends nothing), the values of
--format and --sort, file names for --expect. bash and fish complete for real; zsh is checked
to parse and to register itself with compinit, and its option list is held against --help.

    completions_check.py BINARY COMPLETIONS_FOLDER"""

import os
import re
import subprocess
import sys
import tempfile


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def expect_equal(what, got, want):
    if got != want:
        fail(f"{what}: {sorted(got)!r}, expected {sorted(want)!r}")


def run(command, env, cwd=None):
    done = subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd, timeout=60)
    if done.returncode != 0 or done.stderr:
        fail(f"{command!r} exited {done.returncode}: {done.stderr!r}")
    return done.stdout


def bash_candidates(script, words, env, cwd):
    """What the bash completion offers for the last of `words` (bash's own word split: "=" is a
    word of its own)."""
    quoted = " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)
    program = (f"source '{script}'\nCOMP_WORDS=({quoted})\nCOMP_CWORD={len(words) - 1}\n"
               "_vostrel_scan\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n")
    return set(run(["bash", "--norc", "--noprofile", "-c", program], env, cwd).split("\n")) - {""}


def fish_candidates(script, line, env, cwd):
    out = run(["fish", "--no-config", "-c", f"source '{script}'; complete -C '{line}'"], env, cwd)
    return {entry.split("\t")[0] for entry in out.split("\n") if entry}


def main(binary, folder):
    folder = os.path.abspath(folder)
    env = dict(os.environ, PATH=os.path.dirname(os.path.abspath(binary)) + os.pathsep
               + os.environ.get("PATH", ""), LC_ALL="C.UTF-8")
    help_text = run([binary, "--help"], env)
    # --help-all adds the toolkit's own options: nothing a user of the scanner needs.
    options = set(re.findall(r"^\s+(?:-\w, )?(--[a-z][a-z-]*)", help_text, re.M)) - {"--help-all"}
    if "--format" not in options or "--version" not in options:
        fail(f"no options read from --help: {help_text!r}")
    listed = subprocess.run([binary, "--list-interfaces"], capture_output=True, text=True,
                            env=env, timeout=60)
    interfaces = {line.split(" ")[0] for line in listed.stdout.split("\n") if line}

    bash = os.path.join(folder, "vostrel-scan.bash")
    fish = os.path.join(folder, "vostrel-scan.fish")
    zsh = os.path.join(folder, "_vostrel-scan")
    with tempfile.TemporaryDirectory() as work:
        for name in ("bench.csv", "bench-2.txt", "other.json"):
            open(os.path.join(work, name), "w").close()

        expect_equal("bash: options", bash_candidates(bash, ["vostrel-scan", "--"], env, work),
                     options)
        for words, want in (
                (["vostrel-scan", "--format", ""], {"table", "jsonl", "csv"}),
                (["vostrel-scan", "--format", "=", "j"], {"jsonl"}),
                (["vostrel-scan", "--sort", ""], {"ip", "mac", "host"}),
                (["vostrel-scan", "--interface", ""], interfaces),
                (["vostrel-scan", "--expect", "ben"], {"bench.csv", "bench-2.txt"}),
                (["vostrel-scan", "--port", ""], set()),
                (["vostrel-scan", "--watch", "--li"], {"--list-interfaces", "--listen"})):
            expect_equal(f"bash: {words!r}", bash_candidates(bash, words, env, work), want)

        expect_equal("fish: options", {c for c in fish_candidates(fish, "vostrel-scan --", env,
                                                                  work) if c.startswith("--")},
                     options)
        for line, want in (("vostrel-scan --format ", {"table", "jsonl", "csv"}),
                           ("vostrel-scan --sort ", {"ip", "mac", "host"}),
                           ("vostrel-scan --interface ", interfaces),
                           ("vostrel-scan --expect ben", {"bench.csv", "bench-2.txt"})):
            expect_equal(f"fish: {line!r}", fish_candidates(fish, line, env, work), want)

        run(["zsh", "-n", zsh], env)
        registered = run(["zsh", "-f", "-c", f"fpath=('{folder}' $fpath); autoload -Uz compinit; "
                          f"compinit -u -d '{work}/zcompdump'; print -r -- $_comps[vostrel-scan]"],
                         env)
        expect_equal("zsh: the function compinit registers", {registered.strip()},
                     {"_vostrel-scan"})
        with open(zsh, encoding="utf-8") as source:
            # "--port=[…", "--watch[…" and the "{-h,--help}" pair.
            declared = set(re.findall(r"(--[a-z][a-z-]*)(?:=?\[|\})", source.read()))
        expect_equal("zsh: options", declared, options)
    print(f"completions agree with --help: {len(options)} options; interfaces {sorted(interfaces)}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        fail(__doc__)
    main(sys.argv[1], sys.argv[2])
