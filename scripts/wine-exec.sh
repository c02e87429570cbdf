#!/usr/bin/env bash
# Runs a Windows program under Wine. Used as CMake's cross-compiling emulator.
# Inside a session (scripts/wine-session.sh) it reuses that display and prefix;
# otherwise it makes a throwaway session for this one run.
set -u
if [ "${PALLIMOR_WINE_SESSION:-0}" != 1 ]; then
  # shellcheck source=wine-session.sh
  . "$(dirname "$0")/wine-session.sh" || exit 1
fi
wine "$@"
