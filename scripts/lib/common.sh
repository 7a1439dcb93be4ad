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
VOSTREL_TEST_PACKAGES=(libgtest-dev zlib1g-dev python3 iproute2 xvfb xdotool xclip x11-utils imagemagick
  xdg-utils procps clang-format nftables desktop-file-utils appstream groff-base reuse zsh fish
  prometheus prometheus-blackbox-exporter chromium curl shellcheck git)
# scripts/package: dpkg-shlibdeps (dpkg-dev) and file for CPack, lintian for the result;
# scripts/check-package: debootstrap for the fresh Debian 12.
VOSTREL_PACKAGE_PACKAGES=(dpkg-dev file lintian)
VOSTREL_CHECK_PACKAGE_PACKAGES=(debootstrap iproute2)
# scripts/package --arch arm64: Debian's cross compilers and the build dependencies of the
# arm64 build as :arm64 (multiarch); moc, rcc and uic stay the host's. With --test: qemu runs the
# arm64 programs, here and in the arm64 Debian root.
VOSTREL_ARM64_BUILD_PACKAGES=(crossbuild-essential-arm64 qt6-base-dev-tools qt6-base-dev:arm64
  qt6-httpserver-dev:arm64 qt6-websockets-dev:arm64 libgl-dev:arm64 libfontconfig-dev:arm64)
VOSTREL_ARM64_TEST_PACKAGES=(qemu-user-static binfmt-support libgtest-dev:arm64)
# The sanitizer pass uses g++'s own runtimes; fuzzing needs clang's libFuzzer.
VOSTREL_FUZZ_PACKAGES=(clang libclang-rt-14-dev zlib1g-dev)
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

# Lets dpkg and apt install packages of a foreign architecture (multiarch), once.
vostrel_ensure_architecture() {
  local arch=$1
  if [[ $arch == "$(dpkg --print-architecture)" ]] || dpkg --print-foreign-architectures | grep -qx "$arch"; then
    return 0
  fi
  vostrel_log "Adding the Debian architecture $arch (dpkg --add-architecture)"
  vostrel_as_root dpkg --add-architecture "$arch"
  vostrel_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# Makes sure the kernel runs programs of a foreign architecture through qemu-user-static
# (binfmt_misc), with the interpreter opened at registration (flag F), so that it also serves a
# chroot that holds no copy of qemu. Says why when it cannot.
vostrel_ensure_emulation() {
  local arch=$1 qemu entry
  case "$arch" in
    arm64) qemu="qemu-aarch64" ;;
    *) echo "error: no emulator known for $arch" >&2; return 1 ;;
  esac
  entry=/proc/sys/fs/binfmt_misc/$qemu
  if [[ ! -e /proc/sys/fs/binfmt_misc/status ]]; then
    vostrel_as_root mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
      { echo "error: binfmt_misc is not available here: $arch programs cannot run under qemu" >&2; return 1; }
  fi
  if ! grep -qx enabled "$entry" 2>/dev/null; then
    vostrel_as_root update-binfmts --enable "$qemu" >/dev/null 2>&1 || true
  fi
  grep -qx enabled "$entry" 2>/dev/null ||
    { echo "error: binfmt_misc has no enabled $qemu entry (update-binfmts --enable $qemu)" >&2; return 1; }
  grep -q '^flags: .*F' "$entry" ||
    { echo "error: $qemu is registered without the F flag: a chroot cannot run $arch programs" >&2; return 1; }
  vostrel_log "binfmt_misc runs $arch programs through $(sed -n 's/^interpreter //p' "$entry")"
}

# Makes BASE, a tar of a minimal Debian 12 debootstrapped from this machine's own mirror with the
# further debootstrap OPTIONS, unless it is there: the checks that run a fresh Debian unpack a new
# copy of it each time. WHAT names it in the log.
vostrel_debian_base() {
  local base=$1 what=$2 mirror staging
  shift 2
  [[ ! -f $base ]] || return 0
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [[ -n "$mirror" ]] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  staging=$(mktemp -d /var/tmp/vostrel-debian-base.XXXXXX)
  vostrel_log "Making $what once (debootstrap, a few minutes)"
  debootstrap --variant=minbase "$@" bookworm "$staging" ${mirror:+"$mirror"} >"$staging.log" 2>&1 ||
    { tail -n 5 "$staging.log" >&2; rm -rf "$staging"; return 1; }
  cp /etc/apt/sources.list.d/*.sources "$staging/etc/apt/sources.list.d/" 2>/dev/null || true
  # mktemp makes the folder 0700, and the archive keeps its mode for the system's /: a user
  # other than root could then reach no file in it.
  chmod 755 "$staging"
  tar -C "$staging" -cf "$base.partial" . && mv "$base.partial" "$base"
  rm -rf "$staging" "$staging.log"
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
