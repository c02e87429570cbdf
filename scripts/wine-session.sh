#!/usr/bin/env bash
# Source this file: it starts a private Xvfb display and a throwaway Wine prefix,
# exports DISPLAY and WINEPREFIX, and tears both down when the shell exits.
#   PALLIMOR_SESSION_PRINTER=1  also gives the prefix a PostScript printer printing to a file
#                               (see scripts/print-session.sh)

pallimor_session_cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX:-}" ]; then
    WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
    # wineserver -k returns before the server has gone; wait for it briefly.
    WINEPREFIX="$WINEPREFIX" timeout 20 wineserver -w >/dev/null 2>&1 || true
  fi
  if [ -n "${PALLIMOR_CUPSD_PID:-}" ]; then kill "$PALLIMOR_CUPSD_PID" 2>/dev/null || true; fi
  if [ -n "${PALLIMOR_XVFB_PID:-}" ]; then kill "$PALLIMOR_XVFB_PID" 2>/dev/null || true; fi
  if [ -n "${PALLIMOR_SESSION_DIR:-}" ]; then rm -rf "$PALLIMOR_SESSION_DIR"; fi
}

pallimor_session_start() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  PALLIMOR_SESSION_DIR=$(mktemp -d /tmp/pallimor-session.XXXXXX)
  export PALLIMOR_SESSION_DIR
  trap pallimor_session_cleanup EXIT

  # shellcheck source=private-display.sh
  . "$here/private-display.sh"
  start_private_display 1280x1024x24 "$PALLIMOR_SESSION_DIR/xvfb.log" ||
    { echo "wine-session: Xvfb did not start" >&2; return 1; }
  PALLIMOR_XVFB_PID=$PRIVATE_XVFB_PID

  if [ "${PALLIMOR_SESSION_PRINTER:-0}" = 1 ] && [ ! -f "$here/print-session.sh" ]; then
    PALLIMOR_SESSION_PRINTER=0
  fi
  if [ "${PALLIMOR_SESSION_PRINTER:-0}" = 1 ]; then
    # shellcheck source=print-session.sh
    . "$here/print-session.sh" || return 1
  fi

  export WINEPREFIX="$PALLIMOR_SESSION_DIR/prefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot -i >"$PALLIMOR_SESSION_DIR/wineboot.log" 2>&1 || { echo "wine-session: wineboot failed" >&2; return 1; }
  wineserver -p
  # Unmanaged windows: Wine draws the frames itself and does not wait for a window manager
  # (there is none on Xvfb) whenever a window is hidden, which made every window close cost ~2 s.
  if [ "${PALLIMOR_SESSION_MANAGED:-0}" != 1 ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  fi
  if [ "${PALLIMOR_SESSION_PRINTER:-0}" = 1 ]; then
    pallimor_printer_to_file || return 1
  fi
  export PALLIMOR_WINE_SESSION=1
}

pallimor_session_start
