# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# Shared set-up for the project's scripts: sourced, not run.
# shellcheck shell=bash disable=SC2034 # the scripts that source this file use its lists

VOSTREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export VOSTREL_ROOT

# Debian packages the project needs, by purpose. Installed only when missing.
# Qt HTTP Server serves the watch's page and metrics; its CMake package needs Qt WebSockets too.
VOSTREL_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
  qt6-qpa-plugins libgl-dev libfontconfig-dev fonts-dejavu-core qt6-httpserver-dev
  qt6-websockets-dev)
# What the app reads at run time: the IEEE lists that name each device's manufacturer.
VOSTREL_RUN_PACKAGES=(ieee-data)
VOSTREL_TEST_PACKAGES=(libgtest-dev python3 iproute2 xvfb xdotool xclip x11-utils imagemagick
  xdg-utils procps clang-format nftables desktop-file-utils appstream groff-base reuse zsh fish
  prometheus prometheus-blackbox-exporter chromium curl shellcheck git)
# scripts/package: dpkg-shlibdeps (dpkg-dev) and file for CPack, lintian for the result;
# scripts/check-package: debootstrap for the fresh Debian 12.
VOSTREL_PACKAGE_PACKAGES=(dpkg-dev file lintian)
VOSTREL_CHECK_PACKAGE_PACKAGES=(debootstrap iproute2)
# The sanitizer pass uses g++'s own runtimes; fuzzing needs clang's libFuzzer.
VOSTREL_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
VOSTREL_BENCH_PACKAGES=(libbenchmark-dev ieee-data valgrind)

vostrel_log() { printf '==> %s\n' "$*" >&2; }

# Runs a command as root: directly when we are root, through sudo otherwise.
vostrel_as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "error: '$*' needs root and sudo is not available; run this script as root." >&2
    return 1
  fi
}

# Installs whichever of the given Debian packages are not installed yet.
vostrel_ensure_packages() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  vostrel_log "Installing missing Debian packages: ${missing[*]}"
  vostrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  vostrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

vostrel_jobs() { nproc 2>/dev/null || echo 2; }

# Prints a script's usage: its leading comment block, without the shebang and the licence lines.
vostrel_usage() {
  awk 'NR == 1 && /^#!/ { next }
       /^#/ {
         if ($0 ~ /SPDX-/) next
         sub(/^# ?/, "")
         if (started || $0 != "") { started = 1; print }
         next
       }
       /^[ \t]*$/ && !started { next }
       { exit }' "$1"
}
