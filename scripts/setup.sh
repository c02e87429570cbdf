#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then exec sudo -E bash "$0" "$@"; fi
    echo "setup.sh: run as root (apt-get needs it)" >&2
    exit 1
  fi
}

PACKAGES=(
  cmake ninja-build g++ clang-14 libclang-rt-14-dev clang-format
  libgtest-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 wine32:i386
  xvfb xdotool x11-utils imagemagick
  cups cups-bsd printer-driver-cups-pdf ghostscript poppler-utils
  python3 python3-pil zip unzip libcups2:i386
  nsis lintian desktop-file-utils
  locales fonts-wqy-microhei
)

stamp=/var/lib/pallimor-setup.stamp
want=$(printf '%s\n' "${PACKAGES[@]}" | sha1sum | cut -c1-12)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi

need_root "$@"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
# Another apt run (a second test run, the daily updates) holds the lock for a while: wait.
lock=(-o DPkg::Lock::Timeout=300)
apt-get "${lock[@]}" update -qq
apt-get "${lock[@]}" install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null
echo "$want" >"$stamp"
