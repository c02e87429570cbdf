#!/usr/bin/env bash
# Runs a Windows program under Wine. Used as CMake's cross-compiling emulator.
# Inside a session (scripts/wine-session.sh) it reuses that display and prefix;
# otherwise it makes a throwaway session for this one run.
# No set -e: the program's own exit code is what this script returns.
set -u
if [ "${PALLIMOR_WINE_SESSION:-0}" != 1 ]; then
  export PALLIMOR_SESSION_PRINTER=1 # the print tests need the file printer
  # shellcheck source=wine-session.sh
  . "$(dirname "$0")/wine-session.sh" || exit 1
fi
wine "$@"
